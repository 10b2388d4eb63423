// The built-in server's sockets over plain descriptors and socket notifiers.
#include "run/server/HttpSocket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What one read asks for; a request head fits many times, a posted body arrives in a few reads.
constexpr qint64 kReadChunk = 16 * 1024;
// Reads per wake-up, so that a client sending without pause cannot hold the event loop.
constexpr int kReadsPerWake = 16;
// Connections taken per wake-up of the listener, so that a flood of them cannot hold the event loop.
constexpr int kAcceptsPerWake = 64;
// How long the listener rests when the system has no descriptor left for a new client.
constexpr int kAcceptRestMs = 100;

} // namespace

// ---- THttpSocket ----

THttpSocket::THttpSocket(int descriptor, const QHostAddress& peer, std::shared_ptr<TSocketPoller> poller)
    : FDescriptor(descriptor), FPeer(peer), FPoller(std::move(poller)) {
  FPoller->Add(FDescriptor, *this);
}

THttpSocket::~THttpSocket() {
  Abort();
}

QByteArray THttpSocket::ReadAll() {
  return std::exchange(FIncoming, QByteArray());
}

int THttpSocket::BytesWaiting() const {
  int count = 0;
  return IsOpen() && ::ioctl(FDescriptor, FIONREAD, &count) == 0 ? count : 0;
}

void THttpSocket::OnReadable() {
  bool ended = false;
  for (int reads = 1;; ++reads) {
    const qint64 before = FIncoming.size();
    FIncoming.resize(before + kReadChunk);
    const ssize_t n = ::recv(FDescriptor, FIncoming.data() + before, size_t(kReadChunk), MSG_DONTWAIT);
    FIncoming.resize(before + std::max<ssize_t>(n, 0));
    if (n == kReadChunk && reads < kReadsPerWake)
      continue;
    if (n > 0)
      break; // the rest, if any, wakes the notifier again
    if (n < 0 && errno == EINTR)
      continue;
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  if (!FIncoming.isEmpty() && OnReadyRead)
    OnReadyRead();
  // The receiver may have closed the socket meanwhile; then it has been told.
  if (ended && IsOpen()) {
    Abort();
    if (OnDisconnected)
      OnDisconnected();
  }
}

qint64 THttpSocket::SendNow(const char* data, qint64 size, bool more) {
  qint64 sent = 0;
  while (sent < size) {
    const ssize_t n =
        ::send(FDescriptor, data + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      // The client is gone; its end shows on the reading side.
      FSendFailed = true;
      return -1;
    }
  }
  return sent;
}

bool THttpSocket::Write(const char* data, qint64 size, bool more) {
  if (!IsOpen() || FSendFailed || size <= 0)
    return size <= 0;
  // Straight to the socket while nothing waits in the queue; the rest goes through the queue.
  const qint64 sent = BytesToWrite() == 0 ? SendNow(data, size, more) : 0;
  if (sent < 0)
    return false;
  if (sent == size)
    return true;
  FOutgoing.append(data + sent, size - sent);
  UpdateWriteInterest();
  return false;
}

bool THttpSocket::Write(const QByteArray& bytes, bool more) {
  if (BytesToWrite() > 0 || !IsOpen() || FSendFailed || bytes.isEmpty())
    return Write(bytes.constData(), bytes.size(), more);
  const qint64 sent = SendNow(bytes.constData(), bytes.size(), more);
  if (sent < 0)
    return false;
  if (sent == bytes.size())
    return true;
  // The queue shares the bytes and starts where the socket stopped.
  FOutgoing = bytes;
  FOutgoingSent = sent;
  UpdateWriteInterest();
  return false;
}

void THttpSocket::SendQueued() {
  while (IsOpen() && !FSendFailed && BytesToWrite() > 0) {
    const ssize_t n = ::send(FDescriptor, FOutgoing.constData() + FOutgoingSent, size_t(BytesToWrite()),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0)
      FOutgoingSent += n;
    else if (n < 0 && errno == EINTR)
      continue;
    else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    else
      FSendFailed = true;
  }
  if (FSendFailed || BytesToWrite() == 0) {
    FOutgoing = QByteArray();
    FOutgoingSent = 0;
  } else if (FOutgoingSent > FOutgoing.size() / 2) {
    // Keeps the queue from growing by what already went while more is appended behind it.
    FOutgoing.remove(0, FOutgoingSent);
    FOutgoingSent = 0;
  }
}

void THttpSocket::Flush() {
  SendQueued();
  UpdateWriteInterest();
}

void THttpSocket::OnWritable() {
  const qint64 before = BytesToWrite();
  SendQueued();
  const bool progress = BytesToWrite() < before;
  const bool room = FWaitingForRoom && BytesToWrite() == 0;
  if (room)
    FWaitingForRoom = false;
  // The interest stays while the receiver runs: a sender that asks for room again costs no change of the set.
  if ((progress || room) && !FSendFailed && OnBytesWritten)
    OnBytesWritten();
  UpdateWriteInterest();
}

void THttpSocket::WaitForRoom() {
  FWaitingForRoom = true;
  UpdateWriteInterest();
}

void THttpSocket::UpdateWriteInterest() {
  const bool wanted = IsOpen() && !FSendFailed && (BytesToWrite() > 0 || FWaitingForRoom);
  if (wanted == FWriteInterest || !IsOpen()) {
    FWriteInterest = wanted;
    return;
  }
  FWriteInterest = wanted;
  FPoller->SetInterest(FDescriptor, true, wanted);
}

void THttpSocket::ShutDownSending() {
  if (IsOpen())
    ::shutdown(FDescriptor, SHUT_WR);
}

void THttpSocket::SetResetOnClose() {
  const linger reset{1, 0};
  if (IsOpen())
    ::setsockopt(FDescriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

void THttpSocket::Abort() {
  if (!IsOpen())
    return;
  // The poller lets go of the descriptor before it is closed and its number handed out again.
  FPoller->Remove(FDescriptor);
  ::close(FDescriptor);
  FDescriptor = -1;
  FOutgoing = QByteArray();
  FOutgoingSent = 0;
  FWaitingForRoom = false;
}

// ---- THttpListener ----

THttpListener::THttpListener(QObject* parent) : QObject(parent) {}

THttpListener::~THttpListener() {
  Close();
}

bool THttpListener::Listen(quint16 port) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // A port the editor's last server used is free again at once, not after the system's wait.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    FError = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return false;
  }
  FDescriptor = fd;
  FPort = ntohs(address.sin_port);
  FError.clear();
  FPaused = false;
  FResting = false;
  FNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &THttpListener::OnReadable);
  return true;
}

