// Data connections of the FTP engine: passive and active set-up, TLS with the control session, listings,
// retrievals and stores with progress and abort.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ftp/control/FtpControlProxy.h"
#include "ftp/control/FtpControlSession.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"

namespace {

// Size of each network read and each file chunk.
constexpr size_t TransferChunk = 64 * 1024;
// Limit on a listing held in memory; passing it fails the listing as a local error and aborts it.
constexpr size_t MaxListingBytes = 64 * 1024 * 1024;
// At most ten progress events a second from the transfer loops; the final count is reported after
// each loop regardless.
constexpr auto ProgressInterval = std::chrono::milliseconds(100);

// FLast starts at the zero time point, so the first Due is true; after that at most one true per
// interval.
class ProgressThrottle {
public:
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < ProgressInterval) return false;
    FLast = now;
    return true;
  }

private:
  std::chrono::steady_clock::time_point FLast{};
};

} // namespace

// Either a connected socket (passive), or a listening descriptor waiting for the server (active)
// together with the address the server must connect from.
struct FtpSession::DataChannel {
  FtpSocket Socket;
  int ListenFd = -1;
  std::string ExpectedPeer;
  bool Empty = false; // the server answered at once, without a data stream
  // Closes the listening port when the transfer failed before StartData accepted on it.
  ~DataChannel() {
    if (ListenFd >= 0) ::close(ListenFd);
  }
};

// TYPE goes out only when the type changes, and FCurrentType starts at -1, which forces it the
// first time. 1 sends "TYPE I", any other value "TYPE A".
void FtpSession::SetTransferType(int type) {
  if (FCurrentType == type) return;
  Expect(ftpType, type == 1 ? "TYPE I" : "TYPE A", 2);
  FCurrentType = type;
}

