// Non-blocking sockets driven in short poll slices, so a time-out or an interrupt is noticed promptly.
#include "ftp/control/FtpControlSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>

namespace {

// Each poll lasts at most this long, so an interrupt bit or a passed deadline is noticed within
// about 50 ms even while the overall time-out is much longer; FtpWaitForDescriptor checks both
// between slices.
constexpr int PollSliceMs = 50;

// The sockets stay non-blocking so that connect, read and write return at once and all waiting
// happens in the poll loop, where interrupts and time-outs are checked.
void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// OpenSSL's socket BIO writes with plain write(), so a peer that has closed the connection would end the whole
// program by SIGPIPE; this one differs only in sending with MSG_NOSIGNAL, as the plain branch does.
int SendWithoutSignal(BIO* bio, const char* data, int size) {
  // A zero-length write reports 0 without touching the socket.
  if (size <= 0) return 0;
  int fd = -1;
  // The descriptor is the one StartTls gave the BIO with BIO_set_fd.
  BIO_get_fd(bio, &fd);
  const ssize_t done = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
  // Setting the retry flag on EAGAIN is what makes SSL_write report SSL_ERROR_WANT_WRITE, which
  // WaitForTls turns into a poll for writability; any other failure leaves the flag clear and ends
  // as a hard error.
  BIO_clear_retry_flags(bio);
  if (done < 0 && BIO_sock_should_retry(-1)) BIO_set_retry_write(bio);
  return static_cast<int>(done);
}

// The method is built once per process by the thread-safe static initialiser, and the same pointer
// is returned on every call.
BIO_METHOD* SocketWithoutSignal() {
  static BIO_METHOD* const method = [] {
    const BIO_METHOD* socket = BIO_s_socket();
    BIO_METHOD* made =
        BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "socket without SIGPIPE");
    // A failed allocation caches null, and StartTls then raises "TLS setup failed".
    if (!made) return made;
    BIO_meth_set_write(made, &SendWithoutSignal);
    // Everything but write comes from the stock socket BIO, so reads, BIO_set_fd, BIO_get_fd and
    // destruction behave as for an ordinary socket BIO.
    BIO_meth_set_read(made, BIO_meth_get_read(socket));
    BIO_meth_set_puts(made, BIO_meth_get_puts(socket));
    BIO_meth_set_ctrl(made, BIO_meth_get_ctrl(socket));
    BIO_meth_set_create(made, BIO_meth_get_create(socket));
    BIO_meth_set_destroy(made, BIO_meth_get_destroy(socket));
    return made;
  }();
  return method;
}

} // namespace

std::string FtpAddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  else if (address.ss_family == AF_INET6) {
    const auto& a6 = reinterpret_cast<const sockaddr_in6&>(address);
    // In a v4-mapped address, bytes 12 to 15 hold the IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&a6.sin6_addr))
      inet_ntop(AF_INET, &a6.sin6_addr.s6_addr[12], text, sizeof text);
    else
      inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
  }
  return text;
}

// Takes only the oldest queued error and discards the rest, so the next TLS call starts with an
// empty queue.
std::string FtpTlsErrorText() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "TLS error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

void FtpWait::Check() const {
  if (Interrupt) {
    const int bits = Interrupt->load() & Mask;
    if (bits) throw EFtpInterrupted(bits);
  }
  // A default time_point means no deadline; only a set one is compared with now.
  if (Deadline != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= Deadline)
    throw EFtpTimeout();
}

