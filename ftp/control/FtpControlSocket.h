// One TCP connection of the FTP engine, plain or TLS, with an inactivity time-out and interruption.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include <openssl/ssl.h>
#include <sys/socket.h>

#include "ftp/control/FtpControlTypes.h"

// Interrupt bits a waiting socket call watches.
enum FtpInterrupt { ftpInterruptAbort = 1, ftpInterruptClose = 2 };

// How long one wait for the network may last and which interrupt bits end it early. Deadline, when set,
// also ends a stream that never pauses: every read checks it.
struct FtpWait {
  int TimeoutMs = 30000;
  const std::atomic<int>* Interrupt = nullptr;
  int Mask = ftpInterruptAbort | ftpInterruptClose;
  std::chrono::steady_clock::time_point Deadline{};

  // Raises for a set interrupt bit or a passed deadline.
  void Check() const;
};

// Raised by a wait that an interrupt ended; carries the bits that were set.
class EFtpInterrupted : public EFtpError {
public:
  explicit EFtpInterrupted(int bits)
      : EFtpError("Operation aborted by the user", 0, FtpUserCancelledHelpContext), FBits(bits) {}
  int Bits() const { return FBits; }

private:
  int FBits;
};

// Raised when the time-out passed without any traffic.
class EFtpTimeout : public EFtpError {
public:
  EFtpTimeout() : EFtpError("Connection timed out") {}
};

class FtpSocket {
public:
  FtpSocket() = default;
  ~FtpSocket();
  FtpSocket(const FtpSocket&) = delete;
  FtpSocket& operator=(const FtpSocket&) = delete;

  // Resolves host and connects to the first address that answers.
  void Connect(const std::string& host, int port, const FtpWait& wait);
  // Takes over an accepted connection.
  void Adopt(int fd);
  // TLS client handshake; session, when given, is offered for resumption; prepare, when given, sees the
  // new SSL before the handshake.
  void StartTls(SSL_CTX* context, const std::string& serverName, SSL_SESSION* session, const FtpWait& wait,
                const std::function<void(SSL*)>& prepare = {});

  // Some bytes, 0 at the end of the stream. Checks the wait first, so a server that never pauses cannot
  // outlast a cancel or the deadline.
  size_t ReadSome(char* buffer, size_t size, const FtpWait& wait);
  void WriteAll(const char* data, size_t size, const FtpWait& wait);
  void WriteAll(const std::string& data, const FtpWait& wait) { WriteAll(data.data(), data.size(), wait); }

  // Sends the TLS close_notify (and waits briefly for the peer's), then closes.
  void CloseGracefully(const FtpWait& wait);
  void Close();

  bool IsOpen() const { return FFd >= 0; }
  bool IsSecure() const { return FSsl != nullptr; }
  SSL* Ssl() const { return FSsl; }
  int Fd() const { return FFd; }
  std::string PeerAddress() const;
  std::string LocalAddress() const;
  bool IsIpv6() const;

private:
  // Waits until the socket is readable or writable; raises on time-out or interrupt.
  void WaitFor(bool forWrite, const FtpWait& wait) const;
  // Handles an SSL_ERROR_WANT_* by waiting; raises for every other error.
  void WaitForTls(int result, const FtpWait& wait, const char* action) const;

  int FFd = -1;
  SSL* FSsl = nullptr;
};

// Waits for the interrupt bits or the time-out on an arbitrary descriptor.
void FtpWaitForDescriptor(int fd, bool forWrite, const FtpWait& wait);

// An address's text form ("127.0.0.1", "::1"); an IPv4 address mapped into IPv6 is given as IPv4.
std::string FtpAddressText(const sockaddr_storage& address);

// The text of OpenSSL's most recent error, for messages.
std::string FtpTlsErrorText();
