// The built-in server's sockets, handled straight through their descriptors on the event loop.
//
// A general socket class asks the system for names, options and sizes on every connection and posts events
// for each state change; the server pays for that on every request. These do only what answering needs:
// accept, read what arrived, send now what the socket takes and queue the rest, shut the sending side, close.
#pragma once

#include "run/server/SocketPoller.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// One accepted client connection. Owns its descriptor.
class THttpSocket : public QObject, public TPolledSocket {
public:
  // Takes over an accepted, non-blocking descriptor, watched by poller.
  THttpSocket(int descriptor, const QHostAddress& peer, std::shared_ptr<TSocketPoller> poller);
  ~THttpSocket() override;
  THttpSocket(const THttpSocket&) = delete;
  THttpSocket& operator=(const THttpSocket&) = delete;

  // -1 once closed.
  int Descriptor() const { return FDescriptor; }
  bool IsOpen() const { return FDescriptor >= 0; }
  const QHostAddress& PeerAddress() const { return FPeer; }

  // Bytes arrived: take them with ReadAll.
  std::function<void()> OnReadyRead;
  // Queued bytes went out, or the socket has room again after WaitForRoom.
  std::function<void()> OnBytesWritten;
  // The client closed its end or the connection failed; the socket is closed by then.
  std::function<void()> OnDisconnected;

  QByteArray ReadAll();
  // Reads what has arrived without waiting for the poller to tell: a client sends its request as soon as it
  // has connected, so it is usually there when the connection is taken.
  void ReadArrived() { OnReadable(); }
  // Bytes that have arrived in the system's buffer and wait to be read.
  int BytesWaiting() const;
  // Sends now what the socket takes and queues the rest; false when some of it had to be queued. With more,
  // the bytes may wait briefly for what follows (the rest of the answer, or the end of sending) so that they
  // travel together; whatever comes next must follow at once.
  bool Write(const char* data, qint64 size, bool more = false);
  // The same; what has to wait is queued without a copy.
  bool Write(const QByteArray& bytes, bool more = false);
  // Sends what the queue holds as far as the socket takes it now.
  void Flush();
  qint64 BytesToWrite() const { return FOutgoing.size() - FOutgoingSent; }
  // Reports OnBytesWritten once the socket takes more, for a sender that writes around the queue.
  void WaitForRoom();
  void ShutDownSending();
  // Closes at once, dropping whatever is queued; reports nothing.
  void Abort();
  // Makes the close reset the connection.
  void SetResetOnClose();

private:
  void OnReadable() override;
  void OnWritable() override;
  // Sends from data while nothing is queued; the count sent, or -1 when the client is gone.
  qint64 SendNow(const char* data, qint64 size, bool more);
  void SendQueued();
  void UpdateWriteInterest();

  int FDescriptor;
  QHostAddress FPeer;
  std::shared_ptr<TSocketPoller> FPoller;
  bool FWriteInterest = false;
  QByteArray FIncoming;
  QByteArray FOutgoing;
  qint64 FOutgoingSent = 0;
  bool FWaitingForRoom = false;
  bool FSendFailed = false;
};

// A listening socket on the loopback interface that hands each new client to OnNewConnection.
class THttpListener : public QObject {
public:
  explicit THttpListener(QObject* parent = nullptr);
  ~THttpListener() override;

  // Listens on 127.0.0.1:port (0 picks a free port); false with ErrorString set when that fails.
  bool Listen(quint16 port);
  void Close();
  bool IsListening() const { return FDescriptor >= 0; }
  // Whether a client has connected and waits in the system's queue to be taken.
  bool HasWaitingClient() const;
  // Takes waiting clients again after CanAccept refused one.
  void Resume();
  bool IsPaused() const { return FPaused; }
  quint16 Port() const { return FPort; }
  const QString& ErrorString() const { return FError; }

  // Asked before each client is taken. False leaves it and those behind it in the system's queue, where they
  // wait unharmed, until Resume.
  std::function<bool()> CanAccept;
  // A new client: its non-blocking descriptor, which the receiver owns from then on, and its address.
  std::function<void(int descriptor, const QHostAddress& peer)> OnNewConnection;

private:
  void OnReadable();
  void UpdateNotifier();

  int FDescriptor = -1;
  quint16 FPort = 0;
  QString FError;
  QSocketNotifier* FNotifier = nullptr;
  bool FPaused = false;
  bool FResting = false; // out of descriptors for a moment
};
