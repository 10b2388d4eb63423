// Streaming a script's answer to the client.
#include "run/gateway/CgiAnswerStream.h"

#include "run/gateway/CgiAnswer.h"

#include <algorithm>
#include <cstring>

namespace {

// The room reserved for held output once a second piece arrives. It is capped at one byte past the
// hold bound, since one more byte than the bound already ends the holding.
constexpr qint64 HeldCapacity = 128 * 1024;

} // namespace

// Only HTTP/1.1 frames a streamed body in chunks; an HTTP/1.0 client learns the body's end only
// from the closed connection.
TCgiAnswerStream::TCgiAnswerStream(const QByteArray& version, bool withBody, qint64 holdBytes)
    : FVersion(version), FWithBody(withBody), FChunked(version == "HTTP/1.1"), FHoldBytes(holdBytes) {}

// Chunk framing is the size in hex, CR LF, the bytes, then CR LF, so 300 bytes go as
// "12c\r\n...\r\n". An empty piece gives nothing, because a zero-size chunk would end the chunked
// body early.
QByteArray TCgiAnswerStream::Encode(const QByteArray& body) const {
  if (!FWithBody || body.isEmpty())
    return {};
  if (!FChunked)
    return body;
  return QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
}

QByteArray TCgiAnswerStream::Add(const QByteArray& chunk) {
  if (FFailed)
    return {};
  if (FStreaming)
    return Encode(chunk);
  // An answer of one piece is kept as it came; at the second the room for most pages is taken at once, and a
  // larger answer grows from there.
  if (!FHeld.isEmpty() && FHeld.capacity() < HeldCapacity)
    FHeld.reserve(std::min<qint64>(FHoldBytes + 1, std::max<qint64>(HeldCapacity, FHeld.size() + chunk.size())));
  FHeld += chunk;
  // Output is held while its total stays within the bound; with a bound of 0, the first non-empty
  // piece already starts the stream.
  if (FHeld.size() <= FHoldBytes)
    return {};
  // With complete false, the held bytes must already contain the empty line that ends the header
  // block, or this counts as an error.
  const TCgiHead head = ParseCgiHead(FHeld, false);
  if (!head.Error.isEmpty()) {
    FFailed = true;
    FHeld.clear();
    return BadGatewayAnswer(FVersion, head.Error, FWithBody);
  }
  FStreaming = true;
  const QByteArray answer = CgiStreamedAnswerHead(FVersion, head, FChunked) + Encode(FHeld.mid(head.BodyStart));
  FHeld = QByteArray();
  return answer;
}

QByteArray TCgiAnswerStream::Finish() {
  if (FFailed)
    return {};
  if (FStreaming)
    return FChunked && FWithBody ? QByteArray("0\r\n\r\n") : QByteArray();
  return CgiOutputToHttpAnswer(FVersion, WrapStatusOnlyOutput(std::exchange(FHeld, {})), FWithBody);
}

TAnswerPipe::TAnswerPipe(QObject* parent) : QIODevice(parent) {
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void TAnswerPipe::Append(const QByteArray& bytes) {
  if (bytes.isEmpty() || FInputClosed)
    return;
  // The read prefix is dropped only once it is at least half the buffer, which spreads the cost of
  // moving bytes. For example, after 10 of 16 bytes are read, the next append first removes those
  // 10.
  if (FOffset > 0 && FOffset >= FBuffer.size() / 2) {
    FBuffer.remove(0, FOffset);
    FOffset = 0;
  }
  FBuffer += bytes;
  emit readyRead();
}

void TAnswerPipe::CloseInput() {
  if (FInputClosed)
    return;
  FInputClosed = true;
  emit readChannelFinished();
}

void TAnswerPipe::SetDrainedHandler(qint64 lowMark, std::function<void()> handler) {
  FLowMark = lowMark;
  FOnDrained = std::move(handler);
}

qint64 TAnswerPipe::readData(char* data, qint64 maxSize) {
  const qint64 count = std::min(maxSize, Buffered());
  // Returning -1 means the end, but only after CloseInput. Returning 0 means that no more bytes
  // have come in yet.
  if (count <= 0)
    return FInputClosed ? -1 : 0;
  std::memcpy(data, FBuffer.constData() + FOffset, size_t(count));
  FOffset += count;
  if (FOffset == FBuffer.size()) {
    FBuffer.clear();
    FOffset = 0;
  }
  // The handler runs after each read that leaves no more than the low mark, so the caller can
  // resume the interpreter's output.
  if (Buffered() <= FLowMark && FOnDrained)
    FOnDrained();
  return count;
}
