// Control connection of the FTP engine: connecting, proxies, TLS, login and the simple commands.
#include "ftp/control/FtpControlSession.h"

#include <chrono>
#include <exception>

#include "ftp/control/FtpControlProxy.h"

namespace {

// A server may send a few "120 ready in n minutes" before its greeting; an endless row of them is an attack.
constexpr int MaxPreliminaryReplies = 16;

std::string HostWithPort(const std::string& host, int port) {
  // Port 21 is omitted: ("host", 21) gives "host" and ("host", 2121) gives "host:2121".
  return port == 21 ? host : host + ":" + std::to_string(port);
}

} // namespace

void FtpCheckArgument(const std::string& text) {
  // CR, LF and NUL would end the command line early, so any argument containing one is refused
  // before it is sent.
  if (text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos)
    throw EFtpError("Invalid name: it contains a line break");
}

FtpSession::FtpSession(FtpSessionEvents events) : FEvents(std::move(events)) {}

FtpSession::~FtpSession() { Disconnect(); }

FtpWait FtpSession::Wait(int mask) const {
  FtpWait wait;
  // A time-out of zero or less falls back to 30000 ms. The interrupt flag lets Abort and Close
  // stop a blocked wait.
  wait.TimeoutMs = Settings.TimeOutMs > 0 ? Settings.TimeOutMs : 30000;
  wait.Interrupt = &FInterrupt;
  wait.Mask = mask;
  return wait;
}

void FtpSession::SetState(int state) {
  // exchange reads and writes in one step, so StateChanged fires once per real change.
  if (FState.exchange(state) != state && FEvents.StateChanged) FEvents.StateChanged(state);
}

void FtpSession::Guarded(const std::function<void()>& step) {
  // The interrupt is cleared before each step, so an earlier Abort does not end this one.
  if (State() != ftpStateConnected) throw EFtpError("Not connected");
  FInterrupt.store(0);
  try {
    step();
  } catch (const EFtpInterrupted&) {
    Disconnect();
    throw EFtpError("Connection closed by the user", 0, FtpUserCancelledHelpContext);
  } catch (const EFtpLocalFileError&) {
    throw;
  } catch (const EFtpError& error) {
    // A server's refusal or the user's abort leaves the session usable; a broken, timed-out or
    // confused connection does not.
    if (error.ReplyCode() == 0 && error.HelpContext() == 0) Disconnect();
    throw;
  } catch (...) {
    // The callers handle the engine's own error only; whatever else went wrong left the session out of step.
    Disconnect();
    throw ForeignFtpFailure();
  }
}

void FtpSession::Disconnect() {
  // TLS is detached from the control connection before it closes, and the reply buffer is emptied,
  // so leftover lines are not read as the next reply.
  if (FTls) FTls->SetControlConnection(nullptr);
  FControl.Close();
  FTls.reset();
  FReplies.Clear();
  SetState(ftpStateClosed);
}

// --- replies and commands

FtpReply FtpSession::ReadReply(const FtpWait& wait) {
  // The whole reply must arrive within the time-out, however the server paces it.
  FtpWait replyWait = wait;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.TimeoutMs);
  // A default time point means no deadline was set. Otherwise the earlier deadline wins; for
  // example, a caller's deadline 10 s away stays when the time-out is 30 s.
  if (replyWait.Deadline == std::chrono::steady_clock::time_point{} || deadline < replyWait.Deadline)
    replyWait.Deadline = deadline;
  FtpReply reply;
  // Reads until the buffer holds a complete reply, which may be multi-line and spread over many
  // chunks.
  while (!FReplies.Next(reply)) {
    char chunk[4096];
    const size_t got = FControl.ReadSome(chunk, sizeof chunk, replyWait);
    if (got == 0) {
      FControl.Close();
      throw EFtpError("Connection closed by the server");
    }
    FReplies.Append(chunk, got);
  }
  return reply;
}

