// Reply splitting and the numbers replies carry, fed straight from bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftp/control/FtpControlTypes.h"
#include "ftp/control/FtpReply.h"

namespace {

// After each byte every complete reply is drained, so a reply that only parsed when it arrived in
// one read would show up as a wrong count or text.
std::vector<FtpReply> Split(const std::string& bytes) {
  FtpReplyReader reader;
  std::vector<FtpReply> replies;
  // One byte at a time: a reply must not depend on how the network cut the stream.
  for (char c : bytes) {
    reader.Append(&c, 1);
    FtpReply reply;
    while (reader.Next(reply)) replies.push_back(reply);
  }
  return replies;
}

TEST(FtpReply, StreamSplitsIntoRepliesWhateverTheChunks) {
  // The leading space keeps " 220 inner" from ending the reply; "331 Password" ends with a bare LF
  // and still counts as a line; the final "226" is a last line made of the code alone.
  const std::vector<FtpReply> replies =
      Split("220-Welcome\r\n220-still\r\n 220 inner\r\n220 Ready\r\n331 Password\n226-A\r\n226\r\n");
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].Code, 220);
  // Text joins the reply's lines with CRLF and drops the final terminator.
  EXPECT_EQ(replies[0].Text, "220-Welcome\r\n220-still\r\n 220 inner\r\n220 Ready");
  EXPECT_EQ(replies[0].LastLine, "220 Ready");
  EXPECT_EQ(replies[1].Code, 331);
  EXPECT_EQ(replies[2].LastLine, "226");
}

std::string Repeated(const std::string& line, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += line;
  return text;
}

// Each case is appended whole, and Next must throw rather than return false and wait for more
// bytes.
TEST(FtpReply, BrokenOrUnboundedRepliesRaise) {
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"no code", "hello\r\n"},
      {"a line with no end past its bound", std::string(FtpMaxReplyLine + 1, 'x')},
      {"too many lines", Repeated("220-a\r\n", FtpMaxReplyLines + 1)},
      {"too many bytes", Repeated("220-" + std::string(1000, 'x') + "\r\n", FtpMaxReplyBytes / 1000 + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FtpReplyReader reader;
    reader.Append(c.bytes.data(), c.bytes.size());
    FtpReply reply;
    EXPECT_THROW(reader.Next(reply), EFtpError);
  }
}

// The message keeps the code once at its front, joins lines with LF, drops each line's leading
// code with its dash or space, trims indents and drops lines left empty, so "530 " adds nothing; a
// code after leading spaces is not at the line's start and stays.
TEST(FtpReply, ARefusalsMessageKeepsEveryLineThatSaysWhy) {
  const struct {
    const char* label;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"one line, as it is", "550 New: File exists\r\n", "550 New: File exists"},
      {"a failed upload, a speed report last",
       "451-Error during write to file\r\n451-Transfer aborted\r\n451 0.006 seconds (measured here), 97.21 Mbytes "
       "per second\r\n",
       "451 Error during write to file\nTransfer aborted\n0.006 seconds (measured here), 97.21 Mbytes per second"},
      {"a last line that says nothing", "530-Login incorrect.\r\n530 \r\n", "530 Login incorrect."},
      {"lines without the code between", "550-Cannot open:\r\n  the file is locked\r\n\r\n550 End\r\n",
       "550 Cannot open:\nthe file is locked\nEnd"},
      {"the code inside a line stays", "421-Closing\r\n 421 soon\r\n421 Bye\r\n", "421 Closing\n421 soon\nBye"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<FtpReply> replies = Split(c.bytes);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(FtpReplyMessage(replies[0]), c.message);
  }
}

