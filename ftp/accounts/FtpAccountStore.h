// Loads and saves the FTP account and proxy tables: "ftp.dat" and "proxy.dat" in the per-user data folder
// for the records, the secret store for their passwords.
#pragma once

#include "ftp/accounts/FtpAccounts.h"
#include "ftp/accounts/FtpSecretStore.h"

#include <QString>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

class EFtpAccountStoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Shown where passwords could be remembered, when no secret service answers.
extern const char* const NoSecretStoreHint;

// Where passwords are kept when no secret service answers: in this process's memory only, for every FTP window
// until the program ends, so a password typed once is not asked for again at each connection.
TFtpSecretStore& SessionSecretStore();

// One FTP window's view of the stored accounts. It remembers which passwords the secret store holds since
// its load, so that saving writes only changed ones and drops those of renamed or deleted records.
class TFtpAccountStore {
public:
  // sessionSecrets stands in for secrets whenever those are not available.
  explicit TFtpAccountStore(TFtpSecretStore& secrets, TFtpSecretStore& sessionSecrets = SessionSecretStore());

  // Reads both files (a missing file gives an empty table) and fetches the passwords. Passwords that
  // older files hold scrambled or plain are moved into the secret store (or the session's) and left out of
  // the next save.
  TFtpAccountTables LoadConnections();

  // Writes both files anew, mode 0600, without any password, then brings the secret store in line:
  // changed passwords written, emptied ones and those of vanished records deleted. Records with a blank
  // name are left out. Raises EFtpAccountStoreError, leaving the files as they were, when a field cannot
  // be stored or a file cannot be written.
  void SaveConnections(const TFtpAccountTables& tables);

  // False when passwords cannot be remembered beyond this run on this desktop (see NoSecretStoreHint).
  bool RemembersPasswords();

  // The secret store keys of a table's records, in record order ("" for a record with a blank name);
  // the Nth record of one name gets "<~>N" added, which no stored name can contain.
  static std::vector<QString> ConnectionSecretKeys(const std::vector<TFtpConnection>& connections);
  static std::vector<QString> ProxySecretKeys(const std::vector<TFtpProxy>& proxies);

private:
  // The secret store, or the session's when it does not answer.
  TFtpSecretStore& Secrets();
  void RememberPassword(const QString& key, const QString& password);
  void SyncSecrets(const std::map<QString, QString>& wanted);
  QString FetchPassword(const QString& key, const QString& legacyPassword);

  TFtpSecretStore& FSecrets;
  TFtpSecretStore& FSessionSecrets;
  // What the secret store holds under each key as far as this window knows.
  std::map<QString, QString> FStoredPasswords;
  // The keys of the records loaded or saved last, whose entries go when their record goes.
  std::set<QString> FKnownKeys;
};
