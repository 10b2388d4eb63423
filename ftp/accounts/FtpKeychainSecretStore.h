// FTP passwords in the desktop's secret service (Secret Service or KWallet) through QtKeychain.
#pragma once

#include "ftp/accounts/FtpSecretStore.h"

#include <optional>

namespace QKeychain {
class Job;
}

// Each call waits for the service in a local event loop, so a keyring's unlock prompt can be answered;
// a service that gives no answer within the time-out counts as unavailable from then on.
class TKeychainSecretStore : public TFtpSecretStore {
public:
  static constexpr const char* DefaultService = "DIR Azarod FTP";

  explicit TKeychainSecretStore(QString service = QString::fromLatin1(DefaultService), int timeoutMs = 120000);

  bool IsAvailable() override;
  std::optional<QString> ReadPassword(const QString& key) override;
  bool WritePassword(const QString& key, const QString& password) override;
  bool DeletePassword(const QString& key) override;

private:
  // Runs the job to its end; false when it timed out. The job is freed either way.
  bool Run(QKeychain::Job* job);
  // Notes a failure that means the service itself is missing or refused us.
  void NoteError(int error);

  QString FService;
  int FTimeoutMs;
  std::optional<bool> FAvailable;
};
