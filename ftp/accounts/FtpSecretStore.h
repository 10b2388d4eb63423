// Where FTP and proxy passwords are remembered: the desktop's secret service in the program, a map in tests.
#pragma once

#include <QString>

#include <map>
#include <optional>

class TFtpSecretStore {
public:
  virtual ~TFtpSecretStore() = default;

  // False when no secret service answers; then passwords are kept in memory for the run only
  // (SessionSecretStore). Never falls back to a file.
  virtual bool IsAvailable() = 0;
  // The stored password; nullopt when there is none or it cannot be read.
  virtual std::optional<QString> ReadPassword(const QString& key) = 0;
  virtual bool WritePassword(const QString& key, const QString& password) = 0;
  // True when no entry is left under the key (also when there was none).
  virtual bool DeletePassword(const QString& key) = 0;
};

// Passwords kept in memory only: the stand-in for tests, and "no secret service" when made unavailable.
class TMemorySecretStore : public TFtpSecretStore {
public:
  explicit TMemorySecretStore(bool available = true) : FAvailable(available) {}

  bool IsAvailable() override { return FAvailable; }
  std::optional<QString> ReadPassword(const QString& key) override {
    const auto found = FEntries.find(key);
    if (!FAvailable || found == FEntries.end())
      return std::nullopt;
    return found->second;
  }
  bool WritePassword(const QString& key, const QString& password) override {
    if (!FAvailable)
      return false;
    FEntries[key] = password;
    return true;
  }
  bool DeletePassword(const QString& key) override {
    if (!FAvailable)
      return false;
    FEntries.erase(key);
    return true;
  }

  const std::map<QString, QString>& Entries() const { return FEntries; }

private:
  bool FAvailable;
  std::map<QString, QString> FEntries;
};
