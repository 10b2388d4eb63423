// Reading a text file with its encoding, saving one safely, and the Japanese file converter.
#include "text/EasyTextFile.h"

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"
#include "text/EasyUtf.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseFileError(const std::string& what, const std::string& fileName, int error) {
  // The message reads as "<what> <fileName>: <system error text>".
  throw EEasyFileError(what + " " + fileName + ": " + std::strerror(error));
}

// One read into a buffer of the file's size; a file that grows meanwhile is read to its end.
AnsiString ReadWholeFile(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    RaiseFileError("Cannot open file", fileName, errno);
  struct stat st {};
  // A directory opens read-only without error on POSIX, so it is rejected here with EISDIR.
  // Because st is zero-filled, a failed fstat reports its own errno.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    RaiseFileError("Cannot open file", fileName, error);
  }
  // The extra byte lets the read that returns 0 at end of file run without a resize. Example: a
  // 100-byte file gets 101 bytes, the first read fills 100 and the second returns 0. A file
  // reporting size 0 starts with 1 byte and then grows to 4098.
  AnsiString bytes(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size())
      bytes.resize(bytes.size() * 2 + 4096);
    const ssize_t n = read(fd, bytes.data() + filled, bytes.size() - filled);
    // A read cut short by a signal is retried.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      RaiseFileError("Cannot read file", fileName, error);
    }
    if (n == 0)
      break;
    filled += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(filled);
  return bytes;
}

} // namespace

TEasyDecodedText LoadTextFile(const std::string& fileName, bool japanese) {
  return DecodeText(ReadWholeFile(fileName), japanese);
}

void SaveTextFile(const std::string& fileName, std::u16string_view text, TEasyTextEncoding encoding,
                  TEasyUtf16Form utf16) {
  // The text is encoded before the file is touched, so an unencodable character raises
  // EEasyEncodingError and leaves the old file intact.
  const AnsiString bytes = EncodeText(text, encoding, utf16);
  try {
    WriteFileAtomically(fileName, bytes);
  } catch (const EPlatformError& e) {
    throw EEasyFileError(e.what());
  }
}

// Only UTF-8 and EUC-JP codes are accepted, and false is returned for any other code or an
// unreadable input. An EEasyEncodingError from EncodeText is not caught and propagates.
bool ConvertJapaneseFile(const std::string& inFile, const std::string& outFile, int fromCode, int toCode) {
  const auto known = [](int code) { return code == JapaneseCodeUtf8 || code == JapaneseCodeEucJp; };
  if (!known(fromCode) || !known(toCode))
    return false;
  AnsiString bytes;
  try {
    bytes = ReadWholeFile(inFile);
  } catch (const EEasyFileError&) {
    return false;
  }
  WideString text;
  if (fromCode == JapaneseCodeEucJp)
    text = CodePageToWide(bytes, CodePageEucJp);
  else if (!DecodeUtf8Strict(bytes, text))
    text = Utf8ToWide(bytes); // each malformed sequence becomes U+FFFD
  const AnsiString converted = EncodeText(text, toCode == JapaneseCodeEucJp ? teEucJp : teUtf8);
  return WriteStringToFile(outFile, converted);
}
