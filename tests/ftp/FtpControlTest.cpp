// The FTP control against real servers on 127.0.0.1: what it writes is read back from the server's folder
// and what is put there is read through the control.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ftp/accounts/FtpCertificateStore.h"
#include "ftp/control/FtpControl.h"
#include "platform/core/Paths.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The open result is not checked, so a missing file reads as an empty array, which then fails the
// comparison.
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

// Seed 42 gives the same bytes on every run. size / 4 + 1 words always cover size bytes: 10 bytes
// take 3 words, and the last 2 bytes of those words are not copied.
QByteArray RandomBytes(qsizetype size) {
  QByteArray data(size, Qt::Uninitialized);
  std::vector<quint32> words(static_cast<size_t>(size / 4 + 1));
  QRandomGenerator(42).fillRange(words.data(), static_cast<qsizetype>(words.size()));
  memcpy(data.data(), words.data(), static_cast<size_t>(size));
  return data;
}

QString ScratchDir(const char* label) { return QString::fromStdString(testsupport::MakeScratchDir(label)); }

// Listing items count from 1 to Count inclusive; the returned pointer refers into the control's
// current listing.
const TFtpListEntry* FindEntry(const IListEntries& listing, const QString& name) {
  for (int i = 1; i <= listing.Count(); ++i)
    if (listing.Item(i).Name == name) return &listing.Item(i);
  return nullptr;
}

enum class Tls { None, Explicit, Implicit };

// One server with its own folder and a control pointed at it.
struct ServerAndControl {
  // root and local are created before the constructor body runs, and the body passes root to the
  // server.
  QString root = ScratchDir("root");
  QString local = ScratchDir("local");
  std::unique_ptr<PythonFixture> server;
  TFtp ftp;

  // TLS servers get the shared test certificate, and extra arguments come last. OnAuthenticate
  // accepts any certificate, so one without a trusted root passes; the certificate test replaces
  // the handler.
  explicit ServerAndControl(Tls tls = Tls::None, QStringList extra = {}) {
    QStringList arguments{"--root", root};
    if (tls != Tls::None)
      arguments << "--tls" << (tls == Tls::Explicit ? "explicit" : "implicit") << "--cert"
                << ServerCertificate().CertFile << "--key" << ServerCertificate().KeyFile;
    server = std::make_unique<PythonFixture>("ftp_server.py", arguments + extra);
    ftp.SetTimeOut(10000);
    ftp.SetAuthentication(tls == Tls::None ? ftpAuthNone : tls == Tls::Explicit ? ftpAuthExplicitSsl : ftpAuthImplicitSsl);
    ftp.OnAuthenticate = [](const TFtpRemoteCertificate&, bool, bool, bool, bool& valid) { valid = true; };
  }
  // Logs in on the loopback address at the port the server reports.
  void Login() { ftp.Login("127.0.0.1", "user", "secret", "", server->Port()); }
};

