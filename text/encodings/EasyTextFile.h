// Reading a text file with its encoding, saving one safely, and the Japanese file converter.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/base/EasyError.h"
#include "text/encodings/EasyTextCodec.h"

// A file that cannot be read or written; the message names the file and the system's reason.
class EEasyFileError : public EEasyError {
public:
  using EEasyError::EEasyError;
};

// A whole file's bytes.
struct TEasyFileBytes {
  std::unique_ptr<char[]> Data;
  std::size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

// Raises EEasyFileError when the file cannot be read.
TEasyFileBytes ReadFileBytes(const std::string& fileName);

// The whole file, decoded as DecodeText does. Raises EEasyFileError when it cannot be read.
TEasyDecodedText LoadTextFile(const std::string& fileName, bool japanese);

// Encodes first, so a character the encoding cannot hold raises EEasyEncodingError with the file
// untouched; then replaces the file atomically (same folder, synced, renamed over it, mode kept, a symlink
// written through). Raises EEasyFileError on failure, leaving the old file as it was.
void SaveTextFile(const std::string& fileName, std::u16string_view text, TEasyTextEncoding encoding,
                  TEasyUtf16Form utf16 = {});

enum : int { JapaneseCodeUtf8 = 1, JapaneseCodeEucJp = 82 };

// Reads inFile, converts its bytes from one Japanese code to the other and replaces outFile with them.
// False when either file cannot be read or written or a code is unknown; bytes that are not valid in the
// source code become U+FFFD, which raises EEasyEncodingError when the target cannot hold it.
bool ConvertJapaneseFile(const std::string& inFile, const std::string& outFile, int fromCode, int toCode);
