// The run settings in the settings store.
#include "run/launch/RunOptions.h"

#include "platform/core/Distribution.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"

#include <string>

// Defined here for the extern declaration in the header. Every read and write below looks under
// this key in HKEY_CURRENT_USER.
const char* const RunOptionsRegKey = "Software\\Brelix\\DIR Azarod\\RunOptions";

namespace {

// The default goes through std::string and back, so it passes the same line-end conversion as a
// stored value.
QString ReadString(const char* name, const QString& defaultValue) {
  const std::string value =
      RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, name, defaultValue.toStdString());
  // Memo texts written on another system may end their lines in CR LF.
  return QString::fromStdString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool ReadBool(const char* name, bool defaultValue) {
  return RegReadBool(HKEY_CURRENT_USER, RunOptionsRegKey, name, defaultValue);
}

void WriteString(const char* name, const QString& value) {
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, name, value.toStdString());
}

void WriteBool(const char* name, bool value) {
  RegWriteBool(HKEY_CURRENT_USER, RunOptionsRegKey, name, value);
}

} // namespace

TRunOptions DefaultRunOptions() {
  TRunOptions options;
  options.PHPPath = QStringLiteral("/usr/bin/php-cgi");
  options.InputParams = QStringLiteral("name=Brelix DIR Azarod\nemail=user@example.com");
  // GetWebSiteHost fills the %1 of the referer.
  options.EnvironmentVars = QStringLiteral("HTTP_USER_AGENT=Mozilla/4.0 (compatible; Brelix DIR Azarod)\n"
                                           "HTTP_REFERER=http://%1/\n"
                                           "REMOTE_HOST=localhost\n"
                                           "REMOTE_ADDR=127.0.0.1")
                                .arg(QString::fromStdString(GetWebSiteHost()));
  options.HTTPPort = QString::number(DefaultHttpPort);
  options.HTTPRootDir = QStringLiteral("/var/www/html");
  options.ExternalHostName = QStringLiteral("localhost");
  options.ExternalHTTPRootDir = QStringLiteral("/var/www/html");
  return options;
}

// Decimal only: " 080 " gives "80", while "0x50", "", "0" and "70000" all give "8088".
QString NormalizeHttpPort(const QString& text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok, 10);
  return QString::number(ok && port >= 1 && port <= 65535 ? port : DefaultHttpPort);
}

TRunOptions ReadRunOptions() {
  const TRunOptions defaults = DefaultRunOptions();
  TRunOptions options;
  options.PHPPath = ReadString("PHPPath", defaults.PHPPath);
  options.InputParams = ReadString("InputParams", defaults.InputParams);
  // Stored as a bool, where true means GET; it is also the default when the value is missing.
  options.QueryMethodGet = ReadBool("QueryMethod", true);
  options.EnvironmentVars = ReadString("EnvironmentVars", defaults.EnvironmentVars);
  // Read with an empty default, so a missing port normalises to DefaultHttpPort, the same number
  // defaults.HTTPPort holds.
  options.HTTPPort = NormalizeHttpPort(ReadString("HTTPPort", QString()));
  options.UseRootDir = ReadBool("UseRootDir", false);
  // Root folders are trimmed on reading only; WriteRunOptions stores them as given.
  options.HTTPRootDir = ReadString("HTTPRootDir", defaults.HTTPRootDir).trimmed();
  options.UseExternalHTTP = ReadBool("UseExternalHTTP", false);
  options.ExternalHostName = ReadString("ExternalHostName", defaults.ExternalHostName);
  options.ExternalHTTPRootDir = ReadString("ExternalHTTPRootDir", defaults.ExternalHTTPRootDir).trimmed();
  options.SaveAllBeforeRunning = ReadBool("SaveAllBeforeRunning", false);
  // The dialog's last open tab. A number out of range is clamped by the dialog, not here.
  options.ActivePageIndex = RegReadInteger(HKEY_CURRENT_USER, RunOptionsRegKey, "ActivePageIndex", 0);
  return options;
}

// Commit comes after the last write; a write that raises leaves the function before Commit.
void WriteRunOptions(const TRunOptions& options) {
  // One write of the settings file for the whole dialog.
  TSettingsBatch batch;
  WriteString("PHPPath", options.PHPPath);
  WriteString("InputParams", options.InputParams);
  WriteBool("QueryMethod", options.QueryMethodGet);
  WriteString("EnvironmentVars", options.EnvironmentVars);
  // Normalised here as well, so text from any caller is stored as a valid port.
  WriteString("HTTPPort", NormalizeHttpPort(options.HTTPPort));
  WriteBool("UseRootDir", options.UseRootDir);
  WriteString("HTTPRootDir", options.HTTPRootDir);
  WriteBool("UseExternalHTTP", options.UseExternalHTTP);
  WriteString("ExternalHostName", options.ExternalHostName);
  WriteString("ExternalHTTPRootDir", options.ExternalHTTPRootDir);
  // There is no local integer helper, so RegWriteInteger is called directly with the same key.
  RegWriteInteger(HKEY_CURRENT_USER, RunOptionsRegKey, "ActivePageIndex", options.ActivePageIndex);
  WriteBool("SaveAllBeforeRunning", options.SaveAllBeforeRunning);
  batch.Commit();
}
