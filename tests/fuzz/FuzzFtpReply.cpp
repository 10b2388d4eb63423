// libFuzzer target: the FTP reply reader and the numbers replies carry, on bytes as a server sends them.
#include "ftp/control/FtpControlTypes.h"
#include "ftp/control/FtpReply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte sets the piece size, so that replies arrive split at every place.
  const size_t piece = data[0] % 64 + 1;
  FtpReplyReader reader;
  try {
    for (size_t at = 1; at < size; at += piece) {
      reader.Append(reinterpret_cast<const char*>(data + at), std::min(piece, size - at));
      FtpReply reply;
      while (reader.Next(reply)) {
        if (reply.Code < 0 || reply.Code > 999 || reply.Text.size() > FtpMaxReplyBytes + FtpMaxReplyLine)
          std::abort();
        std::string path;
        ParseQuotedPath(reply.LastLine, path);
        for (int port : {ParsePassivePort(reply.LastLine), ParseExtendedPassivePort(reply.LastLine)})
          if (port != -1 && (port < 1 || port > 65535))
            std::abort();
        if (ParseAnnouncedSize(reply.Text) < -1)
          std::abort();
      }
    }
  } catch (const EFtpError&) {
    // The server broke the protocol or a bound; the session drops the connection.
  }
  return 0;
}
