// Reading a text file with its encoding, saving one safely, and the Japanese file converter.
#include "text/encodings/EasyTextFile.h"

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"
#include "text/encodings/EasyUtf.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseFileError(const std::string& what, const std::string& fileName, int error) {
  throw EEasyFileError(what + " " + fileName + ": " + std::strerror(error));
}

} // namespace

// One read into a buffer of the file's size, which is never zero-filled; a file that grows meanwhile is
// read to its end.
TEasyFileBytes ReadFileBytes(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    RaiseFileError("Cannot open file", fileName, errno);
  struct stat st {};
  // open succeeds on a directory, so fstat rejects it here and reports EISDIR. When fstat itself
  // fails, st stays zero-filled, S_ISDIR is false and errno is reported instead.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    RaiseFileError("Cannot open file", fileName, error);
  }
  TEasyFileBytes bytes;
  // One byte more than the file size lets the final read return 0 without growing the buffer. For
  // example, a 100-byte file gets 101 bytes: the first read takes 100 and the next returns 0. A
  // size of 0, as stat gives for some special files, starts at 1.
  std::size_t capacity = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1;
  bytes.Data = std::make_unique_for_overwrite<char[]>(capacity);
  for (;;) {
    if (bytes.Size == capacity) {
      // The buffer grows only when the file outgrew its stat size, for example from 101 to 4298
      // bytes.
      capacity = capacity * 2 + 4096;
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(larger);
    }
    const ssize_t n = read(fd, bytes.Data.get() + bytes.Size, capacity - bytes.Size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // errno is saved before close, which may overwrite it.
      const int error = errno;
      close(fd);
      RaiseFileError("Cannot read file", fileName, error);
    }
    if (n == 0)
      break;
    bytes.Size += static_cast<std::size_t>(n);
  }
  close(fd);
  return bytes;
}

TEasyDecodedText LoadTextFile(const std::string& fileName, bool japanese) {
  return DecodeText(ReadFileBytes(fileName).View(), japanese);
}

void SaveTextFile(const std::string& fileName, std::u16string_view text, TEasyTextEncoding encoding,
                  TEasyUtf16Form utf16) {
  const AnsiString bytes = EncodeText(text, encoding, utf16);
  try {
    WriteFileAtomically(fileName, bytes);
  } catch (const EPlatformError& e) {
    // Platform errors keep their message but become EEasyFileError, so callers catch a single type
    // for file failures.
    throw EEasyFileError(e.what());
  }
}

bool ConvertJapaneseFile(const std::string& inFile, const std::string& outFile, int fromCode, int toCode) {
  const auto known = [](int code) { return code == JapaneseCodeUtf8 || code == JapaneseCodeEucJp; };
  if (!known(fromCode) || !known(toCode))
    return false;
  TEasyFileBytes file;
  try {
    file = ReadFileBytes(inFile);
  } catch (const EEasyFileError&) {
    return false;
  }
  const std::string_view bytes = file.View();
  WideString text;
  if (fromCode == JapaneseCodeEucJp)
    text = CodePageToWide(bytes, CodePageEucJp);
  else if (!DecodeUtf8Strict(bytes, text))
    text = Utf8ToWide(bytes); // each malformed sequence becomes U+FFFD
  // known() has already limited toCode to the two codes, so any value other than EUC-JP here is
  // UTF-8.
  const AnsiString converted = EncodeText(text, toCode == JapaneseCodeEucJp ? teEucJp : teUtf8);
  return WriteStringToFile(outFile, converted);
}