// OnState collects every state change; the final check shows that the whole session reports
// exactly Connecting, Connected and Closed.
TEST(FtpControl, EveryOperationOfASessionReachesTheServer) {
  ServerAndControl s;
  std::vector<int> states;
  s.ftp.OnState = [&] { states.push_back(s.ftp.State()); };
  s.Login();
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
  EXPECT_EQ(s.ftp.ServerAddress(), "127.0.0.1");
  EXPECT_EQ(s.ftp.Directory(), "/");

  s.ftp.MakeDirectory("New folder");
  EXPECT_TRUE(QDir(s.root + "/New folder").exists());
  // A second MKD of the same name must surface the server's 550, with the reply text as the
  // message.
  try {
    s.ftp.MakeDirectory("New folder");
    FAIL() << "a second MKD must fail";
  } catch (const EFtpError& error) {
    EXPECT_EQ(error.ReplyCode(), 550);
    EXPECT_EQ(std::string(error.what()).substr(0, 4), "550 ");
  }

  WriteFile(s.root + "/served.php", "<?php echo 1;\n");
  // Listings run in type 0. served.php has 14 bytes: "<?php echo 1;" is 13 characters, plus the
  // line feed.
  s.ftp.Settype_(0);
  s.ftp.List("");
  ASSERT_NE(s.ftp.Listing().Format(), ftpListUnknown);
  const TFtpListEntry* folder = FindEntry(s.ftp.Listing(), "New folder");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->EntryType, "D");
  const TFtpListEntry* served = FindEntry(s.ftp.Listing(), "served.php");
  ASSERT_NE(served, nullptr);
  EXPECT_EQ(served->Size, 14);

  s.ftp.SetDirectory("New folder");
  EXPECT_EQ(s.ftp.Directory(), "/New folder");
  // Type 1 keeps the CR LF and the LF of the upload byte for byte.
  s.ftp.Settype_(1);
  const QString upload = s.local + "/up.bin";
  WriteFile(upload, "binary\r\nkept\n");
  s.ftp.PutFile("/New folder/up.bin", upload);
  EXPECT_EQ(ReadFile(s.root + "/New folder/up.bin"), "binary\r\nkept\n");

  // Rename and DeleteFile take names relative to the current folder, while GetFile here takes an
  // absolute path.
  s.ftp.Rename("up.bin", "renamed.bin");
  EXPECT_TRUE(QFile::exists(s.root + "/New folder/renamed.bin"));
  s.ftp.GetFile("/served.php", s.local + "/served.php");
  EXPECT_EQ(ReadFile(s.local + "/served.php"), "<?php echo 1;\n");
  s.ftp.DeleteFile("renamed.bin");
  EXPECT_FALSE(QFile::exists(s.root + "/New folder/renamed.bin"));

  s.ftp.ChangeToParent();
  EXPECT_EQ(s.ftp.Directory(), "/");
  // A failed CWD leaves both the directory and the connected state as they were.
  EXPECT_THROW(s.ftp.SetDirectory("missing"), EFtpError);
  EXPECT_EQ(s.ftp.Directory(), "/");
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);

  s.ftp.Logout();
  EXPECT_EQ(s.ftp.State(), ftpStateClosed);
  EXPECT_EQ(states, (std::vector<int>{ftpStateConnecting, ftpStateConnected, ftpStateClosed}));
}

// Type 0 stores LF line ends on the server, turning the CR LF after "two" into LF, and reads them
// back as LF.
TEST(FtpControl, AsciiModeTurnsLineEndsIntoThisSystemsAndBack) {
  ServerAndControl s;
  s.Login();
  s.ftp.Settype_(0);
  const QString text = s.local + "/text.txt";
  WriteFile(text, "one\ntwo\r\nthree\n");
  s.ftp.PutFile("text.txt", text);
  EXPECT_EQ(ReadFile(s.root + "/text.txt"), "one\ntwo\nthree\n");
  s.ftp.GetFile("text.txt", s.local + "/back.txt");
  EXPECT_EQ(ReadFile(s.local + "/back.txt"), "one\ntwo\nthree\n");
}

// Only RETR and STOR events are kept. Each transfer must open with ftpStarted on a 1xx reply,
// report ftpMoved just before the end, and close with ftpEnded on 226 and the full byte count.
TEST(FtpControl, ProgressReportsStartBytesAndEndOfTransfers) {
  ServerAndControl s;
  s.Login();
  const QByteArray data = RandomBytes(300000);
  WriteFile(s.local + "/p.bin", data);
  struct Event {
    int command, status;
    qint64 count, size;
    QString reply;
  };
  std::vector<Event> events;
  s.ftp.OnProgress = [&](int command, int status, const QString& reply, qint64 count, qint64 size) {
    if (command == ftpRetr || command == ftpStor) events.push_back({command, status, count, size, reply});
  };
  s.ftp.PutFile("p.bin", s.local + "/p.bin");
  s.ftp.GetFile("p.bin", s.local + "/q.bin");
  ASSERT_GE(events.size(), 6u);
  for (int command : {ftpStor, ftpRetr}) {
    std::vector<Event> of;
    for (const Event& e : events)
      if (e.command == command) of.push_back(e);
    ASSERT_GE(of.size(), 3u);
    EXPECT_EQ(of.front().status, ftpStarted);
    EXPECT_TRUE(of.front().reply.startsWith("1")) << of.front().reply.toStdString();
    EXPECT_EQ(of.back().status, ftpEnded);
    EXPECT_TRUE(of.back().reply.startsWith("226")) << of.back().reply.toStdString();
    EXPECT_EQ(of.back().count, data.size());
    EXPECT_EQ(of[of.size() - 2].status, ftpMoved);
  }
}

