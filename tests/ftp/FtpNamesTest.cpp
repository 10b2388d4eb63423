// File names on a server that does not announce UTF8: what the listing shows, which bytes go back, which
// names are refused. Against the test server with names stored as raw bytes on its disk.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

#include "ftp/control/FtpControl.h"
#include "ftp/control/FtpNames.h"
#include "platform/core/CodePages.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Paths as bytes: the names under test are not all UTF-8.
void WriteRaw(const std::string& path, const std::string& data) {
  // A failed ASSERT ends only this helper; the path is passed as bytes so non-UTF-8 names reach
  // the disk unchanged.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(data.data(), 1, data.size(), file);
  std::fclose(file);
}

// A file that cannot be opened reads as an empty string, so a failed download shows up as a
// mismatch rather than a crash.
std::string ReadRaw(const std::string& path) {
  std::string data;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) data.append(buffer, got);
    std::fclose(file);
  }
  return data;
}

// Names come back as their raw bytes on disk, without "." and "..".
std::set<std::string> NamesOnDisk(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* item = readdir(dir))
    if (std::string(item->d_name) != "." && std::string(item->d_name) != "..") names.insert(item->d_name);
  closedir(dir);
  return names;
}

std::set<QString> Listed(const TFtp& ftp) {
  std::set<QString> names;
  // Listing items are numbered from 1 to Count().
  for (int i = 1; i <= ftp.Listing().Count(); ++i) names.insert(ftp.Listing().Item(i).Name);
  return names;
}

const std::string Utf8Name = "caf\xC3\xA9.txt";   // café.txt
const std::string Latin1Name = "na\xEFve.txt";    // naïve.txt
const QString Cafe = QStringLiteral(u"café.txt");
const QString Naive = QStringLiteral(u"naïve.txt");

// The members are set up before the constructor body, so the root exists when the two files are
// written. The server is started with "--no-utf8", so names go both ways as the bytes on its disk.
struct LegacyServer {
  std::string root = testsupport::MakeScratchDir("root");
  QString local = QString::fromStdString(testsupport::MakeScratchDir("local"));
  std::unique_ptr<PythonFixture> server;

  LegacyServer() {
    WriteRaw(root + "/" + Utf8Name, "utf-8 named");
    WriteRaw(root + "/" + Latin1Name, "latin-1 named");
    server = std::make_unique<PythonFixture>("ftp_server.py",
                                             QStringList{"--root", QString::fromStdString(root), "--no-utf8"});
  }
  void Login(TFtp& ftp) {
    // 10000 ms timeout and passive mode for every login in these tests.
    ftp.SetTimeOut(10000);
    ftp.SetPassive(true);
    ftp.Login("127.0.0.1", "user", "secret", "", server->Port());
  }
  // The same local file is overwritten for each upload, so only the last content passed is sent.
  QString Upload(TFtp& ftp, const QString& remote, const std::string& data) {
    const QString file = local + "/upload.txt";
    WriteRaw(QFile::encodeName(file).toStdString(), data);
    ftp.PutFile(remote, file);
    return file;
  }
  std::string Download(TFtp& ftp, const QString& remote) {
    const QString file = local + "/download.txt";
    ftp.GetFile(remote, file);
    return ReadRaw(QFile::encodeName(file).toStdString());
  }
};

TEST(FtpNames, MixedFolderShowsBothNamesAndSendsEachBackAsItsBytes) {
  LegacyServer s;
  TFtp ftp;
  s.Login(ftp);
  ftp.Settype_(0);
  ftp.List("");
  // Both names decode to readable text: the UTF-8 bytes as UTF-8 and the other bytes through the
  // code page.
  EXPECT_EQ(Listed(ftp), (std::set<QString>{Cafe, Naive}));

  ftp.Settype_(1);
  // Each decoded name must be sent back as its own bytes, so every download and upload reaches the
  // matching file on disk.
  EXPECT_EQ(s.Download(ftp, ftp.Directory() + "/" + Cafe), "utf-8 named");
  EXPECT_EQ(s.Download(ftp, ftp.Directory() + "/" + Naive), "latin-1 named");
  s.Upload(ftp, "/" + Cafe, "new utf-8 content");
  s.Upload(ftp, "/" + Naive, "new latin-1 content");
  // A typed name that no listing holds goes out as UTF-8, as the folder's UTF-8 name did.
  s.Upload(ftp, QStringLiteral(u"/new é.txt"), "typed");

  // Three names and no more: the two uploads replaced the existing files instead of adding copies
  // under other bytes.
  EXPECT_EQ(NamesOnDisk(s.root), (std::set<std::string>{Utf8Name, Latin1Name, "new \xC3\xA9.txt"}));
  EXPECT_EQ(ReadRaw(s.root + "/" + Utf8Name), "new utf-8 content");
  EXPECT_EQ(ReadRaw(s.root + "/" + Latin1Name), "new latin-1 content");
  ftp.Logout();
}

