// Reply splitting and the numbers replies carry, fed straight from bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftp/control/FtpControlTypes.h"
#include "ftp/control/FtpReply.h"

namespace {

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
  const std::vector<FtpReply> replies =
      Split("220-Welcome\r\n220-still\r\n 220 inner\r\n220 Ready\r\n331 Password\n226-A\r\n226\r\n");
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].Code, 220);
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
    if (line.rfind("227", 0) == 0) {
      EXPECT_EQ(ParsePassivePort(line), c.passive);
    } else if (line.rfind("229", 0) == 0) {
      EXPECT_EQ(ParseExtendedPassivePort(line), c.extended);
    }
    EXPECT_EQ(ParseAnnouncedSize(c.line), c.size);
  }
}

} // namespace
