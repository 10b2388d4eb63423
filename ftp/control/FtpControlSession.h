// The FTP protocol engine: one control connection, its data connections, proxies and TLS. Blocking; the
// facade runs it on a worker thread and only Interrupt may be called from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ftp/control/FtpControlSocket.h"
#include "ftp/control/FtpReply.h"
#include "ftp/control/FtpControlTls.h"
#include "ftp/control/FtpControlTypes.h"

// A local file could not be read or written; the connection is unaffected.
class EFtpLocalFileError : public EFtpError {
public:
  using EFtpError::EFtpError;
};

struct FtpSessionSettings {
  int TimeOutMs = 30000;
  bool Passive = false;
  int ProxyType = ftpProxySocks4;
  std::string ProxyHost; // empty: no proxy
  int ProxyPort = 21;
  std::string ProxyUsername;
  std::string ProxyPassword;
  int Authentication = ftpAuthNone;
  int TransferType = 1; // 1 binary, 0 ASCII
};

// Called on the engine's thread.
struct FtpSessionEvents {
  std::function<void(int command, int status, const std::string& reply, int64_t count, int64_t size)> Progress;
  std::function<void(int state)> StateChanged;
  // Returns whether the server's certificate is accepted; valid is what verification concluded.
  std::function<bool(const TFtpRemoteCertificate& certificate, const FtpCertificateFindings& findings,
                     bool valid)>
      Authenticate;
  // The server asked for a client certificate and none is set: returns the one to present, or none.
  std::function<TFtpClientCertificate()> ClientCertificate;
};

// Raises when text would carry a second command to the server (a line break).
void FtpCheckArgument(const std::string& text);

class FtpSession {
public:
  explicit FtpSession(FtpSessionEvents events);
  ~FtpSession();

  FtpSessionSettings Settings;
  TFtpClientCertificate Certificate;

  void Login(const std::string& host, const std::string& user, const std::string& password,
             const std::string& account, int port);
  void Logout();
  // Drops the connection without a word to the server.
  void Disconnect();

  void ChangeDirectory(const std::string& path);
  void ChangeToParent();
  void DeleteFile(const std::string& name);
  void MakeDirectory(const std::string& name);
  void RemoveDirectory(const std::string& name);
  void Rename(const std::string& from, const std::string& to);
  // The raw listing bytes.
  std::string List(const std::string& path);
  // Saved as the editor saves its files (SafeFile): a new file gets 0666 less the umask, an existing one
  // keeps its mode, a symlink is followed, and the target is replaced only when the whole file arrived.
  void Retrieve(const std::string& remotePath, const std::string& localFile);
  void Store(const std::string& remotePath, const std::string& localFile);

  // Any thread: ftpInterruptAbort stops a transfer (the connection stays), ftpInterruptClose drops it.
  void Interrupt(int bits) { FInterrupt.fetch_or(bits); }

  int State() const { return FState.load(); }
  const std::string& Directory() const { return FDirectory; }
  bool Utf8() const { return FUtf8; }
  const std::string& ServerAddress() const { return FServerAddress; }

private:
  struct DataChannel;

  FtpWait Wait(int mask = ftpInterruptAbort | ftpInterruptClose) const;
  void SetState(int state);
  void ConnectControl(const std::string& host, int port);
  void StartControlTls(const std::string& host);
  void LogIn(const std::string& user, const std::string& password, const std::string& account);
  void LogInThroughProxy(const std::string& host, int port, const std::string& user,
                         const std::string& password, const std::string& account);
  void NegotiateFeatures();
  void ReadDirectory();

  FtpReply ReadReply(const FtpWait& wait);
  FtpReply Command(int code, const std::string& line);
  FtpReply Expect(int code, const std::string& line, int firstDigit);
  void SendLine(const std::string& line, const FtpWait& wait);
  [[noreturn]] void Fail(const FtpReply& reply) const;

  void SetTransferType(int type);
  std::unique_ptr<DataChannel> PrepareData();
  // Sends the transfer command and opens the data stream (accepting it in active mode, then TLS).
  void StartData(DataChannel& data, const std::string& line, FtpReply& preliminary);
  void FinishTransfer(DataChannel& data, int code, int64_t count, int64_t size);
  // Stops a running transfer with ABOR and reads the server back into step.
  void AbortTransfer(DataChannel& data);
  // Called while the data connection's failure is being handled: the server that cut it usually says why
  // on the control connection ("426 ...", "552 Disk full"), and then its reply is the error. Some answer a
  // cut with a reply that reads as no failure ("150 2.166 seconds (measured here)", "226 60000 matches
  // total"); the transfer failed all the same. Either way a complete reply keeps the session in step, so it
  // stays. Without one the data connection's own error goes on and the session is lost.
  [[noreturn]] void FailCutDataConnection(DataChannel& data);
  // Reads the rest of the data stream into sink and returns its length; the remaining are for the
  // transfer's progress.
  int64_t ReceiveData(DataChannel& data, int code, int64_t size, const std::function<void(const char*, size_t)>& sink);
  // Runs one operation: an interruption or a broken connection drops the connection and raises.
  void Guarded(const std::function<void()>& step);

  FtpSessionEvents FEvents;
  std::atomic<int> FInterrupt{0};
  std::atomic<int> FState{ftpStateClosed};
  FtpSocket FControl;
  std::unique_ptr<FtpTlsContext> FTls;
  FtpCertificateFindings FFindings;
  bool FDataProtected = false;
  bool FEpsvRefused = false;
  bool FEprtRefused = false;
  bool FUtf8 = false;
  int FCurrentType = -1;
  FtpReplyReader FReplies;
  std::string FDirectory;
  std::string FServerAddress;
  std::string FTargetHost; // the server's name as given, used for SOCKS data connections
};
