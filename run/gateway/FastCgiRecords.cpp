// FastCGI record framing.
#include "run/gateway/FastCgiRecords.h"

#include "platform/qt/FileNameBytes.h"

#include <algorithm>

namespace FastCgi {

namespace {

constexpr quint8 Version = 1;
constexpr quint16 ResponderRole = 1;
// A flags byte of 0 leaves the keep-connection bit clear, so the interpreter closes the connection
// after its answer.
constexpr quint8 CloseConnection = 0;

void AppendRecord(QByteArray& out, quint8 type, quint16 requestId, const char* content, qsizetype size) {
  // Pads the content to a multiple of 8: 13 content bytes get 3 padding bytes, making a 24-byte
  // record.
  const auto padding = quint8((8 - size % 8) % 8);
  const char header[HeaderSize] = {char(Version),       char(type),         char(requestId >> 8), char(requestId & 0xff),
                                   char(size >> 8),     char(size & 0xff),  char(padding),        0};
  out.append(header, HeaderSize);
  out.append(content, size);
  out.append(padding, '\0');
}

void AppendLength(QByteArray& out, qsizetype length) {
  // Lengths under 128 take one byte; longer ones take four big-endian bytes with the top bit set,
  // so 300 becomes 80 00 01 2C.
  if (length < 128) {
    out.append(char(length));
    return;
  }
  const quint32 value = quint32(length) | 0x80000000u;
  const char bytes[4] = {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff), char(value & 0xff)};
  out.append(bytes, 4);
}

QByteArray Pair(const QByteArray& name, const QByteArray& value) {
  QByteArray pair;
  AppendLength(pair, name.size());
  AppendLength(pair, value.size());
  return pair + name + value;
}

void AppendStream(QByteArray& out, quint8 type, quint16 requestId, const QByteArray& bytes) {
  // Splits the stream into records of at most MaxContent bytes; an empty body yields only the
  // closing record.
  for (qsizetype at = 0; at < bytes.size(); at += MaxContent)
    AppendRecord(out, type, requestId, bytes.constData() + at, std::min(MaxContent, bytes.size() - at));
  AppendRecord(out, type, requestId, nullptr, 0);
}

} // namespace

QByteArray RequestRecords(quint16 requestId, const QStringList& environment, const QByteArray& body) {
  QByteArray out;
  out.reserve(body.size() + 4096);
  // The role as two big-endian bytes, then the flags, then five reserved zero bytes.
  const char begin[8] = {char(ResponderRole >> 8), char(ResponderRole & 0xff), char(CloseConnection), 0, 0, 0, 0, 0};
  AppendRecord(out, BeginRequest, requestId, begin, sizeof begin);
  QByteArray pairs;
  for (const QString& entry : environment) {
    const qsizetype equals = entry.indexOf(u'=');
    // Entries with no '=' or an empty name are skipped.
    if (equals <= 0)
      continue;
    // Values hold file names, whose bytes go as they are.
    const QByteArray pair = Pair(entry.left(equals).toUtf8(), EncodeFileName(QStringView(entry).mid(equals + 1)));
    if (pair.size() > MaxContent)
      continue;
    // Pairs are packed into one record until the next would overflow it.
    if (pairs.size() + pair.size() > MaxContent) {
      AppendRecord(out, Params, requestId, pairs.constData(), pairs.size());
      pairs.clear();
    }
    pairs += pair;
  }
  if (!pairs.isEmpty())
    AppendRecord(out, Params, requestId, pairs.constData(), pairs.size());
  AppendRecord(out, Params, requestId, nullptr, 0);
  AppendStream(out, Stdin, requestId, body);
  return out;
}

// Sent with request id 0, as a management record; each name goes with an empty value.
QByteArray GetValuesRecord(const QList<QByteArray>& names) {
  QByteArray pairs;
  for (const QByteArray& name : names)
    pairs += Pair(name, {});
  QByteArray out;
  AppendRecord(out, GetValues, 0, pairs.constData(), pairs.size());
  return out;
}

void TRecordReader::Feed(const char* data, qsizetype size) {
  // The consumed prefix is dropped only once it is at least half the buffer, so bytes are not
  // shifted on every feed.
  if (FOffset > 0 && FOffset >= FBuffer.size() / 2) {
    FBuffer.remove(0, FOffset);
    FOffset = 0;
  }
  FBuffer.append(data, size);
}

bool TRecordReader::Next(TRecord& record) {
  if (FFailed || FBuffer.size() - FOffset < HeaderSize)
    return false;
  const auto* header = reinterpret_cast<const uchar*>(FBuffer.constData() + FOffset);
  if (header[0] != Version) {
    FFailed = true;
    return false;
  }
  // The length comes from bytes 4 and 5, big-endian, and the padding from byte 6; the total skips
  // both, so the next record starts right after.
  const qsizetype length = (qsizetype(header[4]) << 8) | header[5];
  const qsizetype total = HeaderSize + length + header[6];
  if (FBuffer.size() - FOffset < total)
    return false;
  record.Type = header[1];
  record.RequestId = quint16((header[2] << 8) | header[3]);
  record.Content = FBuffer.mid(FOffset + HeaderSize, length);
  FOffset += total;
  if (FOffset == FBuffer.size()) {
    FBuffer.clear();
    FOffset = 0;
  }
  return true;
}

void TRecordReader::Reset() {
  FBuffer.clear();
  FOffset = 0;
  // Clears the failure too, so the reader can be used again.
  FFailed = false;
}

} // namespace FastCgi
