// Raw HTTP exchanges over POSIX sockets, done on a worker thread so the server's loop keeps running.
#include "tests/run/HttpTestClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <future>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both sides must be IPv4; the port and address are compared as stored, in network byte order.
bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_family == AF_INET && b.sin_family == AF_INET && a.sin_port == b.sin_port &&
         a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The server's end of a loopback connection when the server runs in this process; -1 until it has accepted.
int ServerEndOf(int clientFd) {
  // Looks for the socket in this process whose local address is the client's peer and whose remote
  // address is the client's own; callers repeat the call while the event loop runs, because until
  // the server accepts, no such descriptor exists.
  sockaddr_in mine{}, peer{};
  socklen_t length = sizeof mine;
  if (::getsockname(clientFd, reinterpret_cast<sockaddr*>(&mine), &length) != 0)
    return -1;
  length = sizeof peer;
  if (::getpeername(clientFd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return -1;
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder)
    return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    // The "." and ".." entries parse to 0 and are skipped by the check below, as is the
    // directory's own descriptor.
    const int fd = std::atoi(entry->d_name);
    if (fd <= 0 || fd == clientFd || fd == ::dirfd(folder))
      continue;
    sockaddr_in local{}, remote{};
    socklen_t size = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
      continue;
    size = sizeof remote;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &size) != 0)
      continue;
    if (SameEndpoint(local, peer) && SameEndpoint(remote, mine)) {
      found = fd;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

int QueuedBytes(int fd, unsigned long request) {
  int count = 0;
  // A failed query reads as 0, so it counts as an empty queue.
  return ::ioctl(fd, request, &count) == 0 ? count : 0;
}

} // namespace

void RunBesideEventLoop(const std::function<void()>& fn) {
  // The event loop keeps turning here so a server on this thread can answer; otherwise fn's
  // blocking socket calls would wait on a server that never runs.
  auto done = std::async(std::launch::async, fn);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // Checked every millisecond, without waiting, so the loop quits soon after fn returns.
    if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      loop.quit();
  });
  poll.start(1);
  loop.exec();
  // Rethrows here anything fn threw.
  done.get();
}

// On success the caller owns the blocking socket and must close it.
int ConnectLoopback(quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WaitForServerClose(int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    // The time left is recomputed each round, so the whole wait stays within timeoutMs. For
    // example, with 100 ms and data arriving at 40 ms, the next poll gets about 60 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0)
      return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Data is read and discarded; end of stream or a receive error both count as closed.
    if (n <= 0)
      return true;
  }
}

TRawReply RawExchangeBlocking(quint16 port, const std::string& request) {
  TRawReply reply;
  const int fd = ConnectLoopback(port);
  if (fd < 0)
    return reply;
  std::size_t sent = 0;
  while (sent < request.size()) {
    // Handles partial sends; with MSG_NOSIGNAL a vanished peer gives an error instead of SIGPIPE.
    // A failed send stops sending, but the reply is still read.
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      break;
    sent += std::size_t(n);
  }
  // One 5 s deadline covers all the reading, not each receive.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
      break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // An error such as a reset is recorded as Closed, just like end of stream.
    if (n <= 0) {
      reply.Closed = true;
      break;
    }
    reply.Bytes.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return reply;
}

TRawReply RawExchange(quint16 port, const std::string& request) {
  TRawReply reply;
  // Capturing by reference is sound because the call returns only once the lambda has.
  RunBesideEventLoop([&] { reply = RawExchangeBlocking(port, request); });
  return reply;
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // done is tested before each 5 ms slice, so a time-out can overshoot by one slice, and a true
  // result needs no slice at all.
  while (!done()) {
    if (clock.elapsed() > timeoutMs)
      return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

TRawReply ExchangeInPieces(quint16 port, const std::vector<std::string>& pieces) {
  TRawReply reply;
  const int fd = ConnectLoopback(port);
  if (fd < 0)
    return reply;
  int server = -1;
  // The server must accept first, which needs this thread's event loop; its descriptor is then
  // used to watch what it has read.
  bool ok = ProcessEventsUntil([&] { return (server = ServerEndOf(fd)) >= 0; }, 5000);
  // After the first failure no further piece is sent, but whatever arrived is still read below.
  for (std::size_t i = 0; ok && i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    for (std::size_t sent = 0; sent < piece.size();) {
      const ssize_t n = ::send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        ok = false;
        break;
      }
      sent += std::size_t(n);
    }
    // Delivered to the server's socket, then taken from it by the server.
    ok = ok && ProcessEventsUntil([&] { return QueuedBytes(fd, SIOCOUTQ) == 0 && QueuedBytes(server, FIONREAD) == 0; },
                                  5000);
  }
  char buffer[65536];
  ProcessEventsUntil(
      [&] {
        for (;;) {
          // Drains whatever is queued without blocking. EAGAIN ends this check as false, so the
          // loop turns again and the server gets to write.
          const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (n > 0) {
            reply.Bytes.append(buffer, std::size_t(n));
            continue;
          }
          // errno is read right after the failing receive; only end of stream sets Closed.
          reply.Closed = n == 0;
          return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
      },
      5000);
  ::close(fd);
  return reply;
}