TEST(FtpNames, AFreshConnectionLearnsTheFolderBeforeSendingAName) {
  // As the transfer window does: no listing shown, the name comes from an earlier session.
  LegacyServer s;
  TFtp ftp;
  s.Login(ftp);
  // Nothing was listed before the download, yet the Latin-1 name is still found, so the folder's
  // names are learned before a name is sent.
  ftp.SetDirectory("/");
  EXPECT_EQ(s.Download(ftp, "/" + Naive), "latin-1 named");
  s.Upload(ftp, "/" + Naive, "saved again");
  EXPECT_EQ(ReadRaw(s.root + "/" + Latin1Name), "saved again");
  // Still two names, so the upload replaced the Latin-1 file instead of making a UTF-8 named one
  // beside it.
  EXPECT_EQ(NamesOnDisk(s.root).size(), 2u);
}

TEST(FtpNames, FolderOfCodePageNamesTakesNewNamesInItsCodePageOrRefusesThem) {
  LegacyServer s;
  // A subfolder whose own name and contents are written in a single-byte code page.
  const std::string legacy = s.root + "/alt \xE9t\xE9"; // "alt été", itself a Latin-1 name
  ASSERT_EQ(mkdir(legacy.c_str(), 0755), 0);
  WriteRaw(legacy + "/" + Latin1Name, "old");
  TFtp ftp;
  s.Login(ftp);
  ftp.Settype_(0);
  ftp.List("");
  ASSERT_EQ(Listed(ftp).count(QStringLiteral(u"alt été")), 1u);
  ftp.SetDirectory(QStringLiteral(u"alt été"));
  EXPECT_EQ(ftp.Directory(), QStringLiteral(u"/alt été"));
  ftp.List("");
  EXPECT_EQ(Listed(ftp), (std::set<QString>{Naive}));

  ftp.Settype_(1);
  s.Upload(ftp, ftp.Directory() + QStringLiteral(u"/über.txt"), "typed");
  // In this folder the new name is written in the folder's code page, one byte for the "ü", not as
  // UTF-8.
  EXPECT_EQ(ReadRaw(legacy + "/\xFC" "ber.txt"), "typed");

  const QString refused = QStringLiteral(u"日本.txt");
  const QString expected = QStringLiteral(u"The name \"日本.txt\" cannot be used on this server: its names in this "
                                          u"folder are written in Windows-1252, which has no \"日\".");
  // The refusal text is available before any command is sent; the upload below throws it as
  // EFtpError.
  EXPECT_EQ(ftp.NameRefusal(refused), expected);
  try {
    s.Upload(ftp, refused, "never sent");
    FAIL() << "a name the folder's code page cannot hold must be refused";
  } catch (const EFtpError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), expected);
  }
  // The refused name never reached the disk, and the connection remains usable.
  EXPECT_EQ(NamesOnDisk(legacy), (std::set<std::string>{Latin1Name, "\xFC" "ber.txt"}));
  EXPECT_EQ(ftp.State(), ftpStateConnected);
}