// The limit is TimeoutMs from this call, cut to Deadline when that comes sooner: a 30000 ms
// time-out with a Deadline 5 s away gives up after 5 s. Each round checks interrupts, then polls
// one slice.
void FtpWaitForDescriptor(int fd, bool forWrite, const FtpWait& wait) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.TimeoutMs);
  if (wait.Deadline != std::chrono::steady_clock::time_point{}) deadline = std::min(deadline, wait.Deadline);
  for (;;) {
    wait.Check();
    pollfd item{fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    const int ready = poll(&item, 1, PollSliceMs);
    // Any readiness returns, POLLERR and POLLHUP included; the read, write or SO_ERROR check that
    // follows reports the real failure.
    if (ready > 0) return;
    // A slice that timed out or was cut by EINTR simply starts another round until the deadline.
    if (ready < 0 && errno != EINTR) throw EFtpError(std::string("Network error: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) throw EFtpTimeout();
  }
}

FtpSocket::~FtpSocket() { Close(); }

// Tries the resolved addresses in order and keeps the first whose connect completes; lastError
// holds only the latest failure, for the message.
void FtpSocket::Connect(const std::string& host, int port, const FtpWait& wait) {
  // Any previous connection and its TLS are dropped first.
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) throw EFtpError("Host not found: " + host + " (" + gai_strerror(status) + ")");
  std::string lastError = "Unable to connect to " + host;
  for (addrinfo* item = found; item; item = item->ai_next) {
    const int fd = socket(item->ai_family, item->ai_socktype | SOCK_CLOEXEC, item->ai_protocol);
    if (fd < 0) continue;
    SetNonBlocking(fd);
    // A non-blocking connect normally fails with EINPROGRESS; completion is then awaited as
    // writability.
    if (connect(fd, item->ai_addr, item->ai_addrlen) != 0 && errno != EINPROGRESS) {
      lastError = "Unable to connect to " + host + ": " + std::strerror(errno);
      ::close(fd);
      continue;
    }
    // A time-out or interrupt on one address ends the whole attempt instead of moving to the next;
    // the half-open socket and the address list are released before rethrowing.
    try {
      FtpWaitForDescriptor(fd, true, wait);
    } catch (...) {
      ::close(fd);
      freeaddrinfo(found);
      throw;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Writability alone is not success: SO_ERROR holds the asynchronous connect's result, such as
    // ECONNREFUSED, and a failure moves on to the next address.
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
      lastError = "Unable to connect to " + host + ": " + std::strerror(error);
      ::close(fd);
      continue;
    }
    const int one = 1;
    // Nagle is switched off so that short command lines leave at once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    FFd = fd;
    break;
  }
  freeaddrinfo(found);
  // FFd stays -1 when every address failed, and then the last recorded error is raised.
  if (FFd < 0) throw EFtpError(lastError);
}

// The connection now belongs to this object and is closed by Close or the destructor.
void FtpSocket::Adopt(int fd) {
  Close();
  SetNonBlocking(fd);
  FFd = fd;
}

void FtpSocket::WaitFor(bool forWrite, const FtpWait& wait) const { FtpWaitForDescriptor(FFd, forWrite, wait); }

// result is the return value of the SSL call just made, which SSL_get_error needs to classify it.
void FtpSocket::WaitForTls(int result, const FtpWait& wait, const char* action) const {
  const int error = SSL_get_error(FSsl, result);
  if (error == SSL_ERROR_WANT_READ) return WaitFor(false, wait);
  if (error == SSL_ERROR_WANT_WRITE) return WaitFor(true, wait);
  // SYSCALL with an empty error queue means the TCP connection ended without a TLS alert, reported
  // as a close by the server.
  if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
    throw EFtpError(std::string("Connection closed by the server during TLS ") + action);
  throw EFtpError(std::string("TLS ") + action + " failed: " + FtpTlsErrorText());
}

void FtpSocket::StartTls(SSL_CTX* context, const std::string& serverName, SSL_SESSION* session,
                         const FtpWait& wait, const std::function<void(SSL*)>& prepare) {
  // Clears stale errors so that SSL_get_error and FtpTlsErrorText see only this handshake's.
  ERR_clear_error();
  FSsl = SSL_new(context);
  if (!FSsl) throw EFtpError("TLS setup failed: " + FtpTlsErrorText());
  BIO_METHOD* method = SocketWithoutSignal();
  BIO* bio = method ? BIO_new(method) : nullptr;
  if (!bio) throw EFtpError("TLS setup failed: " + FtpTlsErrorText());
  // BIO_NOCLOSE leaves the descriptor to Close, which closes it after SSL_free.
  BIO_set_fd(bio, FFd, BIO_NOCLOSE);
  // One BIO serves both directions, and the SSL takes ownership of it, so SSL_free releases it.
  SSL_set_bio(FSsl, bio, bio);
  in6_addr ignored6;
  in_addr ignored4;
  // Server names go out as SNI; literal addresses may not.
  if (!serverName.empty() && inet_pton(AF_INET, serverName.c_str(), &ignored4) != 1 &&
      inet_pton(AF_INET6, serverName.c_str(), &ignored6) != 1)
    SSL_set_tlsext_host_name(FSsl, serverName.c_str());
  // SSL_set_session keeps its own reference, so the caller may free the session afterwards, as
  // StartData does.
  if (session) SSL_set_session(FSsl, session);
  if (prepare) prepare(FSsl);
  // Repeats SSL_connect until it succeeds; each WANT_READ or WANT_WRITE polls once, and every
  // other error raises from WaitForTls.
  for (;;) {
    const int result = SSL_connect(FSsl);
    if (result == 1) return;
    WaitForTls(result, wait, "handshake");
  }
}

// Returns 0 only at the end of the stream: a plain recv of 0, or SSL_ERROR_ZERO_RETURN under TLS.
size_t FtpSocket::ReadSome(char* buffer, size_t size, const FtpWait& wait) {
  for (;;) {
    // Checking before every read lets a stream that never has to wait still notice a cancel or a
    // passed Deadline between chunks.
    wait.Check();
    if (FSsl) {
      size_t done = 0;
      ERR_clear_error();
      const int result = SSL_read_ex(FSsl, buffer, size, &done);
      if (result == 1) return done;
      // With SSL_OP_IGNORE_UNEXPECTED_EOF set on the context, a TCP close without close_notify
      // also ends here as a normal end of stream.
      if (SSL_get_error(FSsl, result) == SSL_ERROR_ZERO_RETURN) return 0;
      WaitForTls(result, wait, "read");
    } else {
      const ssize_t done = ::recv(FFd, buffer, size, 0);
      if (done >= 0) return static_cast<size_t>(done);
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        WaitFor(false, wait);
      else
        throw EFtpError(std::string("Network error: ") + std::strerror(errno));
    }
  }
}

// Loops until every byte is out, moving the offset by each partial write. Unlike ReadSome, the
// wait is checked only when the socket is full, inside the poll loop.
void FtpSocket::WriteAll(const char* data, size_t size, const FtpWait& wait) {
  size_t written = 0;
  while (written < size) {
    if (FSsl) {
      size_t done = 0;
      ERR_clear_error();
      const int result = SSL_write_ex(FSsl, data + written, size - written, &done);
      if (result == 1)
        written += done;
      else
        WaitForTls(result, wait, "write");
    } else {
      // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of SIGPIPE.
      const ssize_t done = ::send(FFd, data + written, size - written, MSG_NOSIGNAL);
      if (done >= 0)
        written += static_cast<size_t>(done);
      else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        WaitFor(true, wait);
      else
        throw EFtpError(std::string("Network error: ") + std::strerror(errno));
    }
  }
}

void FtpSocket::CloseGracefully(const FtpWait& wait) {
  if (FSsl && FFd >= 0) {
    FtpWait shortWait = wait;
    // Caps the shutdown wait at 3 s: a 30000 ms time-out gives 3000, a 1000 ms one stays 1000.
    shortWait.TimeoutMs = std::min(wait.TimeoutMs, 3000);
    // Servers treat a data connection closed without close_notify as a failed transfer.
    try {
      // At most four rounds: 0 means our close_notify went out and the next call reads the peer's,
      // 1 means both are done.
      for (int round = 0; round < 4; ++round) {
        ERR_clear_error();
        const int result = SSL_shutdown(FSsl);
        if (result == 1) break;
        if (result == 0) continue; // ours is sent; call again to read the peer's
        const int error = SSL_get_error(FSsl, result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
          WaitForTls(result, shortWait, "shutdown");
        else
          break;
      }
    } catch (const EFtpInterrupted&) {
      // An interrupt is rethrown so a cancel is not lost; every other TLS error here is swallowed.
      throw;
    } catch (const EFtpError&) {
      // The peer may close without answering; the transfer's reply decides success.
    }
  }
  // Reached on every path but an interrupt.
  Close();
}

// The SSL is freed before the descriptor is closed, because its BIO was set with BIO_NOCLOSE; both
// fields are reset, so a second call does nothing.
void FtpSocket::Close() {
  if (FSsl) {
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
}

// Empty when not connected or when getpeername fails.
std::string FtpSocket::PeerAddress() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (FFd < 0 || getpeername(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  return FtpAddressText(address);
}

std::string FtpSocket::LocalAddress() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (FFd < 0 || getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  return FtpAddressText(address);
}

// True only for a real IPv6 local address; a v4-mapped one counts as IPv4, as FtpAddressText
// prints it. PrepareData uses it to choose the listening family and EPRT's protocol number.
bool FtpSocket::IsIpv6() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (FFd < 0 || getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  if (address.ss_family != AF_INET6) return false;
  return !IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}
