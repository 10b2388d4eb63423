// The connections dialog's decisions, apart from its widgets: working copies of the account and proxy
// tables, what adding, deleting, renaming and choosing records does, and what OK hands back.
#pragma once

#include <QString>

#include <vector>

#include "ftp/accounts/FtpAccounts.h"

class QWidget;

// How the default proxy is marked in the dialog's boxes and name field.
extern const char* const DefaultProxySuffix;

// The name without any "(Default)" (any case), trimmed: the name that is stored.
QString PlainProxyName(const QString& name);
// The plain name, with the default mark for the default proxy.
QString DecoratedProxyName(const QString& name, bool isDefault);
bool IsDefaultProxy(const TFtpProxy& proxy);

// The name a new record gets: first when no name equals it, else numberedBase + "(n)" with n counting from
// 0 over the whole search until a pass over the names finds no equal one.
QString UniqueNewName(const QString& first, const QString& numberedBase, const std::vector<QString>& names);

// The port that suits a server type: implicit SSL moves a port below 100 (or no number) to 990, the other
// types move one above 100 (no number counting as 990) back to 21; any other port stays.
QString PortForServerType(int serverType, const QString& port);

// Which proxy fields a proxy type uses.
struct TProxyFieldStates {
  bool Host = false;
  bool Port = false;
  bool User = false;
  bool Password = false;
};
TProxyFieldStates ProxyFieldStates(int proxyType);

// What the dialog's controls may do now.
struct TFtpConnectionsControls {
  bool ConnectionFields = false; // the connection box, its fields and Delete
  bool IgnoreCert = false;
  bool ConnectionProxy = false;
  bool AddConnection = false;
  bool ProxyFields = false;      // the proxy box, name, type, time-out, passive and Delete
  TProxyFieldStates ProxyTypeFields;
  bool AddProxy = false;
  bool SetDefault = false;
};

// One entry of the connection page's proxy box.
struct TFtpProxyChoice {
  QString Id; // "0" for none
  QString Caption;
};

// Where OK left the dialog.
enum class TFtpConnectionsOutcome { Accepted, ShowConnections, ShowProxies };

class TFtpConnectionsModel {
public:
  // Copies the named records of the tables; the browser's current connection becomes the current one.
  // Questions and reports are shown over messageParent.
  explicit TFtpConnectionsModel(const TFtpAccountTables& shared, QWidget* messageParent = nullptr);

  const std::vector<TFtpConnection>& Connections() const { return FConnections; }
  const std::vector<TFtpProxy>& Proxies() const { return FProxies; }
  // Indexes into the working copies, -1 when there is none.
  int CurrentConnection() const { return FCurrentConnection; }
  int CurrentProxy() const { return FCurrentProxy; }
  // 1-based position of the default proxy, 0 when none.
  int DefaultProxyIndex() const;

  // The current records, for the fields stored exactly as typed; nullptr when there is none.
  TFtpConnection* EditedConnection();
  TFtpProxy* EditedProxy();

  // False when the record lacks a mandatory field (a connection its name, server, user or port; a proxy
  // its name, host or port), so it must be completed or deleted before it is left.
  bool CheckAlias(int index) const;
  bool CheckProxy(int index) const;

  // Makes another connection current. An incomplete one being left is first offered for deletion; false
  // when the user goes back to it.
  bool ChooseConnection(int index);
  void AddConnection();
  // Asks, then deletes the current connection; true when deleted.
  bool DeleteConnection();
  // Renames the current connection as typed; a name another connection has already is reported.
  void RenameConnection(const QString& name);
  // Stores the type and brings the port and the certificate option in line with it.
  void SetServerType(int serverType);

  // "None" and the named proxies, for the connection page's proxy box.
  std::vector<TFtpProxyChoice> ProxyChoices() const;
  int ProxyChoiceOf(const TFtpConnection& connection) const;
  void ChooseConnectionProxy(int choice);

  bool ChooseProxy(int index);
  void AddProxy();
  bool DeleteProxy();
  void SetDefaultProxy();
  // Port and time-out are stored as numbers, 21 and 30 when the text is none.
  void SetProxyPort(const QString& text);
  void SetProxyTimeout(const QString& text);
  // True when typing at caret would change the default mark at the end of the proxy name.
  bool CaretInsideDefaultMark(const QString& text, int caret) const;

  TFtpConnectionsControls Controls() const;

  // OK: an incomplete current record is completed or deleted, every record must be storable, then the
  // working copies replace the shared tables. Anything else keeps the dialog open on the page to fix.
  TFtpConnectionsOutcome Accept(TFtpAccountTables& shared);

private:
  void AliasDel(int index);
  void ProxyDel(int index);
  bool Ask(const QString& text) const;
  void Report(const QString& text) const;
  QString DefaultProxyId() const;

  std::vector<TFtpConnection> FConnections;
  std::vector<TFtpProxy> FProxies;
  int FCurrentConnection = -1;
  int FCurrentProxy = -1;
  QWidget* FMessageParent;
};
