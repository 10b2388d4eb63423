// FTP account and proxy tables on disk and their passwords in the secret store.
#include "ftp/accounts/FtpAccountStore.h"

#include "platform/core/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// Both tables are read through GetDataFilePath and written through GetAppDataFileName.
const char* const ConnectionsFileName = "ftp.dat";
const char* const ProxiesFileName = "proxy.dat";
const QString FieldDelimiter = QStringLiteral("<~>");
const int ConnectionMinFields = 6;
const int ProxyMinFields = 9;

// The trimmed, split lines of a file; none when it is missing.
std::vector<QStringList> ReadRecords(const char* fileName) {
  std::vector<QStringList> records;
  QFile file(QString::fromStdString(GetDataFilePath(fileName)));
  if (!file.open(QIODevice::ReadOnly))
    return records;
  // Lines end in CR LF; a lone CR or LF ends one too, as no field may hold either.
  QByteArray text = file.readAll();
  text.replace('\r', '\n');
  for (const QByteArray& line : text.split('\n'))
    records.push_back(DecodeFtpFileText(line).trimmed().split(FieldDelimiter, Qt::KeepEmptyParts));
  return records;
}

// Numbers count from 1: Item(items, 10) is items[9], and is empty when the line has only 9 fields,
// so older lines with fewer fields still load.
QString Item(const QStringList& items, int number) {
  return number <= items.size() ? items[number - 1] : QString();
}

void WriteRecords(const char* fileName, const std::vector<QStringList>& records) {
  const QString path = QString::fromStdString(GetAppDataFileName(fileName));
  QByteArray text;
  for (const QStringList& fields : records)
    text += fields.join(FieldDelimiter).toUtf8() + "\r\n";
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves the previous file as it was. The file is readable and writable by its owner only.
  QSaveFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(text) == text.size() && file.commit();
  if (!written)
    throw EFtpAccountStoreError(
        QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString()).toStdString());
}

// Gives each proxy an Id that no other one has, keeping the stored Ids where they are already unique.
void MakeProxyIdsUnique(std::vector<TFtpProxy>& proxies) {
  std::set<QString> used;
  std::vector<TFtpProxy*> needing;
  for (TFtpProxy& proxy : proxies) {
    bool ok = false;
    const int id = proxy.Id.trimmed().toInt(&ok);
    proxy.Id = proxy.Id.trimmed();
    // An Id is reassigned when it is not a number, is below 1, or repeats one already seen; the
    // first holder of a duplicate keeps it, and later holders get new ones.
    if (!ok || id < 1 || !used.insert(proxy.Id).second)
      needing.push_back(&proxy);
  }
  // One pass for the highest Id: asking NewProxyId for each would make a file full of duplicates quadratic.
  qint64 highest = NewProxyId(proxies).toLongLong() - 1;
  for (TFtpProxy* proxy : needing)
    proxy->Id = QString::number(++highest);
}

// The file refers to proxies by position; in memory a connection holds the proxy's Id.
QString ProxyIdAtPosition(const std::vector<TFtpProxy>& proxies, const QString& position) {
  if (position.trimmed().isEmpty())
    return position;
  bool ok = false;
  const int number = position.trimmed().toInt(&ok);
  if (!ok || number < 1 || number > int(proxies.size()))
    return QStringLiteral("0");
  return proxies[number - 1].Id;
}

bool IsBlankName(const QString& name) {
  return name.trimmed().isEmpty();
}

// "(Default)" is removed in any case, so "Work (Default)" and "Work" get the same key, and moving
// the default flag does not lose the password.
QString ProxyKeyName(QString name) {
  return name.remove(QStringLiteral("(Default)"), Qt::CaseInsensitive).trimmed();
}

// Repeated names are told apart by occurrence: two proxies named "a" give "proxy:a" and "proxy:a",
// the field delimiter and 2. An empty name gives an empty key, which means the record has no
// secret-store entry.
std::vector<QString> NumberedKeys(const QString& prefix, const std::vector<QString>& names) {
  std::vector<QString> keys;
  std::map<QString, int> seen;
  for (const QString& name : names) {
    if (name.isEmpty()) {
      keys.emplace_back();
      continue;
    }
    const int occurrence = ++seen[name];
    keys.push_back(prefix + name + (occurrence > 1 ? FieldDelimiter + QString::number(occurrence) : QString()));
  }
  return keys;
}

} // namespace