void THttpListener::Close() {
  if (FDescriptor < 0)
    return;
  // May run inside the notifier's own activation, so the notifier goes later.
  FNotifier->setEnabled(false);
  FNotifier->deleteLater();
  FNotifier = nullptr;
  ::close(FDescriptor);
  FDescriptor = -1;
  FPort = 0;
}

bool THttpListener::HasWaitingClient() const {
  pollfd waiting{FDescriptor, POLLIN, 0};
  return IsListening() && ::poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN) != 0;
}

void THttpListener::Resume() {
  FPaused = false;
  UpdateNotifier();
}

void THttpListener::UpdateNotifier() {
  if (FNotifier)
    FNotifier->setEnabled(!FPaused && !FResting);
}

void THttpListener::OnReadable() {
  for (int i = 0; i < kAcceptsPerWake && IsListening(); ++i) {
    if (CanAccept && !CanAccept()) {
      FPaused = true;
      return UpdateNotifier();
    }
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int client =
        ::accept4(FDescriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client >= 0) {
      const QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
      if (OnNewConnection)
        OnNewConnection(client, address);
      else
        ::close(client);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      // Out of descriptors: the waiting client would wake the listener at once, again and again.
      FResting = true;
      UpdateNotifier();
      QSocketNotifier* notifier = FNotifier;
      QTimer::singleShot(kAcceptRestMs, notifier, [this, notifier] {
        if (notifier != FNotifier)
          return;
        FResting = false;
        UpdateNotifier();
      });
    }
    return;
  }
}
