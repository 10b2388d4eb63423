// The connections dialog's working copies and what its commands do to them.
#include "ftp/windows/FtpConnectionsModel.h"

#include <QCoreApplication>

#include <algorithm>

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"

// The leading space keeps the mark apart from the name; PlainProxyName trims it away together with
// the mark.
const char* const DefaultProxySuffix = " (Default)";

namespace {

// Passes defaultText along to GetLangString with the identifier and turns the result into a
// QString.
QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Only these two server types keep the ignore-certificate option; for all others SetServerType
// resets it and Controls disables it.
bool IsSslServerType(int serverType) { return serverType == 1 || serverType == 2; }

// Parses the trimmed text. For example, " 8080 " gives 8080, while "abc" or "" gives fallback.
int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

} // namespace

// Removes every occurrence, not just a trailing one. "Office (default)" gives "Office", and a name
// that is only "(Default)" gives "", which counts as blank.
QString PlainProxyName(const QString& name) {
  return QString(name).remove(QStringLiteral("(Default)"), Qt::CaseInsensitive).trimmed();
}

// Since the plain name is taken first, decorating an already marked name does not stack a second
// mark.
QString DecoratedProxyName(const QString& name, bool isDefault) {
  return PlainProxyName(name) + (isDefault ? QString::fromLatin1(DefaultProxySuffix) : QString());
}

// " y " counts as default; any other value, empty included, does not.
bool IsDefaultProxy(const TFtpProxy& proxy) { return proxy.IsDefault.trimmed().toUpper() == QLatin1String("Y"); }

// The number is never reset between passes. With names {"New FTP Connection", "New FTP
// Connection(0)"}, the first match yields "(0)", a later name in the same pass matches that and
// yields "(1)", and the next pass finds nothing. Comparison is exact and case-sensitive.
QString UniqueNewName(const QString& first, const QString& numberedBase, const std::vector<QString>& names) {
  QString candidate = first;
  int number = 0;
  bool matched = true;
  while (matched) {
    matched = false;
    for (const QString& name : names) {
      if (name != candidate) continue;
      candidate = numberedBase + QLatin1Char('(') + QString::number(number++) + QLatin1Char(')');
      matched = true;
    }
  }
  return candidate;
}

// Type 1 turns "21" or "" into "990" and keeps "2121". Other types turn "990" or "" into "21" and
// keep "80". A port of exactly 100 stays in both cases.
QString PortForServerType(int serverType, const QString& port) {
  bool ok = false;
  const int number = port.trimmed().toInt(&ok);
  if (serverType == 1) return !ok || number < 100 ? QStringLiteral("990") : port;
  return (ok ? number : 990) > 100 ? QStringLiteral("21") : port;
}

// Fields are in the order host, port, user, password; an unknown type enables none of them.
TProxyFieldStates ProxyFieldStates(int proxyType) {
  switch (proxyType) {
  case fptSocks4: return {true, true, true, false};
  case fptSocks5:
  case fptSiteHostname:
  case fptUserLogon: return {true, true, true, true};
  case fptUserNoLogon:
  case fptOpen:
  case fptPipe: return {true, true, false, false};
  default: return {};
  }
}

// Copies only the connections with a non-blank name, and maps the browser's 1-based slot number
// onto the compacted list. For example, with slots [A, blank, B] and CurrentConnection 3, slot 2
// becomes index 1. A current slot that is blank, or a 0, leaves the first connection current.
TFtpConnectionsModel::TFtpConnectionsModel(const TFtpAccountTables& shared, QWidget* messageParent)
    : FMessageParent(messageParent) {
  for (size_t slot = 0; slot < shared.Connections.size(); ++slot) {
    if (IsBlank(shared.Connections[slot].Name)) continue;
    if (static_cast<int>(slot) == shared.CurrentConnection - 1) FCurrentConnection = int(FConnections.size());
    FConnections.push_back(shared.Connections[slot]);
  }
  if (FCurrentConnection < 0 && !FConnections.empty()) FCurrentConnection = 0;
  // Proxy names are rebuilt from the IsDefault flag, so a stored "(Default)" on a proxy not
  // flagged Y is dropped and a flagged one gains the mark.
  for (const TFtpProxy& proxy : shared.Proxies) {
    if (IsBlank(PlainProxyName(proxy.Name))) continue;
    FProxies.push_back(proxy);
    FProxies.back().Name = DecoratedProxyName(proxy.Name, IsDefaultProxy(proxy));
  }
  if (!FProxies.empty()) FCurrentProxy = 0;
}

int TFtpConnectionsModel::DefaultProxyIndex() const {
  for (size_t i = 0; i < FProxies.size(); ++i)
    if (IsDefaultProxy(FProxies[i])) return int(i) + 1;
  return 0;
}

