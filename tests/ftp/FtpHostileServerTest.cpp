// The FTP control against a server that breaks the rules: endless replies, endless data, sizes and port
// numbers out of range, success reported for a cut-off download.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "ftp/control/FtpControl.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

struct HostileServer {
  PythonFixture server;
  QString local = QString::fromStdString(testsupport::MakeScratchDir("hostile"));
  TFtp ftp;

  explicit HostileServer(const char* mode) : server("hostile_ftp_server.py", {"--mode", mode}) {
    ftp.SetTimeOut(10000);
    ftp.SetPassive(true);
  }
  void Login() { ftp.Login("127.0.0.1", "user", "secret", "", server.Port()); }
  // The message of the error the call raised, or "" when it raised none.
  template <typename Call> std::string ErrorOf(Call call) {
    try {
      call();
    } catch (const EFtpError& error) {
      return error.what();
    }
    return {};
  }
};

TEST(FtpHostileServer, RepliesThatNeverEndStopAtTheirBound) {
  const struct {
    const char* mode;
    const char* error;
  } cases[] = {
      {"endless-reply", "The server sent an overlong reply"},
      {"endless-preliminary", "The server sent no greeting: 120 Service ready in a moment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    HostileServer s(c.mode);
    EXPECT_EQ(s.ErrorOf([&] { s.Login(); }), c.error);
    EXPECT_EQ(s.ftp.State(), ftpStateClosed);
  }
}

TEST(FtpHostileServer, AbortEndsADownloadThatNeverPauses) {
  HostileServer s("endless-data");
  s.Login();
  // Text mode makes this side the slower one, so the stream never leaves it waiting.
  s.ftp.Settype_(0);
  WriteFile(s.local + "/file.bin", "previous copy");
  s.ftp.OnProgress = [&](int command, int status, const QString&, qint64, qint64) {
    if (command == ftpRetr && status == ftpMoved) s.ftp.Abort();
  };
  try {
    s.ftp.GetFile("file.bin", s.local + "/file.bin");
    FAIL() << "the aborted download must fail";
  } catch (const EFtpError& error) {
    EXPECT_EQ(error.HelpContext(), FtpUserCancelledHelpContext) << error.what();
  }
  EXPECT_EQ(ReadFile(s.local + "/file.bin"), "previous copy");
  EXPECT_EQ(QDir(s.local).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
}

TEST(FtpHostileServer, AnnouncedSizeDecidesWhetherADownloadIsComplete) {
  const struct {
    const char* mode;
    int type;
    const char* error; // "" for success
    qsizetype arrived;
  } cases[] = {
      {"short", 1, "The download of file.bin is incomplete: 400 of 1000 bytes arrived", 0},
      {"exact", 1, "", 1000},
      {"huge-size", 1, "", 1024}, // a size beyond any file is no size
      {"short", 0, "", 400},      // text mode changes line ends, so no count can be compared
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.type == 1 ? " binary" : " ASCII"));
    HostileServer s(c.mode);
    s.Login();
    WriteFile(s.local + "/file.bin", "previous copy");
    s.ftp.Settype_(c.type);
    EXPECT_EQ(s.ErrorOf([&] { s.ftp.GetFile("file.bin", s.local + "/file.bin"); }), c.error);
    if (*c.error) {
      EXPECT_EQ(ReadFile(s.local + "/file.bin"), "previous copy");
    } else {
      EXPECT_EQ(ReadFile(s.local + "/file.bin").size(), c.arrived);
    }
    EXPECT_EQ(QDir(s.local).entryList(QDir::Files).size(), 1);
    // The session is still in step with the server.
    s.ftp.List("");
    EXPECT_EQ(s.ftp.Listing().Count(), 1);
  }
}

TEST(FtpHostileServer, PassivePortNumbersBeyondAByteAreRefused) {
  HostileServer s("pasv-overflow");
  s.Login();
  const std::string error = s.ErrorOf([&] { s.ftp.GetFile("file.bin", s.local + "/file.bin"); });
  EXPECT_EQ(error.rfind("The server sent an invalid passive reply: 227 ", 0), 0u) << error;
  EXPECT_FALSE(QFile::exists(s.local + "/file.bin"));
}

} // namespace