const char* const NoSecretStoreHint =
    "No password store is available on this desktop: passwords are kept in memory only, until the editor "
    "closes.";

TFtpSecretStore& SessionSecretStore() {
  static TMemorySecretStore session;
  return session;
}

TFtpAccountStore::TFtpAccountStore(TFtpSecretStore& secrets, TFtpSecretStore& sessionSecrets)
    : FSecrets(secrets), FSessionSecrets(sessionSecrets) {}

// Without a usable system store, passwords go to the in-memory session store, which is lost when
// the process ends.
TFtpSecretStore& TFtpAccountStore::Secrets() {
  return FSecrets.IsAvailable() ? FSecrets : FSessionSecrets;
}

bool TFtpAccountStore::RemembersPasswords() {
  return FSecrets.IsAvailable();
}

std::vector<QString> TFtpAccountStore::ConnectionSecretKeys(const std::vector<TFtpConnection>& connections) {
  std::vector<QString> names;
  for (const TFtpConnection& connection : connections)
    names.push_back(connection.Name.trimmed());
  return NumberedKeys(QStringLiteral("connection:"), names);
}

std::vector<QString> TFtpAccountStore::ProxySecretKeys(const std::vector<TFtpProxy>& proxies) {
  std::vector<QString> names;
  for (const TFtpProxy& proxy : proxies)
    names.push_back(IsBlankName(proxy.Name) ? QString() : ProxyKeyName(proxy.Name));
  return NumberedKeys(QStringLiteral("proxy:"), names);
}

// The cache is updated only when the write succeeds, so FStoredPasswords matches what the store
// accepted.
void TFtpAccountStore::RememberPassword(const QString& key, const QString& password) {
  if (Secrets().WritePassword(key, password))
    FStoredPasswords[key] = password;
}

// An empty key comes from a blank name: that record's password is passed through and nothing is
// stored or tracked for it.
QString TFtpAccountStore::FetchPassword(const QString& key, const QString& legacyPassword) {
  if (key.isEmpty())
    return legacyPassword;
  // Recorded even when nothing is stored under it, so SyncSecrets can later delete an entry this
  // load looked up.
  FKnownKeys.insert(key);
  if (!legacyPassword.isEmpty()) {
    // Only an older version writes a password into the file, so it is newer than the stored one.
    RememberPassword(key, legacyPassword);
    return legacyPassword;
  }
  const std::optional<QString> stored = Secrets().ReadPassword(key);
  if (stored)
    FStoredPasswords[key] = *stored;
  return stored.value_or(QString());
}

// Proxies are loaded first because connection lines refer to them by position, and their Ids must
// already be unique when those positions are turned into Ids.
TFtpAccountTables TFtpAccountStore::LoadConnections() {
  TFtpAccountTables tables;
  for (const QStringList& items : ReadRecords(ProxiesFileName)) {
    if (items.size() < ProxyMinFields)
      continue;
    // The password column (items[6]) is kept, so a password from an older file is moved into the
    // secret store below.
    tables.Proxies.push_back({items[0], items[1], items[2], items[3], items[4], items[5], items[6], items[7],
                              items[8], Item(items, 10)});
  }
  MakeProxyIdsUnique(tables.Proxies);

  for (const QStringList& items : ReadRecords(ConnectionsFileName)) {
    if (items.size() < ConnectionMinFields)
      continue;
    tables.Connections.push_back({items[0], items[1], items[2], UnscrambleField(items[3]), items[4], items[5],
                                  ProxyIdAtPosition(tables.Proxies, Item(items, 7)), Item(items, 8),
                                  Item(items, 9), Item(items, 10)});
  }

  // The caches are rebuilt from this load alone, so SyncSecrets compares the next save against
  // what these tables held.
  FStoredPasswords.clear();
  FKnownKeys.clear();
  const std::vector<QString> connectionKeys = ConnectionSecretKeys(tables.Connections);
  for (size_t i = 0; i < tables.Connections.size(); ++i)
    tables.Connections[i].Password = FetchPassword(connectionKeys[i], tables.Connections[i].Password);
  const std::vector<QString> proxyKeys = ProxySecretKeys(tables.Proxies);
  for (size_t i = 0; i < tables.Proxies.size(); ++i)
    tables.Proxies[i].Password = FetchPassword(proxyKeys[i], tables.Proxies[i].Password);
  return tables;
}

