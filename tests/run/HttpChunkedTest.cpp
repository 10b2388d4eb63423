// Chunked request bodies decoded alike however their bytes are cut into pieces.
#include "run/server/HttpChunked.h"

#include <gtest/gtest.h>

#include <QList>

#include <string>
#include <utility>
#include <vector>

namespace {

// What one decoding leaves behind: the decoder's state and failure status, the body decoded so
// far, and Left, the bytes still unconsumed in the buffer.
struct TDecoded {
  THttpChunkedDecoder::TState State;
  int Status;
  QByteArray Body;
  QByteArray Left;
};

// Feeds the input in the given pieces, keeping what the decoder leaves for the next one as a reader does.
TDecoded Decode(const QList<QByteArray>& pieces) {
  THttpChunkedDecoder decoder(100, 16, 64);
  QByteArray buffer;
  QByteArray body;
  for (const QByteArray& piece : pieces) {
    buffer += piece;
    // Feed removes what it consumes from buffer. The next piece is appended after whatever is
    // left, the way a socket reader would add new bytes.
    decoder.Feed(buffer, body);
  }
  return {decoder.State(), decoder.FailureStatus(), body, buffer};
}

// The input whole, byte by byte, and cut in two at every position.
std::vector<std::pair<std::string, QList<QByteArray>>> Cuttings(const QByteArray& input) {
  // For an n-byte input this gives 2 + (n − 1) cuttings. For example, "0\r\n\r\n" (5 bytes) gives
  // whole, byte by byte, and four two-piece cuts.
  std::vector<std::pair<std::string, QList<QByteArray>>> cuttings{{"at once", {input}}};
  QList<QByteArray> bytes;
  for (const char c : input)
    bytes.append(QByteArray(1, c));
  cuttings.emplace_back("byte by byte", bytes);
  for (qsizetype cut = 1; cut < input.size(); ++cut)
    cuttings.emplace_back("cut before " + std::to_string(cut), QList<QByteArray>{input.left(cut), input.mid(cut)});
  return cuttings;
}

// Every cutting of an input must end in the same state, status and body. Body bytes are passed on
// as they arrive: "not finished" already yields "ab", and "data longer than its size" keeps "ab"
// even though it fails.
TEST(HttpChunkedTest, DecodesWholeOrInPieces) {
  using TState = THttpChunkedDecoder::TState;
  const struct {
    const char* Picture;
    QByteArray Input;
    TState State;
    int Status;
    QByteArray Body;
  } cases[] = {
      {"two chunks, extension, trailer", "3\r\nabc\r\n2;x=1\r\nde\r\n0\r\nX: 1\r\n\r\nNEXT", TState::Done, 0, "abcde"},
      {"bare LF line ends, upper-case hex", "A\nabcdefghij\n0\n\n", TState::Done, 0, "abcdefghij"},
      {"empty body", "0\r\n\r\n", TState::Done, 0, ""},
      {"not finished", "3\r\nab", TState::Data, 0, "ab"},
      {"no size", "\r\nabc\r\n", TState::Failed, 400, ""},
      {"size not hexadecimal", "g\r\n", TState::Failed, 400, ""},
      {"negative size", "-1\r\n", TState::Failed, 400, ""},
      {"data longer than its size", "2\r\nabc\r\n0\r\n\r\n", TState::Failed, 400, "ab"},
      {"body past the limit", "65\r\n", TState::Failed, 413, ""},
      {"size that overflows", QByteArray(16, 'f') + "\r\n", TState::Failed, 413, ""},
      {"over-long size line", "1;" + QByteArray(40, 'x') + "\r\n", TState::Failed, 400, ""},
      {"endless trailer", "0\r\n" + QByteArray("X: 1234567890\r\n").repeated(8), TState::Failed, 400, ""},
  };
  for (const auto& c : cases) {
    for (const auto& [how, pieces] : Cuttings(c.Input)) {
      SCOPED_TRACE(std::string(c.Picture) + ", " + how);
      const TDecoded decoded = Decode(pieces);
      EXPECT_EQ(decoded.State, c.State);
      EXPECT_EQ(decoded.Status, c.Status);
      EXPECT_EQ(decoded.Body, c.Body);
      // Leftover bytes are checked only after a complete body. Anything after the closing chunk,
      // here "NEXT", must stay in the buffer untouched.
      if (c.State == TState::Done) {
        EXPECT_EQ(decoded.Left, c.Input.endsWith("NEXT") ? QByteArray("NEXT") : QByteArray());
      }
    }
  }
}

} // namespace