struct ModeCase {
  const char* label;
  Tls tls;
  bool passive;
  qsizetype size;
  QStringList extra;
};

// Each case uses a fresh server; the 20 MB case covers a long TLS stream, and --require-reuse
// makes the server insist on TLS session reuse for data. Comparing with == inside EXPECT_TRUE
// keeps a mismatch from printing the data.
TEST(FtpControl, FilesArriveIntactInEveryModeEachWay) {
  const ModeCase cases[] = {
      {"plain passive", Tls::None, true, 1 << 20, {}},
      {"plain active", Tls::None, false, 1 << 20, {}},
      {"explicit TLS passive, 20 MB", Tls::Explicit, true, 20 << 20, {}},
      {"explicit TLS active", Tls::Explicit, false, 1 << 20, {}},
      {"implicit TLS passive", Tls::Implicit, true, 1 << 20, {}},
      {"explicit TLS, server demands session reuse", Tls::Explicit, true, 1 << 20, {"--require-reuse"}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.label);
    ServerAndControl s(c.tls, c.extra);
    s.ftp.SetPassive(c.passive);
    s.Login();
    const QByteArray data = RandomBytes(c.size);
    WriteFile(s.local + "/out.bin", data);
    s.ftp.PutFile("stored.bin", s.local + "/out.bin");
    EXPECT_TRUE(ReadFile(s.root + "/stored.bin") == data);
    WriteFile(s.root + "/served.bin", data);
    s.ftp.GetFile("served.bin", s.local + "/in.bin");
    EXPECT_TRUE(ReadFile(s.local + "/in.bin") == data);
    // The listing is taken in type 0 after the binary transfers.
    s.ftp.Settype_(0);
    s.ftp.List("");
    EXPECT_NE(FindEntry(s.ftp.Listing(), "stored.bin"), nullptr);
    s.ftp.Logout();
  }
}