void FtpSession::SendLine(const std::string& line, const FtpWait& wait) {
  FControl.WriteAll(line + "\r\n", wait);
}

// The send and the read share one wait, and the Progress events bracket the exchange for the
// windows.
FtpReply FtpSession::Command(int code, const std::string& line) {
  if (FEvents.Progress) FEvents.Progress(code, ftpStarted, std::string(), 0, 0);
  const FtpWait wait = Wait();
  SendLine(line, wait);
  FtpReply reply = ReadReply(wait);
  if (FEvents.Progress) FEvents.Progress(code, ftpEnded, reply.Text, 0, 0);
  return reply;
}

void FtpSession::Fail(const FtpReply& reply) const { throw EFtpError(FtpReplyMessage(reply), reply.Code); }

FtpReply FtpSession::Expect(int code, const std::string& line, int firstDigit) {
  FtpReply reply = Command(code, line);
  // Only the first digit is checked: 257 / 100 is 2.
  if (reply.Code / 100 != firstDigit) Fail(reply);
  return reply;
}

// --- connecting

void FtpSession::ConnectControl(const std::string& host, int port) {
  const FtpWait wait = Wait();
  // Through a proxy the peer is the proxy, so the target's host name is reported as the server
  // address. FTP-level proxy types only open the TCP link here, and LogInThroughProxy does the
  // rest.
  const bool proxied = !Settings.ProxyHost.empty();
  if (!proxied) {
    FControl.Connect(host, port, wait);
    FServerAddress = FControl.PeerAddress();
    return;
  }
  FControl.Connect(Settings.ProxyHost, Settings.ProxyPort, wait);
  if (Settings.ProxyType == ftpProxySocks4)
    Socks4Connect(FControl, host, port, Settings.ProxyUsername, wait);
  else if (Settings.ProxyType == ftpProxySocks5)
    Socks5Connect(FControl, host, port, Settings.ProxyUsername, Settings.ProxyPassword, wait);
  FServerAddress = host;
}

void FtpSession::StartControlTls(const std::string& host) {
  FTls = std::make_unique<FtpTlsContext>();
  bool asked = false;
  FTls->OnClientCertificate = [this, &asked]() {
    // Within one handshake the events are asked at most once, and never when a certificate is
    // already set.
    if (!Certificate.IsEmpty() || asked || !FEvents.ClientCertificate) return Certificate;
    asked = true;
    Certificate = FEvents.ClientCertificate();
    return Certificate;
  };
  // The findings are reset and attached to the TLS object during the handshake, then detached once
  // it ends.
  FFindings = FtpCertificateFindings();
  FControl.StartTls(FTls->Get(), host, nullptr, Wait(), [this](SSL* ssl) {
    FTls->SetControlConnection(ssl);
    FtpTlsContext::AttachFindings(ssl, &FFindings);
  });
  FtpTlsContext::AttachFindings(FControl.Ssl(), nullptr);
  // Data connections present the chosen certificate without asking again.
  FTls->OnClientCertificate = [this]() { return Certificate; };

  const bool valid = !FFindings.AnyError;
  const TFtpRemoteCertificate certificate = FtpTlsContext::DescribePeer(FControl.Ssl());
  // Without an Authenticate handler, the verification result alone decides.
  const bool accepted = FEvents.Authenticate ? FEvents.Authenticate(certificate, FFindings, valid) : valid;
  if (!accepted) {
    Disconnect();
    // The help context marks this as the user's refusal, not a connection fault.
    throw EFtpError("The server's certificate was not accepted", 0, FtpUserCancelledHelpContext);
  }
}

void FtpSession::LogIn(const std::string& user, const std::string& password, const std::string& account) {
  // 331 leads to PASS and 332 to ACCT. For example, USER 331, PASS 332, ACCT 230 succeeds, and a
  // 230 reply to USER ends the login at once.
  FtpReply reply = Command(ftpUser, "USER " + user);
  if (reply.Code == 331) reply = Command(ftpPass, "PASS " + password);
  if (reply.Code == 332) reply = Command(ftpAcct, "ACCT " + account);
  if (reply.Code / 100 != 2) Fail(reply);
}

