// Chunked request bodies: size lines in hexadecimal, data, CR LF, and a trailer after the last chunk.
#include "run/server/HttpChunked.h"

#include "platform/core/StrUtils.h"

#include <algorithm>

THttpChunkedDecoder::TState THttpChunkedDecoder::Feed(QByteArray& buffer, QByteArray& body) {
  qsizetype pos = 0;
  bool progress = true;
  while (progress && FState != TState::Done && FState != TState::Failed) {
    progress = false;
    QByteArray line;
    switch (FState) {
    case TState::Size:
      if (TakeLine(buffer, pos, line)) {
        ParseSizeLine(line, body.size());
        progress = true;
      }
      break;
    case TState::Data: {
      const qsizetype take = qsizetype(std::min<qint64>(FChunkLeft, buffer.size() - pos));
      if (take > 0) {
        body.append(buffer.constData() + pos, take);
        pos += take;
        FChunkLeft -= take;
        progress = true;
      }
      if (FChunkLeft == 0) {
        FState = TState::DataEnd;
        progress = true;
      }
      break;
    }
    case TState::DataEnd:
      if (TakeLine(buffer, pos, line)) {
        if (!line.isEmpty())
          Fail(400);
        else
          FState = TState::Size;
        progress = true;
      }
      break;
    case TState::Trailer:
      if (TakeLine(buffer, pos, line)) {
        FTrailerBytes += line.size() + 2;
        if (line.isEmpty())
          FState = TState::Done;
        else if (FTrailerBytes > FMaxTrailerBytes)
          Fail(400);
        progress = true;
      }
      break;
    case TState::Done:
    case TState::Failed: break;
    }
  }
  buffer.remove(0, pos);
  return FState;
}

// One line ending in LF (a CR before it dropped); false when it is not complete yet.
bool THttpChunkedDecoder::TakeLine(const QByteArray& buffer, qsizetype& pos, QByteArray& line) {
  const qsizetype lf = buffer.indexOf('\n', pos);
  if (lf < 0) {
    // The line's CR may be here already, its LF not yet.
    if (buffer.size() - pos > FMaxLineLength + 1)
      Fail(400);
    return false;
  }
  line = buffer.mid(pos, lf - pos);
  pos = lf + 1;
  if (line.endsWith('\r'))
    line.chop(1);
  if (line.size() > FMaxLineLength)
    Fail(400);
  return FState != TState::Failed;
}

// "1a;name=value": the size in hexadecimal, extensions ignored.
void THttpChunkedDecoder::ParseSizeLine(const QByteArray& line, qint64 bodySize) {
  qint64 size = 0;
  qsizetype digits = 0;
  for (; digits < line.size(); ++digits) {
    const int value = HexDigitValue(line[digits]);
    if (value < 0)
      break;
    // Past 15 digits the size is beyond any body this reader takes.
    if (digits >= 15)
      return Fail(413);
    size = size * 16 + value;
  }
  const QByteArray rest = line.mid(digits).trimmed();
  if (digits == 0 || (!rest.isEmpty() && !rest.startsWith(';')))
    return Fail(400);
  if (size > FMaxBodySize - bodySize)
    return Fail(413);
  FChunkLeft = size;
  FState = size == 0 ? TState::Trailer : TState::Data;
}

void THttpChunkedDecoder::Fail(int status) {
  FState = TState::Failed;
  FFailureStatus = status;
}
