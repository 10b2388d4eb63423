// The FTP control the FTP windows drive: settings, synchronous operations and events. Each operation runs
// the engine on a worker thread while this thread keeps processing events, so progress, state and
// certificate questions arrive during the call.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "ftp/control/FtpControlTypes.h"
#include "ftp/control/FtpListing.h"
#include "ftp/control/FtpNames.h"

class FtpSession;

class TFtp : public QObject {
  Q_OBJECT
public:
  // nameCodePage: what names that are not UTF-8 are read in on a server without UTF8.
  explicit TFtp(QObject* parent = nullptr, int nameCodePage = FtpLegacyCodePage());
  // Must not be destroyed while Busy (use deleteLater from an event handler).
  ~TFtp() override;

  // Settings, read when an operation starts.
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int milliseconds) { FTimeOut = milliseconds; }
  bool Passive() const { return FPassive; }
  void SetPassive(bool passive) { FPassive = passive; }
  int ProxyType() const { return FProxyType; }
  void SetProxyType(int type) { FProxyType = type; }
  // Empty: no proxy, whatever ProxyType says.
  const QString& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(const QString& host) { FProxyHost = host; }
  int ProxyPort() const { return FProxyPort; }
  void SetProxyPort(int port) { FProxyPort = port; }
  const QString& ProxyUsername() const { return FProxyUsername; }
  void SetProxyUsername(const QString& user) { FProxyUsername = user; }
  const QString& ProxyPassword() const { return FProxyPassword; }
  void SetProxyPassword(const QString& password) { FProxyPassword = password; }
  int Authentication() const { return FAuthentication; }
  void SetAuthentication(int authentication) { FAuthentication = authentication; }
  // 1 binary, 0 ASCII (line ends converted).
  int type_() const { return FType; }
  void Settype_(int type) { FType = type; }
  const TFtpClientCertificate& Certificate() const { return FCertificate; }
  void SetCertificate(const TFtpClientCertificate& certificate) { FCertificate = certificate; }

  // Why a name or path cannot be sent to this server, from what its listings showed; empty when it can.
  QString NameRefusal(const QString& path) const { return FNames.Refusal(path, Directory()); }

  // The current remote folder; setting it changes to it and raises when the server refuses.
  QString Directory() const;
  void SetDirectory(const QString& path);

  bool Busy() const { return FBusy; }
  int State() const { return FState; }
  const QString& ServerAddress() const { return FServerAddress; }
  const IListEntries& Listing() const { return FListing; }

  // Operations; each raises EFtpError with the server's last reply line or the engine's own message.
  void Login(const QString& host, const QString& user, const QString& password, const QString& account, int port);
  void Logout();
  // Stops the running transfer; the connection stays. Nothing when idle.
  void Abort();
  // Drops the connection (ending a running operation).
  void Close();
  void List(const QString& path);
  void ChangeToParent();
  void DeleteFile(const QString& name);
  void MakeDirectory(const QString& name);
  // Servers remove only an empty folder; for another the error carries their reason.
  void RemoveDirectory(const QString& name);
  void Rename(const QString& oldName, const QString& newName);
  // offset and length must be 0: whole files only.
  void GetFile(const QString& remotePath, const QString& localFile, qint64 offset = 0, qint64 length = 0);
  void PutFile(const QString& remotePath, const QString& localFile, qint64 offset = 0, qint64 length = 0);

  // FtpCmd (TFtpCommand), Status (TFtpProgressStatus), the server's reply, bytes moved, expected size.
  std::function<void(int FtpCmd, int Status, const QString& Reply, qint64 Count, qint64 Size)> OnProgress;
  std::function<void()> OnState;
  // The server asks for a client certificate: the handler may call SetCertificate.
  std::function<void()> OnCertificate;
  // Valid arrives as verification found it; the handler decides. Without a handler an unverified
  // certificate is refused.
  std::function<void(const TFtpRemoteCertificate& RemoteCertificate, bool TrustedRoot, bool ValidDate,
                     bool ValidSignature, bool& Valid)>
      OnAuthenticate;

private:
  void Run(const std::function<void(FtpSession&)>& job);
  void ApplyState(int state);
  // On the engine's thread, inside Run: may list a folder to learn how its names are written.
  std::string Encode(FtpSession& session, const QString& path);

  std::unique_ptr<FtpSession> FSession;
  int FTimeOut = 30000;
  bool FPassive = false;
  int FProxyType = ftpProxySocks4;
  QString FProxyHost;
  int FProxyPort = 21;
  QString FProxyUsername;
  QString FProxyPassword;
  int FAuthentication = ftpAuthNone;
  int FType = 1;
  TFtpClientCertificate FCertificate;
  bool FBusy = false;
  int FState = ftpStateClosed;
  FtpNameCodec FNames;
  std::string FDirectory;
  QString FServerAddress;
  IListEntries FListing;
};

// The control as the FTP windows place it.
class TDartFtp : public TFtp {
  Q_OBJECT
public:
  using TFtp::TFtp;
};