void FtpSession::LogInThroughProxy(const std::string& host, int port, const std::string& user,
                                   const std::string& password, const std::string& account) {
  // Only the types from ftpProxySite to ftpProxyOpen are FTP-level proxies, and only when a proxy
  // host is set. Every other case logs in directly.
  const bool ftpProxy = !Settings.ProxyHost.empty() && Settings.ProxyType >= ftpProxySite &&
                        Settings.ProxyType <= ftpProxyOpen;
  if (!ftpProxy) return LogIn(user, password, account);
  switch (Settings.ProxyType) {
  case ftpProxySite:
    if (!Settings.ProxyUsername.empty()) LogIn(Settings.ProxyUsername, Settings.ProxyPassword, "");
    // 4xx and 5xx fail, while 2xx and 3xx are accepted.
    if (const FtpReply reply = Command(ftpSite, "SITE " + HostWithPort(host, port)); reply.Code / 100 > 3)
      Fail(reply);
    return LogIn(user, password, account);
  case ftpProxyUserLogon:
    LogIn(Settings.ProxyUsername, Settings.ProxyPassword, "");
    // The target travels in the user name, as in "user@host:2121".
    return LogIn(user + "@" + HostWithPort(host, port), password, account);
  case ftpProxyUserNoLogon:
    return LogIn(user + "@" + HostWithPort(host, port), password, account);
  case ftpProxyOpen:
    if (const FtpReply reply = Command(ftpOpen, "OPEN " + HostWithPort(host, port)); reply.Code / 100 > 3)
      Fail(reply);
    return LogIn(user, password, account);
  }
}

void FtpSession::NegotiateFeatures() {
  const FtpReply features = Command(ftpFeat, "FEAT");
  FUtf8 = false;
  if (features.Code == 211) {
    size_t start = 0;
    // Each CRLF-separated line is stripped of leading spaces and upper-cased, so " utf8" counts as
    // UTF8. Adding 2 to end skips the CRLF.
    while (start < features.Text.size()) {
      size_t end = features.Text.find("\r\n", start);
      if (end == std::string::npos) end = features.Text.size();
      std::string line = features.Text.substr(start, end - start);
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
      for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (line == "UTF8" || line.rfind("UTF8 ", 0) == 0) FUtf8 = true;
      start = end + 2;
    }
  }
  if (FUtf8) Command(ftpOpts, "OPTS UTF8 ON");
}

void FtpSession::ReadDirectory() {
  const FtpReply reply = Command(ftpPwd, "PWD");
  std::string path;
  // A refused or unparsable PWD leaves FDirectory as it was.
  if (reply.Code == 257 && ParseQuotedPath(reply.LastLine, path)) FDirectory = path;
}

