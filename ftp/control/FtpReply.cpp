// Reply reader and reply-number parsers; every number is read digit by digit with its range checked.
#include "ftp/control/FtpReply.h"

#include <algorithm>
#include <limits>

#include "ftp/control/FtpControlTypes.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from position at, at most maxDigits of them, no greater than limit; false otherwise.
bool ReadNumber(std::string_view text, size_t& at, int64_t limit, int64_t& value) {
  // Remembered so that a run of no digits at all returns false and leaves at where it was.
  const size_t start = at;
  value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    const int digit = text[at] - '0';
    // The check comes before the multiply, so value never passes limit and the int64 never
    // overflows. With limit 255, "255" passes (25 ≤ (255-5)/10 = 25) and "256" fails at its last
    // digit (25 > (255-6)/10 = 24), leaving at on that digit.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
    ++at;
  }
  return at > start;
}

// At most FtpMaxMessageLine bytes, cut where a UTF-8 character starts.
std::string ShortenedLine(std::string_view line) {
  if (line.size() <= FtpMaxMessageLine) return std::string(line);
  // Steps back from byte 200 over UTF-8 continuation bytes (10xxxxxx), so the cut falls before a
  // multibyte character rather than inside it.
  size_t end = FtpMaxMessageLine;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return std::string(line.substr(0, end)) + "...";
}

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

} // namespace

void FtpReplyReader::Append(const char* data, size_t size) {
  // Drops the lines already handed out before growing the buffer, shifting FScanned by the same
  // amount, so the buffer holds only the unread part.
  if (FStart > 0) {
    FBuffer.erase(0, FStart);
    FScanned -= FStart;
    FStart = 0;
  }
  FBuffer.append(data, size);
}

void FtpReplyReader::Clear() {
  FBuffer.clear();
  FStart = FScanned = 0;
  FPartial = FtpReply();
  FCode.clear();
  FLines = 0;
}

bool FtpReplyReader::Next(FtpReply& reply) {
  for (;;) {
    // The search resumes at FScanned, so bytes already known to hold no line end are not scanned
    // again after each Append.
    const size_t end = FBuffer.find('\n', FScanned);
    if (end == std::string::npos) {
      FScanned = FBuffer.size();
      // Raised before the line ends, so a server that never sends LF cannot grow the buffer
      // without bound.
      if (FBuffer.size() - FStart > FtpMaxReplyLine) throw EFtpError("The server sent an overlong reply line");
      return false;
    }
    if (end - FStart > FtpMaxReplyLine) throw EFtpError("The server sent an overlong reply line");
    std::string line = FBuffer.substr(FStart, end - FStart);
    FStart = FScanned = end + 1;
    // CR LF and a bare LF both end a line.
    if (!line.empty() && line.back() == '\r') line.pop_back();

    const bool hasCode = line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);
    bool last = false;
    if (FCode.empty()) {
      if (!hasCode) throw EFtpError("The server sent an invalid reply: " + ShortenedLine(line));
      FCode = line.substr(0, 3);
      // The first line fixes the code. "150-" opens a multi-line reply; anything else after the
      // code makes this line the whole reply.
      last = !(line.size() > 3 && line[3] == '-');
    } else {
      // Inside a multi-line reply, only the same code followed by a space or by nothing closes it,
      // and other lines are text. "230-Welcome" then "230 Done" gives Code 230 with both lines in
      // Text.
      last = hasCode && line.compare(0, 3, FCode) == 0 && (line.size() == 3 || line[3] == ' ');
    }
    if (!FPartial.Text.empty()) FPartial.Text += "\r\n";
    FPartial.Text += line;
    if (++FLines > FtpMaxReplyLines || FPartial.Text.size() > FtpMaxReplyBytes)
      throw EFtpError("The server sent an overlong reply");
    if (!last) continue;

    // FPartial, FCode and FLines are reset below so that the next call starts a fresh reply.
    reply = std::move(FPartial);
    reply.Code = (FCode[0] - '0') * 100 + (FCode[1] - '0') * 10 + (FCode[2] - '0');
    reply.LastLine = std::move(line);
    FPartial = FtpReply();
    FCode.clear();
    FLines = 0;
    return true;
  }
}

std::string FtpReplyMessage(const FtpReply& reply) {
  // A reply of one line is kept as it is: callers compare some refusals letter for letter.
  if (reply.Text.find('\n') == std::string::npos) return ShortenedLine(reply.Text);
  // The code comes from the first line. "451-Error during write\r\n451 Transfer aborted" becomes
  // "451 Error during write\nTransfer aborted".
  const std::string_view code = std::string_view(reply.Text).substr(0, 3);
  std::string message(code);
  size_t lines = 0;
  std::string_view rest = reply.Text;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    // "451-" and "451 " open the lines that repeat the code; the lines between them may have none.
    if (line.substr(0, 3) == code && (line.size() == 3 || line[3] == ' ' || line[3] == '-'))
      line.remove_prefix(std::min<size_t>(line.size(), 4));
    line = Trimmed(line);
    if (line.empty()) continue;
    // Blank lines, and lines that held only the code, do not count towards FtpMaxMessageLines.
    if (++lines > FtpMaxMessageLines) {
      message += "\n...";
      break;
    }
    message += lines == 1 ? " " : "\n";
    message += ShortenedLine(line);
  }
  return message;
}

bool ParseQuotedPath(std::string_view line, std::string& path) {
  const size_t open = line.find('"');
  if (open == std::string_view::npos) return false;
  path.clear();
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      path += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      path += '"';
      ++i;
    } else {
      // The first lone quote closes the path: 257 "/a""b" created gives /a"b. With no closing
      // quote the result is false, and path keeps what was read.
      return true;
    }
  }
  return false;
}

int ParseExtendedPassivePort(std::string_view line) {
  const size_t open = line.find('(');
  // Makes sure the three delimiters and one byte after them exist before they are indexed.
  if (open == std::string_view::npos || open + 4 >= line.size()) return -1;
  const char delimiter = line[open + 1];
  if (line[open + 2] != delimiter || line[open + 3] != delimiter) return -1;
  size_t at = open + 4;
  int64_t port = 0;
  // The same delimiter must follow the digits. Port 0, and digits beyond 65535, give -1.
  if (!ReadNumber(line, at, 65535, port) || at >= line.size() || line[at] != delimiter || port == 0) return -1;
  return static_cast<int>(port);
}

int ParsePassivePort(std::string_view line) {
  // The search starts after the three-digit reply code, so the code is not taken as h1.
  size_t at = line.find_first_of("0123456789", 3);
  if (at == std::string_view::npos) return -1;
  int64_t numbers[6];
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (at >= line.size() || line[at] != ',') return -1;
      ++at;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    if (!ReadNumber(line, at, 255, numbers[i])) return -1;
  }
  // "(192,168,1,2,19,137)" gives 19 * 256 + 137 = 5001. ReadNumber has already capped each part at
  // 255.
  const int port = static_cast<int>(numbers[4] * 256 + numbers[5]);
  return port > 0 ? port : -1;
}

int64_t ParseAnnouncedSize(std::string_view text) {
  const size_t bytes = text.rfind(" bytes)");
  if (bytes == std::string_view::npos) return -1;
  size_t start = bytes;
  while (start > 0 && IsDigit(text[start - 1])) --start;
  int64_t size = 0;
  // Walks back over the digits before " bytes)" and reads them forward. A number too big for int64
  // stops early, so start != bytes and the result is -1. "(1234 bytes)" gives 1234.
  if (!ReadNumber(text, start, std::numeric_limits<int64_t>::max(), size) || start != bytes) return -1;
  return size;
}
