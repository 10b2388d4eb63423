// Safe replacement of a file's whole content: nothing is lost when the write fails half-way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// How the temporary file beside the target is made. Anonymous (O_TMPFILE) gets its name ".<name>.XXXXXX.tmp"
// only once it is complete, so a write killed half-way leaves nothing; where the file system cannot make
// one, a named file is used instead. Named forces that second way.
enum class TSafeTemp { Anonymous, Named };

// The mode a target that does not exist yet is made with, less the umask: readable by everyone (0666), or by
// its owner only (0600).
enum class TNewFileMode { Shared, Private };

// Writes the bytes to a temporary file in the target's folder, flushes it to disk and renames it over the
// target. An existing target keeps its mode (and owner where allowed); a new one gets newMode. A symlink is
// followed, so the file it points at is replaced or made and the link stays. Raises EPlatformError, leaving
// the old file as it was. Temporary files of the target left by a killed writer (of ours, unlocked) are
// removed first.
void WriteFileAtomically(const std::string& fileName, std::string_view bytes,
                         TSafeTemp temp = TSafeTemp::Anonymous, TNewFileMode newMode = TNewFileMode::Shared);

// Appends the bytes to the new content; raises EPlatformError when they cannot be written.
using TSafeFileWrite = std::function<void(std::string_view bytes)>;

// WriteFileAtomically for content that arrives in pieces, of any size: produce hands each piece to the
// function it is given, and only what it wrote before it returned replaces the target. When produce raises,
// the old file stays as it was and its exception goes on.
void StreamFileAtomically(const std::string& fileName, const std::function<void(const TSafeFileWrite& write)>& produce,
                          TSafeTemp temp = TSafeTemp::Anonymous, TNewFileMode newMode = TNewFileMode::Shared);
