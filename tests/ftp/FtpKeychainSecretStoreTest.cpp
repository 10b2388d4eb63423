// The desktop secret store for real: a child run of this program on a private session bus with an unlocked
// gnome-keyring, and one on a bus address where nothing answers.
#include <gtest/gtest.h>

#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/accounts/FtpKeychainSecretStore.h"
#include "platform/core/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Service name both child tests pass to TKeychainSecretStore, so in the keyring child the second
// store opened under the same name reads what the first one wrote.
const QString TestService = QStringLiteral("DIR Azarod FTP test");
// Upper bound for one child run; a child still running after it is killed and the test fails,
// printing what the child wrote so far.
const int ChildTimeoutMs = 90000;

// Concatenates ftp.dat and proxy.dat; a file that cannot be opened adds nothing. Every sample
// password contains "secret", so searching the result for that word catches a password written in
// plain text to either file.
QByteArray ReadDataFiles() {
  QByteArray bytes;
  for (const char* name : {"ftp.dat", "proxy.dat"}) {
    QFile file(QString::fromStdString(GetAppDataFileName(name)));
    if (file.open(QIODevice::ReadOnly))
      bytes += file.readAll();
  }
  return bytes;
}

// Runs the DISABLED_ child tests that match the filter in a new process of this program.
void RunChild(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess child;
  child.setProcessEnvironment(env);
  // Merged channels let one readAll collect the child's gtest output from stdout and stderr
  // together for the failure messages.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(program, arguments);
  ASSERT_TRUE(child.waitForStarted()) << program.toStdString() << " cannot be started";
  const bool finished = child.waitForFinished(ChildTimeoutMs);
  // Read before any kill, so a hung child still shows how far it got.
  const QByteArray output = child.readAll();
  if (!finished)
    child.kill();
  ASSERT_TRUE(finished) << "the child run did not end:\n" << output.constData();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
  EXPECT_EQ(child.exitCode(), 0) << output.constData();
  // A filter matching no test also ends with exit code 0, so this line proves that the one
  // disabled test actually ran and passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// The child tests carry the DISABLED_ prefix, so a normal run skips them; this flag plus a filter
// naming one KeychainChild test runs exactly that test, and only in the child.
QStringList ChildArguments(const char* testName) {
  return {QStringLiteral("--gtest_also_run_disabled_tests"),
          QStringLiteral("--gtest_filter=KeychainChild.") + QString::fromLatin1(testName)};
}

// One proxy and one connection. The connection password's "<~>" checks that unusual characters
// come back from the keyring unchanged.
TFtpAccountTables SampleTables() {
  TFtpAccountTables tables;
  tables.Proxies = {{"Office", "1", "1", "proxy.lan", "1080", "pu", "proxy-secret", "30", "N", "Y"}};
  tables.Connections = {{"Site", "ftp.example.org", "joe", "site-secret<~>", "/", "21", "1", "Y", "0", "N"}};
  return tables;
}

} // namespace

// Fails early with an install hint when either tool is missing, rather than through a child
// failure that is hard to read.
TEST(KeychainSecretStore, KeepsPasswordsInAnUnlockedKeyringAndNeverInTheFiles) {
  for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon"})
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        << tool << " is missing; scripts/install-deps.sh installs it";
  // The daemon creates and unlocks a login keyring in this program's private data folder, then the child
  // runs on the same private bus.
  const QString script = QStringLiteral(
      "printf %s azarod-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 3; "
      "exec \"$0\" \"$@\"");
  // dbus-run-session gives the child its own session bus. Inside sh -c, $0 is the first argument
  // after the script (this program's path) and $@ is the gtest arguments, so exec replaces the
  // shell with this program once the daemon has read the piped password and unlocked the keyring.
  // If the daemon fails, the shell exits with 3, which RunChild reports as a non-zero exit code.
  RunChild(QStringLiteral("dbus-run-session"),
           QStringList{QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                       QCoreApplication::applicationFilePath()} +
               ChildArguments("DISABLED_StoresRenamesAndDeletesPasswords"),
           QProcessEnvironment::systemEnvironment());
}

