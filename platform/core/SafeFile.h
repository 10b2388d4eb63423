// Safe replacement of a file's whole content: nothing is lost when the write fails half-way.
#pragma once

#include <string>
#include <string_view>

// Writes the bytes to a temporary file in the target's folder, flushes it to disk and renames it over the
// target. An existing target keeps its mode (and owner where allowed); a symlink is followed, so the file it
// points at is replaced and the link stays. Raises EPlatformError, leaving the old file as it was.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes);