void FtpSession::Login(const std::string& host, const std::string& user, const std::string& password,
                       const std::string& account, int port) {
  // Checked before Disconnect, so bad input leaves an existing connection untouched.
  for (const std::string* text : {&host, &user, &password, &account}) FtpCheckArgument(*text);
  Disconnect();
  FInterrupt.store(0);
  FTargetHost = host;
  FDirectory.clear();
  FCurrentType = -1;
  FEpsvRefused = FEprtRefused = false;
  FDataProtected = false;
  SetState(ftpStateConnecting);
  try {
    ConnectControl(host, port);
    if (Settings.Authentication == ftpAuthImplicitSsl) StartControlTls(host);
    FtpWait wait = Wait();
    // One deadline covers every preliminary reply and the greeting together.
    wait.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.TimeoutMs);
    if (FEvents.Progress) FEvents.Progress(ftpConnect, ftpStarted, std::string(), 0, 0);
    FtpReply greeting = ReadReply(wait);
    // Up to 16 replies of the form 1xx are tolerated; a 17th one fails the login.
    for (int preliminary = 1; greeting.Code / 100 == 1; ++preliminary) {
      if (preliminary > MaxPreliminaryReplies) throw EFtpError("The server sent no greeting: " + greeting.LastLine);
      greeting = ReadReply(wait);
    }
    if (FEvents.Progress) FEvents.Progress(ftpConnect, ftpEnded, greeting.Text, 0, 0);
    if (greeting.Code / 100 != 2) Fail(greeting);

    if (Settings.Authentication == ftpAuthExplicitSsl) {
      FtpReply reply = Command(ftpAuth, "AUTH TLS");
      // AUTH TLS is tried first and AUTH SSL only when it is not answered with 234.
      if (reply.Code != 234) reply = Command(ftpAuth, "AUTH SSL");
      if (reply.Code != 234 && reply.Code != 334) Fail(reply);
      StartControlTls(host);
    }
    // The login comes after TLS starts, so the credentials go over the protected connection.
    LogInThroughProxy(host, port, user, password, account);
    NegotiateFeatures();
    if (FControl.IsSecure()) {
      const FtpReply size = Command(ftpPbsz, "PBSZ 0");
      const FtpReply protection = Command(ftpProt, "PROT P");
      // Implicit servers protect data connections whether or not they know PROT.
      if (Settings.Authentication == ftpAuthExplicitSsl && protection.Code / 100 != 2)
        Fail(size.Code / 100 != 2 ? size : protection);
      FDataProtected = true;
    }
    ReadDirectory();
    // Connected is set only after PWD, so Guarded accepts commands only once the login has fully
    // finished.
    SetState(ftpStateConnected);
  } catch (const EFtpInterrupted&) {
    Disconnect();
    throw EFtpError("Connection cancelled by the user", 0, FtpUserCancelledHelpContext);
  } catch (const EFtpError&) {
    Disconnect();
    throw;
  } catch (...) {
    Disconnect();
    throw ForeignFtpFailure();
  }
}

void FtpSession::Logout() {
  // When not connected, nothing is sent and the connection is only closed.
  if (State() != ftpStateConnected) return Disconnect();
  FInterrupt.store(0);
  try {
    Command(ftpQuit, "QUIT");
  } catch (const EFtpError&) {
    // The connection goes either way.
  }
  Disconnect();
}

// --- simple commands

void FtpSession::ChangeDirectory(const std::string& path) {
  // Checked outside Guarded, so an invalid name fails without disconnecting.
  FtpCheckArgument(path);
  Guarded([&] {
    Expect(ftpCwd, "CWD " + path, 2);
    // PWD afterwards records the path as the server writes it.
    ReadDirectory();
  });
}

void FtpSession::ChangeToParent() {
  Guarded([&] {
    Expect(ftpCdup, "CDUP", 2);
    ReadDirectory();
  });
}

void FtpSession::DeleteFile(const std::string& name) {
  FtpCheckArgument(name);
  Guarded([&] { Expect(ftpDele, "DELE " + name, 2); });
}

void FtpSession::MakeDirectory(const std::string& name) {
  FtpCheckArgument(name);
  Guarded([&] { Expect(ftpMkd, "MKD " + name, 2); });
}

void FtpSession::RemoveDirectory(const std::string& name) {
  FtpCheckArgument(name);
  Guarded([&] { Expect(ftpRmd, "RMD " + name, 2); });
}

void FtpSession::Rename(const std::string& from, const std::string& to) {
  FtpCheckArgument(from);
  FtpCheckArgument(to);
  Guarded([&] {
    // RNFR must get a 3xx reply (more information needed) before RNTO is sent.
    Expect(ftpRnfr, "RNFR " + from, 3);
    Expect(ftpRnto, "RNTO " + to, 2);
  });
}
