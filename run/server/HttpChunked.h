// Decoding of a request body sent with "Transfer-Encoding: chunked", incrementally and within bounds.
#pragma once

#include <QByteArray>

class THttpChunkedDecoder {
public:
  enum class TState { Size, Data, DataEnd, Trailer, Done, Failed };

  // maxBodySize bounds the decoded body, maxLineLength a size or trailer line, and the trailer as a whole
  // may hold at most maxTrailerBytes.
  THttpChunkedDecoder(qint64 maxBodySize, qsizetype maxLineLength, qsizetype maxTrailerBytes)
      : FMaxBodySize(maxBodySize), FMaxLineLength(maxLineLength), FMaxTrailerBytes(maxTrailerBytes) {}

  // Consumes what it can from the front of buffer and appends the decoded bytes to body. Once Done, what
  // is left in buffer follows the body.
  TState Feed(QByteArray& buffer, QByteArray& body);

  TState State() const { return FState; }
  // The status to answer when Failed: 400 or 413.
  int FailureStatus() const { return FFailureStatus; }

private:
  bool TakeLine(const QByteArray& buffer, qsizetype& pos, QByteArray& line);
  void ParseSizeLine(const QByteArray& line, qint64 bodySize);
  void Fail(int status);

  qint64 FMaxBodySize;
  qsizetype FMaxLineLength;
  qsizetype FMaxTrailerBytes;
  TState FState = TState::Size;
  int FFailureStatus = 0;
  qint64 FChunkLeft = 0;
  qsizetype FTrailerBytes = 0;
};
