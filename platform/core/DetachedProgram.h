// Starting a program that lives on its own, beside the editor or after it.
#pragma once

#include <string>
#include <vector>

// Starts program with these arguments, in workingDirectory when one is given, in a session of its own, and does
// not wait for it. It gets only the editor's standard streams: every other descriptor stays behind, so that what
// the editor holds open (the browser engine's sockets to its helper processes, say) closes when the editor ends
// and not when the program does. SIGPIPE, which the editor ignores, and the signal mask are as a shell leaves
// them. False when the program could not be run.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory);
