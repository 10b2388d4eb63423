// Lossless conversion between a file name's bytes and a QString.
#include "platform/qt/FileNameBytes.h"

#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// Adding a byte 0x80..0xFF to this base gives U+DC80..U+DCFF, lone low surrogates that decoding
// valid UTF-8 never yields. Bytes below 0x80 are always valid UTF-8 on their own, so they never
// need an escape.
constexpr char16_t EscapeBase = 0xDC00;

bool IsContinuation(uchar c) {
  return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when none starts there: no overlong form, no
// surrogate, nothing past U+10FFFF.
int ValidSequenceAt(QByteArrayView bytes, qsizetype at) {
  // A read past the end gives 0, which is not a continuation byte, so a sequence cut off by the
  // end of the name counts as invalid.
  const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : uchar(0); };
  const uchar c = byte(0);
  if (c < 0x80)
    return 1;
  if (c >= 0xC2 && c <= 0xDF)
    return IsContinuation(byte(1)) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // Narrowing the second byte after E0 rejects overlong three-byte forms, and after ED rejects
    // the encodings of U+D800..U+DFFF. F0 and F4 below bound four-byte forms the same way.
    const uchar low = c == 0xE0 ? 0xA0 : 0x80;
    const uchar high = c == 0xED ? 0x9F : 0xBF;
    return byte(1) >= low && byte(1) <= high && IsContinuation(byte(2)) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const uchar low = c == 0xF0 ? 0x90 : 0x80;
    const uchar high = c == 0xF4 ? 0x8F : 0xBF;
    return byte(1) >= low && byte(1) <= high && IsContinuation(byte(2)) && IsContinuation(byte(3)) ? 4 : 0;
  }
  return 0;
}

bool IsEscape(QStringView name, qsizetype at) {
  const char16_t unit = name[at].unicode();
  // A unit in the range that follows a high surrogate is half of a real pair, not an escaped byte.
  return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF && (at == 0 || !name[at - 1].isHighSurrogate());
}

} // namespace

QString DecodeFileName(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString name = utf8.decode(bytes);
  if (!utf8.hasError())
    return name;
  name.clear();
  qsizetype at = 0;
  while (at < bytes.size()) {
    qsizetype run = at;
    while (run < bytes.size()) {
      const int length = ValidSequenceAt(bytes, run);
      if (length == 0)
        break;
      run += length;
    }
    // Each pass appends the longest valid run, then escapes the one byte that stopped it. For
    // example, bytes 41 FF 42 give "A" and U+DCFF on the first pass, then "B" on the second.
    name += QString::fromUtf8(bytes.sliced(at, run - at));
    if (run < bytes.size())
      name += QChar(char16_t(EscapeBase + uchar(bytes[run++])));
    at = run;
  }
  return name;
}

QByteArray EncodeFileName(QStringView name) {
  qsizetype at = 0;
  while (at < name.size() && !IsEscape(name, at))
    ++at;
  // With no escape present, plain UTF-8 is the exact inverse of the decoding.
  if (at == name.size())
    return name.toUtf8();
  QByteArray bytes;
  bytes.reserve(name.size() + 8);
  qsizetype start = 0;
  for (; at < name.size(); ++at) {
    if (!IsEscape(name, at))
      continue;
    bytes += name.sliced(start, at - start).toUtf8();
    bytes += char(name[at].unicode() - EscapeBase);
    start = at + 1;
  }
  bytes += name.sliced(start).toUtf8();
  return bytes;
}

bool IsFileAt(QStringView name) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts. An empty name is refused
  // before any system call.
  return !name.isEmpty() && ::stat(EncodeFileName(name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolderAt(QStringView name) {
  struct stat info {};
  return !name.isEmpty() && ::stat(EncodeFileName(name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
