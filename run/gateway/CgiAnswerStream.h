// A script's answer on its way to the client while the script still writes it. Output up to a bound is held,
// so that an answer which ends within it goes out whole with its length as before; beyond it the head goes out
// and the body follows as it comes, through a pipe whose fill holds the interpreter back.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

class TCgiAnswerStream {
public:
  TCgiAnswerStream(const QByteArray& version, bool withBody, qint64 holdBytes);

  // The answer's bytes that can go now: nothing while the output is held, then the head with the body so far,
  // then each piece. Held output that passes the bound without the end of its header lines gives the whole
  // 502 answer instead, and Failed is set: the rest of the output is not wanted.
  QByteArray Add(const QByteArray& chunk);
  // The script has ended: the end of a streamed answer, or the whole answer when it was held.
  QByteArray Finish();

  bool Streaming() const { return FStreaming; }
  // A streamed body goes in chunks, so that its end can be told from a cut.
  bool Chunked() const { return FChunked && FWithBody; }
  bool Failed() const { return FFailed; }

private:
  QByteArray Encode(const QByteArray& body) const;

  QByteArray FVersion;
  bool FWithBody;
  bool FChunked;
  qint64 FHoldBytes;
  QByteArray FHeld;
  bool FStreaming = false;
  bool FFailed = false;
};

// A read-only sequential device that the gateway fills and the connection empties as its socket takes the
// bytes. It is at its end only once its input is closed and all of it has been read.
class TAnswerPipe : public QIODevice {
public:
  explicit TAnswerPipe(QObject* parent = nullptr);

  // Appends and announces the bytes (readyRead).
  void Append(const QByteArray& bytes);
  // No more bytes will come (readChannelFinished).
  void CloseInput();
  qint64 Buffered() const { return FBuffer.size() - FOffset; }

  // Called after a read that leaves no more than lowMark bytes.
  void SetDrainedHandler(qint64 lowMark, std::function<void()> handler);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return Buffered() + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return FInputClosed && Buffered() == 0; }

protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray FBuffer;
  qsizetype FOffset = 0;
  bool FInputClosed = false;
  qint64 FLowMark = 0;
  std::function<void()> FOnDrained;
};