// "0" is the same Id that the "None" entry of ProxyChoices carries.
QString TFtpConnectionsModel::DefaultProxyId() const {
  const int position = DefaultProxyIndex();
  return position > 0 ? FProxies[position - 1].Id : QStringLiteral("0");
}

// The pointer refers into the vector, so adding or deleting a record makes it stale.
TFtpConnection* TFtpConnectionsModel::EditedConnection() {
  return FCurrentConnection >= 0 ? &FConnections[FCurrentConnection] : nullptr;
}

TFtpProxy* TFtpConnectionsModel::EditedProxy() { return FCurrentProxy >= 0 ? &FProxies[FCurrentProxy] : nullptr; }

// An index outside the list, -1 included, counts as complete, so having no current record never
// blocks leaving or OK.
bool TFtpConnectionsModel::CheckAlias(int index) const {
  if (index < 0 || index >= int(FConnections.size())) return true;
  const TFtpConnection& c = FConnections[index];
  return !IsBlank(c.Name) && !IsBlank(c.Host) && !IsBlank(c.User) && !IsBlank(c.Port);
}

bool TFtpConnectionsModel::CheckProxy(int index) const {
  if (index < 0 || index >= int(FProxies.size())) return true;
  // The default mark alone is no name: the stored name would be blank and the record dropped.
  const TFtpProxy& p = FProxies[index];
  return !IsBlank(PlainProxyName(p.Name)) && !IsBlank(p.Host) && !IsBlank(p.Port);
}