TEST(KeychainSecretStore, WithoutASecretServiceKeepsPasswordsForTheRunOnly) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A socket path under the private root where nothing listens, so the secret service lookup fails
  // instead of reaching the user's real session bus.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + QString::fromStdString(testsupport::PrivateRoot()) + "/no-bus");
  RunChild(QCoreApplication::applicationFilePath(), ChildArguments("DISABLED_NoServiceKeepsPasswordsForTheRunOnly"), env);
}

// Runs only inside the child started on the private bus with the unlocked keyring.
TEST(KeychainChild, DISABLED_StoresRenamesAndDeletesPasswords) {
  TKeychainSecretStore secrets(TestService, 20000);
  ASSERT_TRUE(secrets.IsAvailable());
  TFtpAccountStore store(secrets);
  EXPECT_TRUE(store.RemembersPasswords());
  TFtpAccountTables tables = SampleTables();
  store.SaveConnections(tables);

  const QByteArray files = ReadDataFiles();
  EXPECT_FALSE(files.isEmpty());
  EXPECT_FALSE(files.contains("secret")) << files.constData();

  // A second store instance, so the passwords read back must come from the keyring and not from
  // the first instance's memory.
  TKeychainSecretStore fresh(TestService, 20000);
  const TFtpAccountTables loaded = TFtpAccountStore(fresh).LoadConnections();
  ASSERT_EQ(loaded.Connections.size(), 1u);
  EXPECT_EQ(loaded.Connections[0].Password, QStringLiteral("site-secret<~>"));
  EXPECT_EQ(loaded.Proxies[0].Password, QStringLiteral("proxy-secret"));

  // The keyring key is "connection:" plus the connection name, so a rename must move the secret:
  // the old key is gone and the new one holds the password.
  tables.Connections[0].Name = QStringLiteral("Site renamed");
  store.SaveConnections(tables);
  EXPECT_EQ(fresh.ReadPassword(QStringLiteral("connection:Site")), std::nullopt);
  EXPECT_EQ(fresh.ReadPassword(QStringLiteral("connection:Site renamed")), QStringLiteral("site-secret<~>"));

  // An empty name and a dropped proxy make the next save delete both keyring entries; the store
  // must still answer afterwards.
  tables.Connections[0].Name = QString();
  tables.Proxies.clear();
  store.SaveConnections(tables);
  EXPECT_EQ(fresh.ReadPassword(QStringLiteral("connection:Site renamed")), std::nullopt);
  EXPECT_EQ(fresh.ReadPassword(QStringLiteral("proxy:Office")), std::nullopt);
  EXPECT_TRUE(fresh.IsAvailable());
}

// Runs only inside the child whose bus address leads nowhere.
TEST(KeychainChild, DISABLED_NoServiceKeepsPasswordsForTheRunOnly) {
  TKeychainSecretStore secrets(TestService, 20000);
  EXPECT_FALSE(secrets.IsAvailable());
  TFtpAccountStore store(secrets);
  EXPECT_FALSE(store.RemembersPasswords());
  store.SaveConnections(SampleTables());
  // Even with no keyring, saving must not fall back to writing passwords into the data files.
  EXPECT_FALSE(ReadDataFiles().contains("secret"));

  // Kept in this run's memory, asked for again in the next run.
  const TFtpAccountTables loaded = TFtpAccountStore(secrets).LoadConnections();
  ASSERT_EQ(loaded.Connections.size(), 1u);
  EXPECT_EQ(loaded.Connections[0].Password, QStringLiteral("site-secret<~>"));
  TMemorySecretStore nextRun;
  // Given an empty TMemorySecretStore as well, loading yields empty passwords for both the
  // connection and the proxy.
  const TFtpAccountTables later = TFtpAccountStore(secrets, nextRun).LoadConnections();
  ASSERT_EQ(later.Connections.size(), 1u);
  EXPECT_TRUE(later.Connections[0].Password.isEmpty()) << "asked for at connection time";
  EXPECT_TRUE(later.Proxies[0].Password.isEmpty());
}