std::unique_ptr<FtpSession::DataChannel> FtpSession::PrepareData() {
  auto data = std::make_unique<DataChannel>();
  const FtpWait wait = Wait();
  // Only proxy types up to ftpProxySocks5 count as SOCKS here, and they force passive mode,
  // because the data connection is relayed by the proxy.
  const bool socks = !Settings.ProxyHost.empty() && Settings.ProxyType <= ftpProxySocks5;
  if (Settings.Passive || socks) {
    int port = -1;
    // EPSV is tried until its first refusal or unusable answer; FEpsvRefused then sends later
    // transfers straight to PASV.
    if (!FEpsvRefused) {
      const FtpReply reply = Command(ftpPasv, "EPSV");
      if (reply.Code == 229) port = ParseExtendedPassivePort(reply.LastLine);
      if (port <= 0) FEpsvRefused = true;
    }
    if (port <= 0) {
      const FtpReply reply = Expect(ftpPasv, "PASV", 2);
      port = ParsePassivePort(reply.LastLine);
      if (port <= 0) throw EFtpError("The server sent an invalid passive reply: " + reply.LastLine);
    }
    // Through SOCKS the proxy is asked to reach the server by its given name and the announced
    // port; only the port is taken from the reply.
    if (socks) {
      data->Socket.Connect(Settings.ProxyHost, Settings.ProxyPort, wait);
      if (Settings.ProxyType == ftpProxySocks4)
        Socks4Connect(data->Socket, FTargetHost, port, Settings.ProxyUsername, wait);
      else
        Socks5Connect(data->Socket, FTargetHost, port, Settings.ProxyUsername, Settings.ProxyPassword, wait);
    } else {
      // A direct passive connection goes to the control connection's peer address with the reply's
      // port.
      data->Socket.Connect(FControl.PeerAddress(), port, wait);
    }
    return data;
  }

  // Active mode listens on the control connection's local address, with port 0 in the zeroed
  // address so the kernel picks one.
  const bool ipv6 = FControl.IsIpv6();
  const std::string localAddress = FControl.LocalAddress();
  data->ListenFd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (data->ListenFd < 0) throw EFtpError(std::string("Unable to open a data port: ") + std::strerror(errno));
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto& a6 = reinterpret_cast<sockaddr_in6&>(address);
    a6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, localAddress.c_str(), &a6.sin6_addr);
    length = sizeof a6;
  } else {
    auto& a4 = reinterpret_cast<sockaddr_in&>(address);
    a4.sin_family = AF_INET;
    inet_pton(AF_INET, localAddress.c_str(), &a4.sin_addr);
    length = sizeof a4;
  }
  // getsockname after bind reads back the port the kernel chose.
  if (bind(data->ListenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(data->ListenFd, 1) != 0 ||
      getsockname(data->ListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw EFtpError(std::string("Unable to open a data port: ") + std::strerror(errno));
  const int port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                              : reinterpret_cast<sockaddr_in&>(address).sin_port);
  // EPRT is tried first. For IPv4 a refusal falls back to PORT and FEprtRefused keeps later
  // transfers on PORT; for IPv6 a refusal fails, as PORT carries only four address bytes.
  bool announced = false;
  if (!FEprtRefused) {
    const FtpReply reply =
        Command(ftpPort, "EPRT |" + std::string(ipv6 ? "2" : "1") + "|" + localAddress + "|" + std::to_string(port) + "|");
    announced = reply.Code / 100 == 2;
    if (!announced) {
      if (ipv6) Fail(reply);
      FEprtRefused = true;
    }
  }
  if (!announced) {
    std::string numbers = localAddress;
    std::replace(numbers.begin(), numbers.end(), '.', ',');
    Expect(ftpPort, "PORT " + numbers + "," + std::to_string(port / 256) + "," + std::to_string(port % 256), 2);
  }
  // StartData accepts only a connection from the control connection's peer.
  data->ExpectedPeer = FControl.PeerAddress();
  return data;
}

// A 2xx straight away means the server finished without a data stream (Empty); a 1xx goes on, and
// any other code fails.
void FtpSession::StartData(DataChannel& data, const std::string& line, FtpReply& preliminary) {
  const FtpWait wait = Wait();
  SendLine(line, wait);
  preliminary = ReadReply(wait);
  if (preliminary.Code / 100 == 2) {
    data.Empty = true;
    return;
  }
  if (preliminary.Code / 100 != 1) Fail(preliminary);

  if (data.ListenFd >= 0) {
    // Only the server may connect to the data port.
    for (;;) {
      // Each call gets the full time-out afresh, so a rejected connection from another address
      // starts the wait again.
      FtpWaitForDescriptor(data.ListenFd, false, wait);
      sockaddr_storage peer{};
      socklen_t length = sizeof peer;
      const int fd = accept4(data.ListenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
      // A failed accept, such as one already reset, just waits again.
      if (fd < 0) continue;
      // The address accept gives, not the socket's peer name: a connection the server already reset has
      // none, and its failure is to be read from it, not waited past.
      if (FtpAddressText(peer) == data.ExpectedPeer) {
        data.Socket.Adopt(fd);
        break;
      }
      ::close(fd);
    }
    ::close(data.ListenFd);
    // -1 keeps the destructor from closing the listening descriptor a second time.
    data.ListenFd = -1;
  }

  // Under PROT P the data connection offers a copy of the control session for resumption; no
  // findings are attached, so its chain is not recorded. The copy is freed on every path.
  if (FDataProtected && FTls) {
    SSL_SESSION* session = FTls->TakeControlSession();
    try {
      data.Socket.StartTls(FTls->Get(), FTargetHost, session, wait);
    } catch (const EFtpInterrupted&) {
      if (session) SSL_SESSION_free(session);
      throw;
    } catch (const EFtpError&) {
      if (session) SSL_SESSION_free(session);
      // A failed handshake is handled like a cut data connection: a control reply, when one comes,
      // becomes the error.
      FailCutDataConnection(data);
    }
    if (session) SSL_SESSION_free(session);
  }
}

// The data socket closes, with close_notify under TLS, before the final reply is read; for a store
// this close is how the server learns the upload ended. The reply's code decides success.
void FtpSession::FinishTransfer(DataChannel& data, int code, int64_t count, int64_t size) {
  const FtpWait wait = Wait();
  data.Socket.CloseGracefully(wait);
  const FtpReply reply = ReadReply(wait);
  // Progress sees the reply text even for a failure, which Fail then raises.
  if (FEvents.Progress) FEvents.Progress(code, ftpEnded, reply.Text, count, size);
  if (reply.Code / 100 != 2) Fail(reply);
}

// Only valid inside a catch block: the current exception is the data error, rethrown when no reply
// arrives within at most 5 s.
void FtpSession::FailCutDataConnection(DataChannel& data) {
  const std::exception_ptr cut = std::current_exception();
  data.Socket.Close();
  FtpReply reply;
  try {
    FtpWait shortWait = Wait();
    shortWait.TimeoutMs = std::min(shortWait.TimeoutMs, 5000);
    reply = ReadReply(shortWait);
  } catch (const EFtpError&) {
    std::rethrow_exception(cut);
  }
  // A 4xx or 5xx is raised as the server's reply; any lower code still means the cut transfer
  // failed, raised with FtpCutTransferCode.
  if (reply.Code >= 400) Fail(reply);
  throw EFtpError("The data connection was cut; the server said: " + FtpReplyMessage(reply), FtpCutTransferCode);
}

void FtpSession::AbortTransfer(DataChannel& data) {
  data.Socket.Close();
  // The abort bit is cleared so it does not end the ABOR exchange itself; only a close request can
  // still interrupt it.
  FInterrupt.fetch_and(~ftpInterruptAbort);
  FtpWait wait = Wait(ftpInterruptClose);
  // Each of the ABOR exchange's waits lasts at most 10 s.
  wait.TimeoutMs = std::min(wait.TimeoutMs, 10000);
  SendLine("ABOR", wait);
  FtpReply reply = ReadReply(wait);
  if (FEvents.Progress) FEvents.Progress(ftpAbor, ftpEnded, reply.Text, 0, 0);
  // A 4xx is the transfer's end and the ABOR's own answer follows; after a 2xx a late one may follow.
  if (reply.Code / 100 != 2) {
    reply = ReadReply(wait);
    if (FEvents.Progress) FEvents.Progress(ftpAbor, ftpEnded, reply.Text, 0, 0);
  }
  // One last read of 500 ms collects a trailing reply so it is not taken for the next command's
  // answer; a time-out here is expected.
  wait.TimeoutMs = 500;
  try {
    reply = ReadReply(wait);
    if (FEvents.Progress) FEvents.Progress(ftpAbor, ftpEnded, reply.Text, 0, 0);
  } catch (const EFtpTimeout&) {
  }
}

// Returns the number of bytes handed to sink.
int64_t FtpSession::ReceiveData(DataChannel& data, int code, int64_t size,
                                const std::function<void(const char*, size_t)>& sink) {
  int64_t count = 0;
  // Without a data stream no final reply is read, since the 2xx from StartData already was the
  // final answer.
  if (data.Empty) {
    if (FEvents.Progress) FEvents.Progress(code, ftpEnded, std::string(), 0, size);
    return 0;
  }
  const FtpWait wait = Wait();
  std::vector<char> buffer(TransferChunk);
  ProgressThrottle throttle;
  try {
    for (;;) {
      const size_t got = data.Socket.ReadSome(buffer.data(), buffer.size(), wait);
      // 0 is the end of the stream, the normal end of the data.
      if (got == 0) break;
      sink(buffer.data(), got);
      count += static_cast<int64_t>(got);
      if (FEvents.Progress && throttle.Due()) FEvents.Progress(code, ftpMoved, std::string(), count, size);
    }
  } catch (const EFtpInterrupted& interrupted) {
    // A close request is rethrown as it is; an abort only stops this transfer and reads the server
    // back into step.
    if (interrupted.Bits() & ftpInterruptClose) throw;
    AbortTransfer(data);
    throw EFtpError("Transfer aborted", 0, FtpUserCancelledHelpContext);
  } catch (const EFtpLocalFileError&) {
    AbortTransfer(data);
    throw;
  } catch (const EFtpError&) {
    // Any other error on the data socket is a cut connection.
    FailCutDataConnection(data);
  }
  // Sent unthrottled so the final count is always reported.
  if (FEvents.Progress) FEvents.Progress(code, ftpMoved, std::string(), count, size);
  FinishTransfer(data, code, count, size);
  return count;
}

std::string FtpSession::List(const std::string& path) {
  FtpCheckArgument(path);
  std::string text;
  Guarded([&] {
    SetTransferType(Settings.TransferType);
    auto data = PrepareData();
    FtpReply preliminary;
    // An empty path sends a bare LIST, which lists the current directory.
    StartData(*data, path.empty() ? "LIST" : "LIST " + path, preliminary);
    if (FEvents.Progress) FEvents.Progress(ftpList, ftpStarted, preliminary.Text, 0, 0);
    ReceiveData(*data, ftpList, 0, [&](const char* bytes, size_t size) {
      // Checked before appending, so text never exceeds the limit: a listing 10 bytes short of it
      // fails on the next full 64 KiB chunk.
      if (text.size() + size > MaxListingBytes) throw EFtpLocalFileError("The listing is too large");
      text.append(bytes, size);
    });
  });
  return text;
}

void FtpSession::Retrieve(const std::string& remotePath, const std::string& localFile) {
  FtpCheckArgument(remotePath);
  const bool ascii = Settings.TransferType == 0;
  // Saved as the editor saves its files, so the target is replaced only when the whole file arrived.
  auto download = [&](const TSafeFileWrite& saveBytes) {
    // Platform write errors become EFtpLocalFileError so ReceiveData aborts the transfer instead
    // of treating it as a cut connection.
    auto write = [&](const char* bytes, size_t size) {
      try {
        saveBytes(std::string_view(bytes, size));
      } catch (const EPlatformError& error) {
        throw EFtpLocalFileError(error.what());
      }
    };
    // Carries a CR at the end of one chunk into the next, as a CR LF pair may be split between
    // reads.
    bool pendingCr = false;
    // announced stays -1 when the preliminary reply states no size.
    int64_t announced = -1, received = 0;
    Guarded([&] {
      SetTransferType(Settings.TransferType);
      auto data = PrepareData();
      FtpReply preliminary;
      StartData(*data, "RETR " + remotePath, preliminary);
      announced = ParseAnnouncedSize(preliminary.Text);
      // An unknown size is reported to progress as 0.
      const int64_t size = std::max<int64_t>(announced, 0);
      if (FEvents.Progress) FEvents.Progress(ftpRetr, ftpStarted, preliminary.Text, 0, size);
      received = ReceiveData(*data, ftpRetr, size, [&](const char* bytes, size_t count) {
        if (!ascii) return write(bytes, count);
        // Text mode: the network's CR LF line ends become this system's LF.
        std::string converted;
        converted.reserve(count + 1);
        for (size_t i = 0; i < count; ++i) {
          if (pendingCr) {
            // A pending CR not followed by LF is kept: chunks "a\r" and "\nb" write "a" and then
            // "\nb", while "a\rb" writes "a\rb".
            if (bytes[i] != '\n') converted += '\r';
            pendingCr = false;
          }
          if (bytes[i] == '\r')
            pendingCr = true;
          else
            converted += bytes[i];
        }
        write(converted.data(), converted.size());
      });
      // A CR at the very end has no LF after it and is written as it is.
      if (pendingCr) write("\r", 1);
    });
    // A server may report success for a transfer its data connection cut short. Text mode changes line
    // ends on the way, so only a binary count can be held against the announced size.
    if (!ascii && announced >= 0 && received != announced)
      throw EFtpError("The download of " + remotePath + " is incomplete: " + std::to_string(received) + " of " +
                      std::to_string(announced) + " bytes arrived");
  };
  try {
    // Platform errors outside the writes also become local-file errors.
    StreamFileAtomically(localFile, download);
  } catch (const EPlatformError& error) {
    throw EFtpLocalFileError(error.what());
  }
}

void FtpSession::Store(const std::string& remotePath, const std::string& localFile) {
  FtpCheckArgument(remotePath);
  // The local file is opened before any network step, so a missing file fails without touching the
  // connection.
  FILE* file = std::fopen(localFile.c_str(), "rb");
  if (!file) throw EFtpLocalFileError("Unable to open the file " + localFile + ": " + std::strerror(errno));
  struct stat info {};
  fstat(fileno(file), &info);
  // Used only for progress; in text mode more bytes go out than this, while count stays in file
  // bytes.
  const int64_t size = info.st_size;
  const bool ascii = Settings.TransferType == 0;
  try {
    Guarded([&] {
      SetTransferType(Settings.TransferType);
      auto data = PrepareData();
      FtpReply preliminary;
      StartData(*data, "STOR " + remotePath, preliminary);
      if (FEvents.Progress) FEvents.Progress(ftpStor, ftpStarted, preliminary.Text, 0, size);
      // An immediate 2xx with no data connection is a failure for a store, raised with the
      // server's reply.
      if (data->Empty) Fail(preliminary);
      const FtpWait wait = Wait();
      std::vector<char> buffer(TransferChunk);
      std::string converted;
      // Kept across chunks, so an LF that begins a chunk after a CR that ended the last one gets
      // no extra CR: "a\nb\r\n" goes out as "a\r\nb\r\n".
      char previous = '\0';
      int64_t count = 0;
      ProgressThrottle throttle;
      try {
        for (;;) {
          const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
          if (got == 0) {
            // fread returning 0 ends the loop; ferror tells a read failure from the end of the
            // file.
            if (std::ferror(file)) throw EFtpLocalFileError("Unable to read the file " + localFile);
            break;
          }
          if (ascii) {
            // Text mode: bare LF line ends go out as CR LF.
            converted.clear();
            for (size_t i = 0; i < got; ++i) {
              if (buffer[i] == '\n' && previous != '\r') converted += '\r';
              converted += buffer[i];
              previous = buffer[i];
            }
            data->Socket.WriteAll(converted, wait);
          } else {
            data->Socket.WriteAll(buffer.data(), got, wait);
          }
          // Counts file bytes, not the converted bytes sent.
          count += static_cast<int64_t>(got);
          if (FEvents.Progress && throttle.Due()) FEvents.Progress(ftpStor, ftpMoved, std::string(), count, size);
        }
      } catch (const EFtpInterrupted& interrupted) {
        if (interrupted.Bits() & ftpInterruptClose) throw;
        AbortTransfer(*data);
        throw EFtpError("Transfer aborted", 0, FtpUserCancelledHelpContext);
      } catch (const EFtpLocalFileError&) {
        AbortTransfer(*data);
        throw;
      } catch (const EFtpError&) {
        FailCutDataConnection(*data);
      }
      if (FEvents.Progress) FEvents.Progress(ftpStor, ftpMoved, std::string(), count, size);
      FinishTransfer(*data, ftpStor, count, size);
    });
  } catch (...) {
    // The file is closed on every failure before rethrowing, and at 1172 on success.
    std::fclose(file);
    throw;
  }
  std::fclose(file);
}