TEST(FtpReply, ARefusalsMessageStaysShortWhateverTheReply) {
  // A character of two bytes after one of one, so that the bound falls inside a character.
  const std::string wide = "\xC3\xA9";
  // "many lines" has FtpMaxReplyLines lines in all, exactly what the reader accepts; each long
  // line holds 1 + 2 * (FtpMaxReplyLine / 4) bytes after the code, about half the reader's line
  // bound, so only the message bounds can shorten them.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"many lines", "550-Reason\r\n" + Repeated("550-more\r\n", FtpMaxReplyLines - 2) + "550 End\r\n"},
      {"long lines", Repeated("550-x" + Repeated(wide, FtpMaxReplyLine / 4) + "\r\n", 3) + "550 End\r\n"},
      {"one long line", "550 x" + Repeated(wide, FtpMaxReplyLine / 4) + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FtpReplyReader reader;
    reader.Append(c.bytes.data(), c.bytes.size());
    FtpReply reply;
    ASSERT_TRUE(reader.Next(reply));
    const std::string message = FtpReplyMessage(reply);
    EXPECT_EQ(message.substr(0, 4), "550 ");
    // Total bytes and line count stay under the FtpMaxMessage bounds whatever the reply's size.
    EXPECT_LE(message.size(), FtpMaxMessageLines * (FtpMaxMessageLine + 4) + 4);
    size_t lines = 1;
    // Lines are one more than the count of LF characters.
    for (size_t at = 0; (at = message.find('\n', at)) != std::string::npos; ++at) ++lines;
    // The ellipsis search starts at 1 so the byte before each ellipsis can be read; that byte must
    // not be the first byte of the two-byte character, which would mean a character was split.
    EXPECT_LE(lines, FtpMaxMessageLines + 1);
    // Every line still ends on a whole character.
    for (size_t at = message.find("...", 1); at != std::string::npos; at = message.find("...", at + 3))
      EXPECT_NE(static_cast<unsigned char>(message[at - 1]), 0xC3);
  }
}

// ParsePassivePort gives p1 * 256 + p2 from the fifth and sixth numbers, so (...,4,1) gives 1025
// and (...,255,255) gives 65535, with spaces and a trailing period allowed. A number outside 0 to
// 255, one too long for any integer, a missing sixth number or an extended port past 65535 gives
// -1. ParseAnnouncedSize reads the byte count up to the int64 maximum; one past it or no digits
// gives -1.
TEST(FtpReply, NumbersInRepliesAreReadWithinTheirRange) {
  const struct {
    const char* line;
    int passive, extended;
    long long size;
  } cases[] = {
      {"227 Entering Passive Mode (127,0,0,1,4,1)", 1025, -1, -1},
      {"227 Entering Passive Mode (127, 0, 0, 1, 255, 255).", 65535, -1, -1},
      {"227 Entering Passive Mode (127,0,0,1,16777220,1)", -1, -1, -1},
      {"227 Entering Passive Mode (127,0,0,1,4,256)", -1, -1, -1},
      {"227 Entering Passive Mode (127,0,0,1,99999999999999999999,1)", -1, -1, -1},
      {"227 Entering Passive Mode (127,0,0,1,4)", -1, -1, -1},
      {"229 Entering Extended Passive Mode (|||50000|)", -1, 50000, -1},
      {"229 Entering Extended Passive Mode (|||65536|)", -1, -1, -1},
      {"229 Entering Extended Passive Mode (|||99999999999999999999|)", -1, -1, -1},
      {"150 Opening BINARY mode data connection for a (9223372036854775807 bytes).", -1, -1, 9223372036854775807LL},
      {"150 Opening BINARY mode data connection for a (9223372036854775808 bytes).", -1, -1, -1},
      {"150 Opening BINARY mode data connection for a (0 bytes).", -1, -1, 0},
      {"150 Opening BINARY mode data connection for a ( bytes).", -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = c.line;
    // rfind at position 0 is a starts-with test; ParseAnnouncedSize runs on every line, and the
    // 227 and 229 lines announce no size.
    if (line.rfind("227", 0) == 0) {
      EXPECT_EQ(ParsePassivePort(line), c.passive);
    } else if (line.rfind("229", 0) == 0) {
      EXPECT_EQ(ParseExtendedPassivePort(line), c.extended);
    }
    EXPECT_EQ(ParseAnnouncedSize(c.line), c.size);
  }
}

} // namespace
