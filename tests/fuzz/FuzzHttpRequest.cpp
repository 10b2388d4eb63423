// libFuzzer target: the HTTP request head reader, fed in pieces as a connection delivers them.
#include "run/HttpRequest.h"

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
  QByteArray buffer;
  for (size_t at = 1; at < size; at += piece) {
    buffer.append(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(std::min(piece, size - at)));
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
      break;
    }
    // A head that has not ended keeps no more than the limits allow.
    if (buffer.size() > limits.MaxLineLength + static_cast<qsizetype>(piece) + 2)
      std::abort();
  }
  return 0;
}
