// Command codes, errors and certificate records shared by the FTP engine and the windows that drive it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Codes reported as FtpCmd by OnProgress. The windows rely on 14, 15, 16, 17 and 25.
enum TFtpCommand {
  ftpConnect = 0,
  ftpUser = 1,
  ftpPass = 2,
  ftpAcct = 3,
  ftpCwd = 4,
  ftpCdup = 5,
  ftpQuit = 6,
  ftpPort = 7,
  ftpPasv = 8,
  ftpType = 9,
  ftpAbor = 10,
  ftpDele = 11,
  ftpRnfr = 12,
  ftpRnto = 13,
  ftpRetr = 14,
  ftpList = 15,
  ftpNlst = 16,
  ftpStor = 17,
  ftpPwd = 18,
  ftpAuth = 19,
  ftpPbsz = 20,
  ftpProt = 21,
  ftpFeat = 22,
  ftpOpts = 23,
  ftpSite = 24,
  ftpMkd = 25,
  ftpOpen = 26,
  ftpRmd = 27,
};

// OnProgress Status values.
enum TFtpProgressStatus { ftpStarted = 0, ftpMoved = 1, ftpEnded = 2 };

// State values.
enum TFtpState { ftpStateClosed = 0, ftpStateConnecting = 1, ftpStateConnected = 2 };

// Authentication values.
enum TFtpAuthentication { ftpAuthNone = 0, ftpAuthImplicitSsl = 3, ftpAuthExplicitSsl = 5 };

// ProxyType values; a proxy is used only when ProxyHost is not empty.
enum TFtpProxyType {
  ftpProxySocks4 = 0,
  ftpProxySocks5 = 1,
  ftpProxySite = 2,
  ftpProxyUserLogon = 3,
  ftpProxyUserNoLogon = 4,
  ftpProxyOpen = 5,
  ftpProxyPipe = 6,
};

// Help context of errors the user caused or already answered (cancel, abort, refused certificate): the
// windows show no second message for them.
constexpr int FtpUserCancelledHelpContext = 11101;

// The ReplyCode of a transfer whose data connection was cut while the server's reply read as no failure:
// what "426 Connection closed; transfer aborted" says, so it is handled as from servers that say so.
constexpr int FtpCutTransferCode = 426;

// Every failure of the engine. The text is the server's last reply line ("550 New: File exists") or the
// engine's own message; ReplyCode is the reply's number (FtpCutTransferCode for a cut transfer), 0 for the
// engine's own errors.
class EFtpError : public std::runtime_error {
public:
  explicit EFtpError(const std::string& text, int replyCode = 0, int helpContext = 0)
      : std::runtime_error(text), FReplyCode(replyCode), FHelpContext(helpContext) {}
  int ReplyCode() const { return FReplyCode; }
  int HelpContext() const { return FHelpContext; }

private:
  int FReplyCode;
  int FHelpContext;
};

// Only the engine's own error leaves the engine: called inside a catch block, turns the exception being
// handled, whatever it is, into one that names what went wrong.
inline EFtpError ForeignFtpFailure() {
  try {
    throw;
  } catch (const std::exception& error) {
    return EFtpError(std::string("Internal FTP error: ") + error.what());
  } catch (...) {
    return EFtpError("Internal FTP error");
  }
}

// The server's certificate as OnAuthenticate shows it.
struct TFtpRemoteCertificate {
  std::string Name;        // the subject's common name, else its first DNS name
  std::string Subject;     // one-line form
  std::string Issuer;      // one-line form
  std::string NotBefore;
  std::string NotAfter;
  std::string Fingerprint; // SHA-256, hex pairs joined by ':'
  // The subject's alternative names; when any DNS name is present the common name does not name a host.
  std::vector<std::string> DnsNames;
  std::vector<std::string> IpAddresses; // text form ("127.0.0.1", "::1")
};

// A client certificate chosen from the certificate store: a PEM file holding the certificate and its key
// (or with a ".key" file beside it), or a PKCS#12 file without a password.
struct TFtpClientCertificate {
  std::string DisplayName;
  std::string FileName;
  bool IsEmpty() const { return FileName.empty(); }
};