// Every named record is checked before anything is written, so one invalid record throws and
// leaves both files and the secret store unchanged. Records with blank names are skipped, not
// rejected.
void TFtpAccountStore::SaveConnections(const TFtpAccountTables& tables) {
  for (const TFtpConnection& connection : tables.Connections) {
    const QString message = IsBlankName(connection.Name) ? QString() : CheckFtpConnection(connection);
    if (!message.isEmpty())
      throw EFtpAccountStoreError(message.toStdString());
  }
  for (const TFtpProxy& proxy : tables.Proxies) {
    const QString message = IsBlankName(proxy.Name) ? QString() : CheckFtpProxy(proxy);
    if (!message.isEmpty())
      throw EFtpAccountStoreError(message.toStdString());
  }

  std::vector<QStringList> proxyLines;
  std::map<QString, int> positionOfProxy;
  for (const TFtpProxy& p : tables.Proxies) {
    if (IsBlankName(p.Name))
      continue;
    // The password column is always written empty; the password itself goes to the secret store
    // through SyncSecrets.
    proxyLines.push_back({p.Name, p.Id, p.ProxyType, p.Host, p.Port, p.User, QString(), p.Timeout, p.Passive,
                          p.IsDefault});
    // Positions count only written proxies, so blank-named ones in between do not shift them.
    positionOfProxy[p.Id.trimmed()] = int(proxyLines.size());
  }
  std::vector<QStringList> connectionLines;
  for (const TFtpConnection& c : tables.Connections) {
    if (IsBlankName(c.Name))
      continue;
    QString proxyPosition = c.ProxyId;
    if (!c.ProxyId.trimmed().isEmpty()) {
      const TFtpProxy* proxy = FindProxyById(tables.Proxies, c.ProxyId);
      // A connection whose proxy Id matches no proxy is written with position 0, which loads back
      // as Id "0".
      proxyPosition = proxy ? QString::number(positionOfProxy[proxy->Id.trimmed()]) : QStringLiteral("0");
    }
    connectionLines.push_back({c.Name, c.Host, c.User, QString(), c.InitialDir, c.Port, proxyPosition, c.Passive,
                               c.ServerType, c.IgnoreCert});
  }
  WriteRecords(ProxiesFileName, proxyLines);
  WriteRecords(ConnectionsFileName, connectionLines);

  // Keys are built from the full tables, blank names included, so the numbering of repeated names
  // is the same as at load time.
  std::map<QString, QString> wanted;
  const std::vector<QString> connectionKeys = ConnectionSecretKeys(tables.Connections);
  for (size_t i = 0; i < tables.Connections.size(); ++i)
    if (!connectionKeys[i].isEmpty())
      wanted[connectionKeys[i]] = tables.Connections[i].Password;
  const std::vector<QString> proxyKeys = ProxySecretKeys(tables.Proxies);
  for (size_t i = 0; i < tables.Proxies.size(); ++i)
    if (!proxyKeys[i].isEmpty())
      wanted[proxyKeys[i]] = tables.Proxies[i].Password;
  SyncSecrets(wanted);
}

// Every key known from the last load or save, or stored since, starts as obsolete. For example, if
// "connection:a" was known and the tables now hold only "connection:b" with a password, b is
// written and a is deleted.
void TFtpAccountStore::SyncSecrets(const std::map<QString, QString>& wanted) {
  TFtpSecretStore& secrets = Secrets();
  std::set<QString> obsolete = FKnownKeys;
  for (const auto& [key, password] : FStoredPasswords)
    obsolete.insert(key);
  for (const auto& [key, password] : wanted) {
    if (!password.isEmpty()) {
      obsolete.erase(key);
      // The session's memory is written whole: it may lack what a service that stopped answering held.
      const auto stored = FStoredPasswords.find(key);
      if (&secrets == &FSessionSecrets || stored == FStoredPasswords.end() || stored->second != password)
        RememberPassword(key, password);
    }
  }
  // An emptied password means "ask each time", so its entry goes like that of a renamed or deleted record.
  for (const QString& key : obsolete)
    if (secrets.DeletePassword(key))
      FStoredPasswords.erase(key);
  // Only the keys of this save remain known, so a key dropped now is not deleted again on a later
  // save.
  FKnownKeys.clear();
  for (const auto& [key, password] : wanted)
    FKnownKeys.insert(key);
}
