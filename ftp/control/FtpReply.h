// The server's replies on the control connection: splitting the byte stream into replies, with bounds a
// hostile server cannot push past, and the numbers some replies carry. No I/O, so each piece runs alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FtpReply {
  int Code = 0;
  std::string Text;     // every line, joined by CR LF
  std::string LastLine;
};

// Bounds of one reply. Real servers stay far below them; FEAT and welcome banners run to a few dozen lines.
constexpr size_t FtpMaxReplyLine = 64 * 1024;
constexpr size_t FtpMaxReplyBytes = 256 * 1024;
constexpr size_t FtpMaxReplyLines = 1000;

// Collects the bytes of the control connection and hands out complete replies. A reply that breaks the
// protocol or a bound raises EFtpError; the reader is then out of step and must be cleared.
class FtpReplyReader {
public:
  void Append(const char* data, size_t size);
  // Takes the next complete reply; false when more bytes are needed.
  bool Next(FtpReply& reply);
  void Clear();

private:
  std::string FBuffer;
  size_t FStart = 0;   // FBuffer before this was taken already
  size_t FScanned = 0; // FBuffer up to this holds no line end
  FtpReply FPartial;   // the lines of a multi-line reply read so far
  std::string FCode;
  size_t FLines = 0;
};

// Bounds of an error message made from a reply: room for any reason a server gives, not for a flood.
constexpr size_t FtpMaxMessageLines = 8;
constexpr size_t FtpMaxMessageLine = 200; // bytes, cut at a character's start and marked "..."

// The error message of a refusal. A reply of one line is kept as it is; of several, the message is the code
// and every line that says something, without the code the lines repeat ("451 Error during write to
// file\nTransfer aborted"), at most FtpMaxMessageLines of them and then "...".
std::string FtpReplyMessage(const FtpReply& reply);

// The folder of a 257 reply: between the first quote and its closing quote, doubled quotes standing for one.
bool ParseQuotedPath(std::string_view line, std::string& path);
// The port of a 229 reply ("(|||port|)"), or -1.
int ParseExtendedPassivePort(std::string_view line);
// The port of a 227 reply ("h1,h2,h3,h4,p1,p2", every number 0-255), or -1. The address is not used.
int ParsePassivePort(std::string_view line);
// The size a 150 reply announces ("(1234 bytes)"), or -1 when it names none or one beyond any file.
int64_t ParseAnnouncedSize(std::string_view text);
