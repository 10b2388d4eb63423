// libFuzzer target: the HTTP request head reader and the chunked body decoder, fed in pieces as a connection
// delivers them.
#include "run/server/HttpChunked.h"
#include "run/server/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte sets the piece size, so that lines arrive split at every place.
  const size_t piece = data[0] % 64 + 1;
  THttpLimits limits;
  limits.MaxLineLength = 256;
  limits.MaxHeaderLines = 16;
  limits.MaxHeaderBytes = 2048;
  THttpRequestParser parser(limits);
  const qint64 maxBody = 1024;
  THttpChunkedDecoder chunks(maxBody, limits.MaxLineLength, limits.MaxHeaderBytes);
  QByteArray buffer, body;
  bool headDone = false;
  for (size_t at = 1; at < size; at += piece) {
    buffer.append(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(std::min(piece, size - at)));
    if (headDone) {
      const THttpChunkedDecoder::TState state = chunks.Feed(buffer, body);
      if (body.size() > maxBody || (state == THttpChunkedDecoder::TState::Failed &&
                                    (chunks.FailureStatus() < 400 || chunks.FailureStatus() > 599)))
        std::abort();
      if (state == THttpChunkedDecoder::TState::Done || state == THttpChunkedDecoder::TState::Failed)
        break;
      continue;
    }
    const THttpRequestParser::TState state = parser.Feed(buffer);
    if (state == THttpRequestParser::TState::Failed) {
      const int status = parser.FailureStatus();
      if (status < 400 || status > 599)
        std::abort();
      break;
    }
    if (state == THttpRequestParser::TState::Done) {
      if (parser.Request().RequestContentLength < 0)
        std::abort();
      if (!parser.Request().RequestChunked)
        break;
      // The rest is the chunked body; what came with the head is decoded with the next piece.
      headDone = true;
      continue;
    }
    // A head that has not ended keeps no more than the limits allow.
    if (buffer.size() > limits.MaxLineLength + static_cast<qsizetype>(piece) + 2)
      std::abort();
  }
  return 0;
}