// --throttle slows the server, so the first ftpMoved arrives while most of the 4 MiB are still
// unsent; Abort is called from inside that progress handler.
TEST(FtpControl, AbortStopsATransferAndKeepsTheConnection) {
  ServerAndControl s(Tls::None, {"--throttle", "65536"});
  s.Login();
  WriteFile(s.root + "/big.bin", RandomBytes(4 << 20));
  WriteFile(s.local + "/big.bin", "previous copy");
  s.ftp.OnProgress = [&](int command, int status, const QString&, qint64, qint64) {
    if (command == ftpRetr && status == ftpMoved) s.ftp.Abort();
  };
  try {
    s.ftp.GetFile("big.bin", s.local + "/big.bin");
    FAIL() << "the aborted transfer must fail";
  } catch (const EFtpError& error) {
    EXPECT_EQ(error.HelpContext(), FtpUserCancelledHelpContext);
  }
  // The cancelled download leaves the old content and no second file in the folder, and the
  // session stays connected for a listing.
  EXPECT_EQ(ReadFile(s.local + "/big.bin"), "previous copy");
  EXPECT_EQ(QDir(s.local).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
  // The handler is cleared so it cannot abort later commands.
  s.ftp.OnProgress = nullptr;
  s.ftp.Settype_(0);
  s.ftp.List("");
  EXPECT_NE(FindEntry(s.ftp.Listing(), "big.bin"), nullptr);
}

// Runs with SIGPIPE at its default action, whatever a library an earlier test used left behind: the engine
// alone must turn a data connection the server drops into the server's reply, with TLS as without, and keep
// the session.
TEST(FtpControl, AnUploadTheServerCutsOffFailsWithItsReplyAndKeepsTheSession) {
  // At its default action, SIGPIPE would end the process if the engine wrote to a socket the peer
  // had closed; the previous action is put back after the loop.
  struct sigaction standard {}, previous {};
  standard.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &standard, &previous);
  const struct {
    const char* label;
    Tls tls;
    bool passive;
  } cases[] = {
      {"plain passive", Tls::None, true},           {"plain active", Tls::None, false},
      {"explicit TLS passive", Tls::Explicit, true}, {"explicit TLS active", Tls::Explicit, false},
      {"implicit TLS passive", Tls::Implicit, true}, {"implicit TLS active", Tls::Implicit, false},
  };
  // Far more than the socket buffers hold, so the client is still sending when the server drops it.
  const QByteArray data = RandomBytes(24 << 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // --max-store makes the server refuse the upload after 1 MiB with a 552 reply; the partial
    // file stays, so its name is listed afterwards.
    ServerAndControl s(c.tls, {"--max-store", "1048576"});
    s.ftp.SetPassive(c.passive);
    s.Login();
    WriteFile(s.local + "/big.bin", data);
    try {
      s.ftp.PutFile("big.bin", s.local + "/big.bin");
      ADD_FAILURE() << "the cut upload must fail";
    } catch (const EFtpError& error) {
      EXPECT_EQ(error.ReplyCode(), 552);
      EXPECT_STREQ(error.what(), "552 Transfer aborted. File too large");
    }
    EXPECT_EQ(s.ftp.State(), ftpStateConnected);
    s.ftp.Settype_(0);
    s.ftp.List("");
    EXPECT_NE(FindEntry(s.ftp.Listing(), "big.bin"), nullptr);
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

// The "451-" continuation lines lose their codes and are joined with line feeds after a single
// leading "451 ", as the expected message shows.
TEST(FtpControl, ARefusalOfSeveralLinesKeepsTheLinesThatSayWhy) {
  ServerAndControl s(Tls::None, {"--max-store", "1048576", "--max-store-reply",
                                 "451-Error during write to file\r\n451-Transfer aborted\r\n"
                                 "451 0.006 seconds (measured here), 97.21 Mbytes per second"});
  s.Login();
  WriteFile(s.local + "/big.bin", RandomBytes(24 << 20));
  try {
    s.ftp.PutFile("big.bin", s.local + "/big.bin");
    ADD_FAILURE() << "the refused upload must fail";
  } catch (const EFtpError& error) {
    EXPECT_EQ(error.ReplyCode(), 451);
    EXPECT_STREQ(error.what(), "451 Error during write to file\nTransfer aborted\n"
                               "0.006 seconds (measured here), 97.21 Mbytes per second");
  }
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
}

// The server resets the data connection part way and answers on the control connection: with 426, as a
// server whose writes to the network failed does, or with a reply that reads as no failure, as pure-ftpd
// does (after a download the 150 of its timing line, after a listing the 226 of its count).
TEST(FtpControl, ADownloadTheServerCutsOffFailsWithItsReplyAndKeepsTheSession) {
  // Replies that read as success still raise an error with code 426, their text prefixed with "The
  // data connection was cut; the server said:"; a real 426 is passed on as sent.
  const char* const timing = "150 2.166 seconds (measured here), 1.73 Mbytes per second";
  const char* const count = "226-Options: -l\r\n226 60000 matches total";
  const char* const cutBy426 = "426 Failure writing network stream.";
  const struct {
    const char* label;
    Tls tls;
    bool passive;
    bool listing;
    const char* reply;
    const char* error;
  } cases[] = {
      {"file, plain passive", Tls::None, true, false, cutBy426, cutBy426},
      {"file, plain active", Tls::None, false, false, cutBy426, cutBy426},
      {"file, explicit TLS passive", Tls::Explicit, true, false, cutBy426, cutBy426},
      {"file, explicit TLS active", Tls::Explicit, false, false, cutBy426, cutBy426},
      {"file, implicit TLS passive", Tls::Implicit, true, false, cutBy426, cutBy426},
      {"listing, plain passive", Tls::None, true, true, cutBy426, cutBy426},
      {"listing, explicit TLS active", Tls::Explicit, false, true, cutBy426, cutBy426},
      {"file, 150 after the cut, plain passive", Tls::None, true, false, timing,
       "The data connection was cut; the server said: 150 2.166 seconds (measured here), 1.73 Mbytes per second"},
      {"file, 150 after the cut, explicit TLS active", Tls::Explicit, false, false, timing,
       "The data connection was cut; the server said: 150 2.166 seconds (measured here), 1.73 Mbytes per second"},
      {"listing, 226 after the cut, plain active", Tls::None, false, true, count,
       "The data connection was cut; the server said: 226 Options: -l\n60000 matches total"},
  };
  const QByteArray data = RandomBytes(8 << 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Past what one listing of a few files sends, short of the big file and the long listing.
    ServerAndControl s(c.tls, {"--cut-download", "262144", "--cut-download-reply", c.reply});
    s.ftp.SetPassive(c.passive);
    s.Login();
    WriteFile(s.root + "/big.bin", data);
    QDir(s.root).mkdir("many");
    // 2000 lines, each with a 105-character name (4 digits, a dash and 100 letters) plus the
    // listing's other columns, put the listing of "many" past 262144 bytes.
    for (int i = 0; i < 2000; ++i)
      WriteFile(s.root + QStringLiteral("/many/%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(QString(100, 'n')), "x");
    // The previous copy checks that a cut download never replaces the local file.
    WriteFile(s.local + "/big.bin", "previous copy");
    try {
      if (c.listing)
        s.ftp.List("many");
      else
        s.ftp.GetFile("big.bin", s.local + "/big.bin");
      ADD_FAILURE() << "the cut download must fail";
    } catch (const EFtpError& error) {
      EXPECT_EQ(error.ReplyCode(), 426);
      EXPECT_STREQ(error.what(), c.error);
    }
    EXPECT_EQ(ReadFile(s.local + "/big.bin"), "previous copy");
    // Hidden is included so that a leftover temporary file would be counted too.
    EXPECT_EQ(QDir(s.local).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(s.ftp.State(), ftpStateConnected);
    s.ftp.Settype_(0);
    s.ftp.List("");
    EXPECT_NE(FindEntry(s.ftp.Listing(), "big.bin"), nullptr);
  }
}

// A download lands as the editor's own save does: a new file gets 0666 less the umask, an existing one keeps
// its mode, a symlink stays and the file it points at gets the bytes, and a download cut part way leaves
// the old content and nothing beside it.
TEST(FtpControl, ADownloadIsSavedAsTheEditorSavesItsFiles) {
  enum class Target { New, Existing, Symlink };
  const struct {
    const char* label;
    mode_t umask;
    Target target;
    mode_t mode; // of an existing file before, of the file the bytes land in after
    bool cut;
  } cases[] = {
      {"new file, umask 022", 022, Target::New, 0644, false},
      {"new file, umask 077", 077, Target::New, 0600, false},
      {"existing file 0604, umask 077", 077, Target::Existing, 0604, false},
      {"symlink to a file 0640", 022, Target::Symlink, 0640, false},
      {"symlink to a file 0640, download cut", 022, Target::Symlink, 0640, true},
  };
  // With the cut at 262144 bytes, small.bin (100000 bytes) arrives whole and big.bin (4 MiB) is
  // cut.
  ServerAndControl s(Tls::None, {"--cut-download", "262144"});
  s.Login();
  const QByteArray small = RandomBytes(100000);
  WriteFile(s.root + "/small.bin", small);
  WriteFile(s.root + "/big.bin", RandomBytes(4 << 20));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString folder = ScratchDir("download-target");
    const QString named = folder + "/file.bin";
    // For a symlink the bytes must land in real.bin, which the link names relative to the same
    // folder.
    const QString landing = c.target == Target::Symlink ? folder + "/real.bin" : named;
    if (c.target != Target::New) {
      WriteFile(landing, "previous copy");
      chmod(QFile::encodeName(landing).constData(), c.mode);
    }
    if (c.target == Target::Symlink) {
      ASSERT_TRUE(QFile::link("real.bin", named));
    }
    // The umask is set only for the download. A new file gets 0666 less the umask, so 022 gives
    // 0644 and 077 gives 0600, while an existing 0604 file keeps its mode under 077.
    const mode_t umaskBefore = umask(c.umask);
    bool failed = false;
    try {
      s.ftp.GetFile(c.cut ? "big.bin" : "small.bin", named);
    } catch (const EFtpError& error) {
      failed = true;
      EXPECT_TRUE(c.cut) << error.what();
    }
    umask(umaskBefore);
    EXPECT_EQ(failed, c.cut);
    EXPECT_TRUE(ReadFile(landing) == (c.cut ? QByteArray("previous copy") : small));
    struct stat landed {};
    // stat follows the symlink, so the mode checked is that of the file that received the bytes.
    ASSERT_EQ(stat(QFile::encodeName(landing).constData(), &landed), 0);
    EXPECT_EQ(landed.st_mode & 07777, c.mode) << std::oct << (landed.st_mode & 07777);
    EXPECT_EQ(QFileInfo(named).isSymLink(), c.target == Target::Symlink);
    // The folder holds only the file, plus the link itself in the symlink cases.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              c.target == Target::Symlink ? 2 : 1);
    EXPECT_EQ(s.ftp.State(), ftpStateConnected);
  }
}

TEST(FtpControl, SilentServerTimesOut) {
  // A loopback socket bound to port 0 gets a free port from the system; it listens but never
  // accepts or greets, so the login waits for a banner until SetTimeOut(400) ends it.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  listen(listener, 4);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  TFtp ftp;
  ftp.SetTimeOut(400);
  try {
    ftp.Login("127.0.0.1", "user", "secret", "", ntohs(address.sin_port));
    FAIL() << "login to a silent server must fail";
  } catch (const EFtpError& error) {
    EXPECT_STREQ(error.what(), "Connection timed out");
  }
  // A timed-out login leaves the control closed and not busy.
  EXPECT_EQ(ftp.State(), ftpStateClosed);
  EXPECT_FALSE(ftp.Busy());
  close(listener);
}

// The handler records what it was given and then refuses. The test certificate names localhost,
// has a valid date and signature but no trusted root, and arrives marked invalid.
TEST(FtpControl, ServerCertificateFindingsGoToTheHandlerWhichDecides) {
  ServerAndControl s(Tls::Explicit);
  TFtpRemoteCertificate seen;
  bool trusted = true, date = false, signature = false, arrived = true;
  s.ftp.OnAuthenticate = [&](const TFtpRemoteCertificate& certificate, bool trustedRoot, bool validDate,
                             bool validSignature, bool& valid) {
    seen = certificate;
    trusted = trustedRoot;
    date = validDate;
    signature = validSignature;
    arrived = valid;
    valid = false;
  };
  try {
    s.Login();
    FAIL() << "a refused certificate must end the login";
  } catch (const EFtpError& error) {
    // A refusal in the handler ends the login as a user cancel.
    EXPECT_EQ(error.HelpContext(), FtpUserCancelledHelpContext);
  }
  EXPECT_EQ(seen.Name, "localhost");
  EXPECT_FALSE(trusted);
  EXPECT_TRUE(date);
  EXPECT_TRUE(signature);
  EXPECT_FALSE(arrived);
  EXPECT_EQ(s.ftp.State(), ftpStateClosed);

  s.ftp.OnAuthenticate = nullptr; // an unverified certificate is never accepted silently
  EXPECT_THROW(s.Login(), EFtpError);
}

// CR and LF in a name are rejected by the control itself before any command is sent, and the
// session stays connected.
TEST(FtpControl, NamesWithLineBreaksAreRefusedBeforeReachingTheServer) {
  ServerAndControl s;
  s.Login();
  EXPECT_THROW(s.ftp.MakeDirectory("x\r\nDELE served.txt"), EFtpError);
  EXPECT_THROW(s.ftp.SetDirectory("a\nb"), EFtpError);
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
}

} // namespace

namespace {

struct ProxyCase {
  const char* label;
  int type;
  const char* script;
  const char* user;
  const char* password;
  const char* expectedOutput;
};

// Each proxy fixture records how it was used, and expectedOutput must appear in its output after a
// full upload and download.
TEST(FtpControlProxies, EveryProxyKindCarriesASession) {
  const ProxyCase cases[] = {
      {"SOCKS 4", ftpProxySocks4, "socks_proxy.py", "", "", "CONNECT 127.0.0.1"},
      {"SOCKS 5 with login", ftpProxySocks5, "socks_proxy.py", "proxyuser", "proxypass", "CONNECT ftp.test"},
      {"SITE", ftpProxySite, "ftp_proxy.py", "proxyuser", "proxypass", "VIA SITE"},
      {"USER with proxy logon", ftpProxyUserLogon, "ftp_proxy.py", "proxyuser", "proxypass", "VIA USER-LOGON"},
      {"USER without logon", ftpProxyUserNoLogon, "ftp_proxy.py", "", "", "VIA USER"},
      {"OPEN", ftpProxyOpen, "ftp_proxy.py", "", "", "VIA OPEN"},
  };
  for (const ProxyCase& c : cases) {
    SCOPED_TRACE(c.label);
    ServerAndControl s;
    PythonFixture proxy(c.script, {});
    s.ftp.SetProxyType(c.type);
    s.ftp.SetProxyHost("127.0.0.1");
    s.ftp.SetProxyPort(proxy.Port());
    s.ftp.SetProxyUsername(c.user);
    s.ftp.SetProxyPassword(c.password);
    s.ftp.SetPassive(true);
    // SOCKS 4 resolves here; the other kinds leave the name to the proxy, which alone knows "ftp.test".
    const QString host = c.type == ftpProxySocks4 ? "127.0.0.1" : "ftp.test";
    s.ftp.Login(host, "user", "secret", "", s.server->Port());
    WriteFile(s.local + "/p.txt", "through the proxy");
    s.ftp.PutFile("p.txt", s.local + "/p.txt");
    EXPECT_EQ(ReadFile(s.root + "/p.txt"), "through the proxy");
    s.ftp.GetFile("p.txt", s.local + "/back.txt");
    EXPECT_EQ(ReadFile(s.local + "/back.txt"), "through the proxy");
    s.ftp.Logout();
    EXPECT_TRUE(proxy.Output().contains(c.expectedOutput)) << proxy.Output().toStdString();
  }
}

// The proxy address is the server itself. The target is a reserved .invalid name on port 21, so a
// successful login shows that the session went only to the proxy address.
TEST(FtpControlProxies, PipeSpeaksFtpToTheProxyAsToTheServer) {
  ServerAndControl s;
  // A pipe proxy is a plain relay; the SOCKS fixture is not one, so the server itself stands in for it.
  s.ftp.SetProxyType(ftpProxyPipe);
  s.ftp.SetProxyHost("127.0.0.1");
  s.ftp.SetProxyPort(s.server->Port());
  s.ftp.Login("unreachable.invalid", "user", "secret", "", 21);
  EXPECT_EQ(s.ftp.State(), ftpStateConnected);
  EXPECT_EQ(s.ftp.Directory(), "/");
}

TEST(FtpControlCertificates, ClientCertificateIsAskedForAndPresented) {
  // Copying the PEM into Certificates/MY under the app data folder puts it in the user location of
  // the store, as the count of 1 checks.
  const QString storeFolder = QString::fromStdString(GetAppDataDir()) + "Certificates/MY";
  QDir().mkpath(storeFolder);
  QFile::copy(ClientCertificatePem(), storeFolder + "/client.pem");
  CoCertificateStore store;
  store.Location = CoCertificateStore::LocationUser;
  store.Open();
  ASSERT_EQ(store.Certificates().Count(), 1);
  EXPECT_EQ(store.Certificates().Item(1).DisplayName, "Test Client");

  // --client-ca makes the server require a client certificate from that authority; OnCertificate
  // answers the request by setting the stored certificate.
  ServerAndControl s(Tls::Explicit, {"--client-ca", ClientCa().CertFile});
  int asked = 0;
  s.ftp.OnCertificate = [&] {
    ++asked;
    s.ftp.SetCertificate(store.Certificates().Item(1));
  };
  s.Login();
  EXPECT_EQ(asked, 1);
  WriteFile(s.root + "/f.txt", "x");
  s.ftp.GetFile("f.txt", s.local + "/f.txt"); // the data connection presents it without asking
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(s.local + "/f.txt"), "x");
}

} // namespace