// Two Latin-1 names that are no valid Shift-JIS, listed by a server without UTF8 and by one that announces
// UTF8 but sends names as their bytes: each shows a name of its own, and each command on an entry reaches
// that entry's file only.
TEST(FtpNames, LatinOneNamesInvalidInTheEditionsCodePageStayApart) {
  const std::string grave = "caf\xE8.txt", acute = "caf\xE9.txt";
  const std::string graveData = "21 bytes of the grave", acuteData = "12 the acute";
  const QString graveShown = QStringLiteral(u"cafè.txt"), acuteShown = QStringLiteral(u"café.txt");
  const struct {
    const char* ServerOption;
    int CodePage;
  } cases[] = {{"--no-utf8", CodePageShiftJis}, {"--raw-names", CodePageShiftJis}, {"--raw-names", CodePageAnsi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ServerOption) + " " + std::to_string(c.CodePage));
    const std::string root = testsupport::MakeScratchDir("latin1");
    const QString local = QString::fromStdString(testsupport::MakeScratchDir("latin1-local"));
    WriteRaw(root + "/" + grave, graveData);
    WriteRaw(root + "/" + acute, acuteData);
    PythonFixture server("ftp_server.py", {"--root", QString::fromStdString(root), c.ServerOption});
    TFtp ftp(nullptr, c.CodePage);
    ftp.SetTimeOut(10000);
    ftp.SetPassive(true);
    ftp.Login("127.0.0.1", "user", "secret", "", server.Port());
    ftp.Settype_(0);
    ftp.List("");
    ASSERT_EQ(Listed(ftp), (std::set<QString>{graveShown, acuteShown}));
    // The sizes 21 and 12 are the data lengths written above, so each shown name must be paired
    // with its own file.
    for (int i = 1; i <= ftp.Listing().Count(); ++i)
      EXPECT_EQ(ftp.Listing().Item(i).Size, ftp.Listing().Item(i).Name == graveShown ? 21 : 12);

    ftp.Settype_(1);
    const QString target = local + "/download.txt";
    ftp.GetFile("/" + graveShown, target);
    EXPECT_EQ(ReadRaw(QFile::encodeName(target).toStdString()), graveData);
    ftp.GetFile("/" + acuteShown, target);
    EXPECT_EQ(ReadRaw(QFile::encodeName(target).toStdString()), acuteData);

    // Deleting one name must leave only the other on disk and in a fresh listing.
    ftp.DeleteFile(acuteShown);
    EXPECT_EQ(NamesOnDisk(root), (std::set<std::string>{grave}));
    ftp.List("");
    EXPECT_EQ(Listed(ftp), (std::set<QString>{graveShown}));
    ftp.Logout();
  }
}

// A UTF-8 name and a Latin-1 one that read alike cannot be told apart by the name shown: a command on that
// name is refused rather than sent to either file.
TEST(FtpNameCodec, NamesThatReadAlikeAreRefused) {
  // Two of the three listed names decode to the same text; the third is unique.
  FtpNameCodec codec(CodePageAnsi);
  codec.Reset(false);
  const std::string listing = "-rw-r--r-- 1 u g 5 Jan 01 10:00 caf\xC3\xA9.txt\r\n"
                              "-rw-r--r-- 1 u g 5 Jan 01 10:00 caf\xE9.txt\r\n"
                              "-rw-r--r-- 1 u g 5 Jan 01 10:00 na\xEFve.txt\r\n";
  const IListEntries entries = codec.DecodeListing(listing, "/");
  ASSERT_EQ(entries.Count(), 3);
  EXPECT_EQ(entries.Item(1).Name, Cafe);
  EXPECT_EQ(entries.Item(2).Name, Cafe);
  // The shared shown name is refused because it could mean either file.
  EXPECT_EQ(codec.Refusal("/" + Cafe, "/"), QStringLiteral(u"The name \"café.txt\" stands for more than one file in "
                                                           u"this folder, written in different encodings; rename one "
                                                           u"of them with another program."));
  // A name that stands for one file only goes back as its original Latin-1 bytes.
  EXPECT_EQ(codec.EncodePath("/" + Naive, "/", "/", nullptr), "/na\xEFve.txt");
}

TEST(FtpNameCodec, ShiftJisEditionReadsAndWritesItsCodePage) {
  FtpNameCodec codec(CodePageShiftJis);
  codec.Reset(false);
  const std::string sjis = "\x93\xfa\x96\x7b.txt"; // 日本.txt
  const std::string listing = "-rw-r--r-- 1 u g 5 Jan 01 10:00 " + sjis + "\r\n";
  const IListEntries entries = codec.DecodeListing(listing, "/");
  ASSERT_EQ(entries.Count(), 1);
  EXPECT_EQ(entries.Item(1).Name, QStringLiteral(u"日本.txt"));
  // The callback fails the test if it is called, so these encodings must come from what the
  // listing already showed.
  const auto noLearning = [](const QString&, const std::string&) { FAIL() << "the folder is known"; };
  EXPECT_EQ(codec.EncodePath(QStringLiteral(u"/日本.txt"), "/", "/", noLearning), "/" + sjis);
  // A relative name is encoded alone, without a leading slash.
  EXPECT_EQ(codec.EncodePath(QStringLiteral(u"本.txt"), "/", "/", noLearning), "\x96\x7b.txt");
  // A character the code page cannot hold is refused, with the code page named in the message.
  EXPECT_EQ(codec.Refusal(QStringLiteral(u"café.txt"), "/"),
            QStringLiteral(u"The name \"café.txt\" cannot be used on this server: its names in this folder are "
                           u"written in Shift-JIS, which has no \"é\"."));
  // UTF-8 bytes read as UTF-8 even in this edition.
  EXPECT_EQ(codec.DecodePath("/caf\xC3\xA9"), QStringLiteral(u"/café"));
}

} // namespace