// True only when the user answers Yes.
bool TFtpConnectionsModel::Ask(const QString& text) const {
  return ShowMessageBox(FMessageParent, text, QCoreApplication::applicationName(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

void TFtpConnectionsModel::Report(const QString& text) const {
  ShowMessageBox(FMessageParent, text, QCoreApplication::applicationName(), MB_OK | MB_ICONWARNING);
}

// Choosing the current index again returns true without any check. Erasing the record being left
// shifts later ones down: if record 1 is incomplete and deleted while 3 is chosen, the target
// becomes 2.
bool TFtpConnectionsModel::ChooseConnection(int index) {
  if (index < 0 || index >= int(FConnections.size()) || index == FCurrentConnection) return true;
  if (!CheckAlias(FCurrentConnection)) {
    if (!Ask(Lang("const_Parametr", "These connection settings are incomplete.") + QLatin1Char('\n') +
             Lang("const_DelParam", "Do you want to delete this connection?")))
      return false;
    const int left = FCurrentConnection;
    AliasDel(left);
    if (index > left) --index;
  }
  FCurrentConnection = index;
  return true;
}

// The first attempt uses the translated text, but numbered retries use the untranslated base. The
// new record points at the default proxy's Id, or "0" when there is none.
void TFtpConnectionsModel::AddConnection() {
  const QString base = QStringLiteral("New FTP Connection");
  std::vector<QString> names;
  for (const TFtpConnection& c : FConnections) names.push_back(c.Name);
  TFtpConnection added;
  added.Name = UniqueNewName(Lang("const_NewFTPConnection", "New FTP Connection"), base, names);
  added.User = QStringLiteral("anonymous");
  added.Port = QStringLiteral("21");
  added.ProxyId = DefaultProxyId();
  added.Passive = QStringLiteral("Y");
  added.ServerType = QStringLiteral("0");
  added.IgnoreCert = QStringLiteral("N");
  FConnections.push_back(added);
  FCurrentConnection = int(FConnections.size()) - 1;
}

bool TFtpConnectionsModel::DeleteConnection() {
  if (FCurrentConnection < 0) return false;
  if (!Ask(Lang("const_DeleteFTPConnection", "Do you want delete this connection?"))) return false;
  AliasDel(FCurrentConnection);
  // After a delete the first record becomes current, not the deleted one's neighbour.
  FCurrentConnection = FConnections.empty() ? -1 : 0;
  return true;
}

// Only keeps the current index inside the vector; callers that need a particular record current
// set it afterwards.
void TFtpConnectionsModel::AliasDel(int index) {
  FConnections.erase(FConnections.begin() + index);
  if (FCurrentConnection >= int(FConnections.size())) FCurrentConnection = int(FConnections.size()) - 1;
}

// The name is stored even when it duplicates another; the match is trimmed and case-insensitive
// and only produces a warning. A blank name is stored without any message.
void TFtpConnectionsModel::RenameConnection(const QString& name) {
  TFtpConnection* edited = EditedConnection();
  if (!edited) return;
  edited->Name = name;
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) return;
  for (int i = 0; i < int(FConnections.size()); ++i) {
    if (i == FCurrentConnection || FConnections[i].Name.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
      continue;
    Report(Lang("const_AliasExists", "The connection %s already exists.").replace(QLatin1String("%s"), wanted));
    return;
  }
}

// The type is stored before the port is moved, and the certificate option is cleared for non-SSL
// types.
void TFtpConnectionsModel::SetServerType(int serverType) {
  TFtpConnection* edited = EditedConnection();
  if (!edited) return;
  edited->ServerType = QString::number(serverType);
  if (!IsSslServerType(serverType)) edited->IgnoreCert = QStringLiteral("N");
  edited->Port = PortForServerType(serverType, edited->Port);
}

// Blank-named proxies are skipped, so a choice index need not equal a proxy index plus one.
// Captions keep the default mark.
std::vector<TFtpProxyChoice> TFtpConnectionsModel::ProxyChoices() const {
  std::vector<TFtpProxyChoice> choices{{QStringLiteral("0"), QStringLiteral("None")}};
  for (const TFtpProxy& proxy : FProxies)
    if (!IsBlank(PlainProxyName(proxy.Name))) choices.push_back({proxy.Id, proxy.Name});
  return choices;
}

int TFtpConnectionsModel::ProxyChoiceOf(const TFtpConnection& connection) const {
  // Shows the proxy the connection really goes through, so a reference to no proxy shows "None".
  const std::vector<TFtpProxyChoice> choices = ProxyChoices();
  const TFtpProxy* proxy = FindProxyById(FProxies, connection.ProxyId);
  // Compares by Id because choice positions and proxy positions can differ.
  for (size_t i = 1; proxy && i < choices.size(); ++i)
    if (choices[i].Id == proxy->Id) return int(i);
  return 0;
}

void TFtpConnectionsModel::ChooseConnectionProxy(int choice) {
  TFtpConnection* edited = EditedConnection();
  const std::vector<TFtpProxyChoice> choices = ProxyChoices();
  // The choice is an index into ProxyChoices; an out-of-range choice or having no current
  // connection changes nothing.
  if (edited && choice >= 0 && choice < int(choices.size())) edited->ProxyId = choices[choice].Id;
}

// Mirrors ChooseConnection for proxies, including the index shift after deleting the record being
// left.
bool TFtpConnectionsModel::ChooseProxy(int index) {
  if (index < 0 || index >= int(FProxies.size()) || index == FCurrentProxy) return true;
  if (!CheckProxy(FCurrentProxy)) {
    if (!Ask(Lang("const_ProxyParam", "Mandatory fields of this proxy server record are not filled in.") +
             QLatin1Char('\n') + Lang("const_DelProxyParam", "Would you like to delete this proxy server record?")))
      return false;
    const int left = FCurrentProxy;
    ProxyDel(left);
    if (index > left) --index;
  }
  FCurrentProxy = index;
  return true;
}

void TFtpConnectionsModel::AddProxy() {
  const QString base = QStringLiteral("New FTP Proxy");
  std::vector<QString> names;
  // Compared in plain form so that the default mark cannot hide a clash with a new name.
  for (const TFtpProxy& p : FProxies) names.push_back(PlainProxyName(p.Name));
  TFtpProxy added;
  added.Name = UniqueNewName(Lang("const_NewFTPProxy", "New FTP Proxy"), base, names);
  added.Id = NewProxyId(FProxies);
  added.ProxyType = QStringLiteral("0");
  added.Port = QStringLiteral("21");
  added.User = QStringLiteral("anonymous");
  added.Timeout = QStringLiteral("30");
  added.Passive = QStringLiteral("N");
  added.IsDefault = QStringLiteral("N");
  FProxies.push_back(added);
  FCurrentProxy = int(FProxies.size()) - 1;
}

bool TFtpConnectionsModel::DeleteProxy() {
  if (FCurrentProxy < 0) return false;
  if (!Ask(Lang("const_DeleteProxyConnection", "Do you want to delete this proxy?"))) return false;
  ProxyDel(FCurrentProxy);
  FCurrentProxy = FProxies.empty() ? -1 : 0;
  return true;
}

void TFtpConnectionsModel::ProxyDel(int index) {
  // Connections refer to a proxy by Id, so only the users of this one change; the others keep theirs.
  const QString id = FProxies[index].Id.trimmed();
  for (TFtpConnection& connection : FConnections)
    if (connection.ProxyId.trimmed() == id) connection.ProxyId = QStringLiteral("0");
  FProxies.erase(FProxies.begin() + index);
  if (FCurrentProxy >= int(FProxies.size())) FCurrentProxy = int(FProxies.size()) - 1;
}

// Clears every flag and mark first, so exactly one proxy is default afterwards.
void TFtpConnectionsModel::SetDefaultProxy() {
  if (FCurrentProxy < 0) return;
  for (TFtpProxy& proxy : FProxies) {
    proxy.IsDefault = QStringLiteral("N");
    proxy.Name = PlainProxyName(proxy.Name);
  }
  TFtpProxy& chosen = FProxies[FCurrentProxy];
  chosen.IsDefault = QStringLiteral("Y");
  chosen.Name = DecoratedProxyName(chosen.Name, true);
}

// "abc" or "" stores "21"; " 8080" stores "8080".
void TFtpConnectionsModel::SetProxyPort(const QString& text) {
  if (TFtpProxy* edited = EditedProxy()) edited->Port = QString::number(NumberOr(text, 21));
}

void TFtpConnectionsModel::SetProxyTimeout(const QString& text) {
  if (TFtpProxy* edited = EditedProxy()) edited->Timeout = QString::number(NumberOr(text, 30));
}

// With "Office (Default)", which is 16 characters long with a 10-character mark, caret positions 7
// to 16 are inside the mark. Position 6, before the space, is not.
bool TFtpConnectionsModel::CaretInsideDefaultMark(const QString& text, int caret) const {
  const QString mark = QString::fromLatin1(DefaultProxySuffix);
  return FCurrentProxy >= 0 && IsDefaultProxy(FProxies[FCurrentProxy]) && text.endsWith(mark) &&
         caret > text.size() - mark.size();
}

TFtpConnectionsControls TFtpConnectionsModel::Controls() const {
  TFtpConnectionsControls controls;
  controls.ConnectionFields = !FConnections.empty();
  controls.ConnectionProxy = controls.ConnectionFields && !FProxies.empty();
  // Reads the current record whenever connections exist, relying on one being current whenever the
  // list is non-empty.
  controls.IgnoreCert =
      controls.ConnectionFields && IsSslServerType(NumberOr(FConnections[FCurrentConnection].ServerType, 0));
  controls.AddConnection = CheckAlias(FCurrentConnection);
  controls.ProxyFields = !FProxies.empty();
  // ProxyTypeFields stays all false when there are no proxies.
  if (controls.ProxyFields) controls.ProxyTypeFields = ProxyFieldStates(NumberOr(FProxies[FCurrentProxy].ProxyType, 0));
  controls.AddProxy = CheckProxy(FCurrentProxy);
  controls.SetDefault = controls.ProxyFields && !IsDefaultProxy(FProxies[FCurrentProxy]);
  return controls;
}

// Incomplete current records are settled first, then each record is validated through
// CheckFtpConnection or CheckFtpProxy, where an empty message means no problem. The first failure
// becomes current so the dialog can show it.
TFtpConnectionsOutcome TFtpConnectionsModel::Accept(TFtpAccountTables& shared) {
  if (!CheckAlias(FCurrentConnection)) {
    if (!Ask(Lang("const_Parametr", "These connection settings are incomplete.") + QLatin1Char('\n') +
             Lang("const_DelParam", "Do you want to delete this connection?")))
      return TFtpConnectionsOutcome::ShowConnections;
    AliasDel(FCurrentConnection);
    FCurrentConnection = FConnections.empty() ? -1 : 0;
  }
  if (!CheckProxy(FCurrentProxy)) {
    if (!Ask(Lang("const_ProxyParam", "Mandatory fields of this proxy server record are not filled in.") +
             QLatin1Char('\n') + Lang("const_DelProxyParam", "Would you like to delete this proxy server record?")))
      return TFtpConnectionsOutcome::ShowProxies;
    ProxyDel(FCurrentProxy);
    FCurrentProxy = FProxies.empty() ? -1 : 0;
  }

  // A value the files cannot hold would make the browser's save fail and lose every change at its close.
  for (int i = 0; i < int(FConnections.size()); ++i) {
    const QString message = CheckFtpConnection(FConnections[i]);
    if (message.isEmpty()) continue;
    Report(message);
    FCurrentConnection = i;
    return TFtpConnectionsOutcome::ShowConnections;
  }
  // Checks and stores a plain-named copy, so the working copies keep their marks if the dialog
  // stays open.
  std::vector<TFtpProxy> proxies = FProxies;
  for (TFtpProxy& proxy : proxies) proxy.Name = PlainProxyName(proxy.Name);
  for (int i = 0; i < int(proxies.size()); ++i) {
    const QString message = CheckFtpProxy(proxies[i]);
    if (message.isEmpty()) continue;
    Report(message);
    FCurrentProxy = i;
    return TFtpConnectionsOutcome::ShowProxies;
  }

  // The compacted list replaces all slots; the current indexes are written back 1-based, with 0
  // meaning none.
  shared.Connections = FConnections;
  shared.CurrentConnection = FCurrentConnection + 1;
  shared.Proxies = std::move(proxies);
  shared.CurrentProxy = FCurrentProxy + 1;
  return TFtpConnectionsOutcome::Accepted;
}
