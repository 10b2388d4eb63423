// The editor's open of a whole file, as the open benchmarks time it: the program's rules, the file read, decoded
// and split into a new edit source, and every line coloured.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class TEasyEditSource;
class TEasyParser;

// The parser with the program's highlighting rules, loaded once.
TEasyParser& ProgramParser();

std::unique_ptr<TEasyEditSource> OpenAndColourAll(const std::string& fileName);

// The open benchmarks' file when none is given: repeated sample pages, as UTF-8 with LF line ends.
inline constexpr std::size_t kSampleFileBytes = 11u << 20;
// Writes it to `baseName` in the temporary folder and returns the full name; aborts when it cannot.
std::string WriteSampleFile(const std::string& baseName);
