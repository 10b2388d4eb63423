/*
 * Tests of TFtpAccountStore, which loads the connection and proxy tables from ftp.dat and
 * proxy.dat in the application data folder and saves them back, keeping passwords out of the files
 * and in a secret store. Each test starts with both files deleted. It then writes file bytes by
 * hand or saves tables, and checks the result through a fresh store over the same secrets. Fields
 * are split by "<~>", and saved records end in CR LF. The tests cover short and padded lines,
 * legacy passwords in the files, passwords that follow renames and deletions, proxy id repair and
 * its cost, the session-only fallback without a secret service, and refusal of fields that would
 * break a line.
 */
#include <gtest/gtest.h>

#include "ftp/accounts/FtpAccountStore.h"
#include "platform/core/Paths.h"
#include "tests/support/CostGrowth.h"

#include <QFile>

#include <set>

#include <sys/stat.h>

namespace {

// Every read, write and removal in these tests goes through this path. The store finds what a test
// writes here, so both must resolve to the same place.
std::string DataFile(const char* name) {
  return GetAppDataFileName(name);
}

// Truncate drops anything a previous write left behind. Without the Text flag, QFile does no
// line-end conversion, so a test can place a lone CR, a lone LF or CR LF exactly.
void WriteDataFile(const char* name, const QByteArray& bytes) {
  QFile file(QString::fromStdString(DataFile(name)));
  // ASSERT_TRUE inside a void helper returns only from the helper, and the test carries on with
  // the failure recorded.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A file that cannot be opened reads as "<missing>", so a comparison against the expected content
// fails visibly instead of matching an empty array.
QByteArray ReadDataFile(const char* name) {
  QFile file(QString::fromStdString(DataFile(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The fields follow the file order: name, host, user, password, initial folder, port, proxy id,
// passive, server type and ignore-certificate flag. A proxy id of "0" means a direct connection.
TFtpConnection Connection(const char* name, const char* password, const char* proxyId = "0") {
  return {name, "host", "user", password, "/", "21", proxyId, "N", "0", "N"};
}

// The fields follow the file order of a proxy line: name, id, type, host, port, user, password,
// time-out and two flags, the tenth being the default mark.
TFtpProxy Proxy(const char* name, const char* id, const char* host, const char* password = "") {
  return {name, id, "1", host, "1080", "pu", password, "30", "N", "N"};
}

// Secrets is shared by every store a test builds, so a password saved through one store is visible
// to the next one and to Entries().
class FtpAccountStoreTest : public testing::Test {
protected:
  // Removing both files gives every test the "no files" starting point; tests that need content
  // write it after this.
  void SetUp() override {
    QFile::remove(QString::fromStdString(DataFile("ftp.dat")));
    QFile::remove(QString::fromStdString(DataFile("proxy.dat")));
  }

  // A new store over the same Secrets sees only what reached the files and the secret store, not
  // anything the saving store still holds.
  TFtpAccountTables Reload() { return TFtpAccountStore(Secrets).LoadConnections(); }

  TMemorySecretStore Secrets;
};

} // namespace

// When neither file exists, loading yields two empty tables rather than an error.
TEST_F(FtpAccountStoreTest, MissingFilesGiveEmptyTables) {
  const TFtpAccountTables tables = TFtpAccountStore(Secrets).LoadConnections();
  EXPECT_TRUE(tables.Connections.empty());
  EXPECT_TRUE(tables.Proxies.empty());
}

TEST_F(FtpAccountStoreTest, ReadsSixNineAndTenFieldLinesAndSkipsShortOnes) {
  // The three proxy lines have ten, nine and eight fields. Only the first two load: nine fields is
  // the least a proxy line may have, and the missing tenth field comes back as an empty IsDefault.
  WriteDataFile("proxy.dat", "P1<~>1<~>0<~>ph1<~>1080<~>pu<~><~>30<~>N<~>Y\r\n"
                             "P2<~>2<~>1<~>ph2<~>1081<~>pu2<~><~>20<~>Y\r\n"
                             "eight<~>3<~>0<~>h<~>1<~>u<~><~>30\r\n");
  // A has ten fields with spaces around the line, which are trimmed (Name "A", IgnoreCert "Y"). B
  // has six fields, and five fields are too few. The blank line is skipped. C ends in a lone CR
  // and D in a lone LF, and both count as line ends, so four records load in order.
  WriteDataFile("ftp.dat", "  A<~>ha<~>ua<~>00-<~>/www<~>2121<~>2<~>Y<~>2<~>Y  \r\n"
                           "B<~>hb<~>ub<~>00-<~>/<~>21\r\n"
                           "five<~>h<~>u<~>00-<~>/\r\n"
                           "\r\n"
                           "C<~>hc<~>uc<~>00-<~>/<~>21\r"
                           "D<~>hd<~>ud<~>00-<~>/<~>21\n");
  const TFtpAccountTables tables = TFtpAccountStore(Secrets).LoadConnections();

  ASSERT_EQ(tables.Proxies.size(), 2u);
  EXPECT_EQ(tables.Proxies[0].IsDefault, QStringLiteral("Y"));
  EXPECT_EQ(tables.Proxies[1].IsDefault, QString());
  EXPECT_EQ(tables.Proxies[1].Host, QStringLiteral("ph2"));

  ASSERT_EQ(tables.Connections.size(), 4u);
  EXPECT_EQ(tables.Connections[3].Host, QStringLiteral("hd"));
  const TFtpConnection& a = tables.Connections[0];
  EXPECT_EQ(a.Name, QStringLiteral("A"));
  EXPECT_EQ(a.IgnoreCert, QStringLiteral("Y"));
  // A's proxy id "2" selects P2, whose host is ph2. Server type "2" gives authentication 5, and
  // port "2121" becomes 2121.
  const TFtpConnectionSettings sa = MakeConnectionSettings(a, tables.Proxies);
  EXPECT_EQ(sa.ProxyHost, QStringLiteral("ph2"));
  EXPECT_EQ(sa.Authentication, 5);
  EXPECT_EQ(sa.Port, 2121);

  const TFtpConnection& b = tables.Connections[1];
  // The four fields a six-field line lacks come back empty. An empty proxy id means no proxy,
  // empty flags mean false, and an empty server type means authentication 0.
  EXPECT_TRUE(b.ProxyId.isEmpty() && b.Passive.isEmpty() && b.ServerType.isEmpty() && b.IgnoreCert.isEmpty());
  const TFtpConnectionSettings sb = MakeConnectionSettings(b, tables.Proxies);
  EXPECT_FALSE(sb.UseProxy);
  EXPECT_FALSE(sb.Passive);
  EXPECT_EQ(sb.Authentication, 0);
  EXPECT_FALSE(sb.IgnoreCertificate);
}

TEST_F(FtpAccountStoreTest, SavesNamedRecordsInOrderWithoutPasswordsInAPrivateFile) {
  WriteDataFile("proxy.dat", "P1<~>1<~>0<~>ph1<~>1080<~>pu<~><~>30<~>N\r\n");
  WriteDataFile("ftp.dat", "A<~>ha<~>ua<~>00-<~>/www<~>2121<~>1<~>Y<~>2<~>Y\r\n"
                           "gone<~>h<~>u<~>00-<~>/<~>21\r\n"
                           "B<~>hb<~>ub<~>00-<~>/<~>21\r\n");
  TFtpAccountStore store(Secrets);
  TFtpAccountTables tables = store.LoadConnections();
  // A name of only spaces marks the record as deleted, so "gone" must not appear in the saved
  // file.
  tables.Connections[1].Name = QStringLiteral("  ");
  tables.Connections[0].Password = QStringLiteral("secret-a");
  tables.Proxies[0].Password = QStringLiteral("secret-p");
  store.SaveConnections(tables);

  // The password column is written empty even where the old file held "00-". The six-field B and
  // the nine-field proxy are padded to ten fields on save.
  EXPECT_EQ(ReadDataFile("ftp.dat"), QByteArray("A<~>ha<~>ua<~><~>/www<~>2121<~>1<~>Y<~>2<~>Y\r\n"
                                                "B<~>hb<~>ub<~><~>/<~>21<~><~><~><~>\r\n"));
  EXPECT_EQ(ReadDataFile("proxy.dat"), QByteArray("P1<~>1<~>0<~>ph1<~>1080<~>pu<~><~>30<~>N<~>\r\n"));
  // Both files must end up readable and writable by the owner alone (mode 0600).
  for (const char* name : {"ftp.dat", "proxy.dat"}) {
    struct stat st {};
    ASSERT_EQ(stat(DataFile(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }

  // The passwords come back from the secret store, not the files. B now sits at index 1 because
  // the deleted record was dropped.
  const TFtpAccountTables again = Reload();
  ASSERT_EQ(again.Connections.size(), 2u);
  EXPECT_EQ(again.Connections[0].Password, QStringLiteral("secret-a"));
  EXPECT_EQ(again.Proxies[0].Password, QStringLiteral("secret-p"));
  EXPECT_EQ(again.Connections[1].Name, QStringLiteral("B"));
}

TEST_F(FtpAccountStoreTest, LegacyPasswordsMoveIntoTheSecretStoreAndLeaveTheFiles) {
  const QByteArray testKey = QByteArrayLiteral("ABCDEFGHIJKLMNOP");
  // With this key, the file's "00-20733d" reads as "a1~", the same pair FtpAccountsTest checks.
  SetScrambleKey(testKey);
  // The proxy's legacy password sits in plain form in the seventh field, while the connection's
  // password in the next line is in the scrambled form.
  WriteDataFile("proxy.dat", "P1<~>1<~>0<~>ph1<~>1080<~>pu<~>plain-proxy<~>30<~>N<~>N\r\n");
  WriteDataFile("ftp.dat", "A<~>ha<~>ua<~>00-20733d<~>/<~>21<~>1<~>N<~>0<~>N\r\n");
  // This older entry is replaced: after loading, "connection:A" holds the password read from the
  // file, not "older".
  Secrets.WritePassword(QStringLiteral("connection:A"), QStringLiteral("older"));

  TFtpAccountStore store(Secrets);
  TFtpAccountTables tables = store.LoadConnections();
  // The key is process-wide, so it is restored before any later test runs. The reload further down
  // no longer needs it, because the passwords now live in Secrets.
  SetScrambleKey(QByteArray());
  EXPECT_EQ(tables.Connections[0].Password, QStringLiteral("a1~"));
  EXPECT_EQ(tables.Proxies[0].Password, QStringLiteral("plain-proxy"));
  // Entries are keyed by "connection:" or "proxy:" followed by the record's name.
  EXPECT_EQ(Secrets.Entries(), (std::map<QString, QString>{{QStringLiteral("connection:A"), QStringLiteral("a1~")},
                                                           {QStringLiteral("proxy:P1"), QStringLiteral("plain-proxy")}}));

  // Saving rewrites both files with empty password fields, so neither legacy value survives in
  // them.
  store.SaveConnections(tables);
  const QByteArray files = ReadDataFile("ftp.dat") + ReadDataFile("proxy.dat");
  EXPECT_FALSE(files.contains("20733d")) << files.constData();
  EXPECT_FALSE(files.contains("plain-proxy")) << files.constData();
  EXPECT_EQ(Reload().Connections[0].Password, QStringLiteral("a1~"));
}

TEST_F(FtpAccountStoreTest, PasswordsFollowRenamesAndGoWithTheirRecords) {
  TFtpAccountStore store(Secrets);
  TFtpAccountTables tables;
  tables.Connections = {Connection("A", "pa"), Connection("B", "pb"), Connection("C", "pc")};
  tables.Proxies = {Proxy("Office (Default)", "1", "office", "po")};
  store.SaveConnections(tables);
  // Four entries: three connections and one proxy. The proxy's entry key drops the " (Default)"
  // suffix: "Office (Default)" is stored under "proxy:Office".
  EXPECT_EQ(Secrets.Entries().size(), 4u);
  EXPECT_EQ(Secrets.Entries().at(QStringLiteral("proxy:Office")), QStringLiteral("po"));

  tables.Connections[0].Name = QStringLiteral("A renamed");
  tables.Connections[1].Name = QString();           // deleted
  tables.Connections[2].Password = QString();       // ask each time from now on
  tables.Proxies[0].Name = QStringLiteral("Office");  // the dialog dropped the decoration
  store.SaveConnections(tables);
  // A's entry moved to its new name. B's entry went with the deleted record, and C's went when its
  // password was cleared. The proxy renamed to plain "Office" keeps the same key, so "po" stays.
  EXPECT_EQ(Secrets.Entries(), (std::map<QString, QString>{{QStringLiteral("connection:A renamed"), QStringLiteral("pa")},
                                                           {QStringLiteral("proxy:Office"), QStringLiteral("po")}}));

  // Erasing records, rather than blanking their names, also counts as deletion: the entries of
  // records no longer in the tables must go.
  tables.Connections.erase(tables.Connections.begin());
  tables.Proxies.clear();
  TFtpAccountStore(Secrets).LoadConnections(); // another window's load must not disturb this one's save
  store.SaveConnections(tables);
  // The save removes every remaining entry even though another store loaded the same secrets in
  // between.
  EXPECT_TRUE(Secrets.Entries().empty());
}

// Two records with one name must each get their own password back, in order, so an entry key of
// "connection:same" alone cannot serve both.
TEST_F(FtpAccountStoreTest, RecordsOfOneNameKeepTheirOwnPasswords) {
  TFtpAccountTables tables;
  tables.Connections = {Connection("same", "first"), Connection("same", "second")};
  TFtpAccountStore(Secrets).SaveConnections(tables);
  const TFtpAccountTables again = Reload();
  EXPECT_EQ(again.Connections[0].Password, QStringLiteral("first"));
  EXPECT_EQ(again.Connections[1].Password, QStringLiteral("second"));
}

TEST_F(FtpAccountStoreTest, DeletingAProxyMovesNoConnectionToAnotherProxy) {
  TFtpAccountStore store(Secrets);
  TFtpAccountTables tables;
  // Connections X, Y and Z use proxies 1, 2 and 3 respectively.
  tables.Proxies = {Proxy("P1", "1", "one"), Proxy("P2", "2", "two"), Proxy("P3", "3", "three")};
  tables.Connections = {Connection("X", "", "1"), Connection("Y", "", "2"), Connection("Z", "", "3")};
  store.SaveConnections(tables);

  tables = store.LoadConnections();
  // Deleting P1 by blanking its name must turn X into a direct connection: its proxy id is saved
  // as "0".
  tables.Proxies[0].Name = QString();
  store.SaveConnections(tables);
  EXPECT_TRUE(ReadDataFile("ftp.dat").startsWith("X<~>host<~>user<~><~>/<~>21<~>0<~>")) << ReadDataFile("ftp.dat").constData();

  tables = store.LoadConnections();
  tables.Proxies.erase(tables.Proxies.begin()); // the other way a dialog may delete
  store.SaveConnections(tables);

  const TFtpAccountTables after = Reload();
  // X and Y end with no proxy host, and Z still uses proxy 3. Neither deleted proxy's connection
  // lands on a surviving proxy.
  const std::pair<const char*, const char*> expected[] = {{"X", ""}, {"Y", ""}, {"Z", "three"}};
  for (size_t i = 0; i < after.Connections.size(); ++i)
    EXPECT_EQ(MakeConnectionSettings(after.Connections[i], after.Proxies).ProxyHost, QString::fromLatin1(expected[i].second))
        << expected[i].first;
}

TEST_F(FtpAccountStoreTest, DuplicateProxyIdsInAFileBecomeUnique) {
  // P1 and P2 both claim id 1, and P3 has no id. After repair, X (id 2) reaches "two" and Y (id 3)
  // reaches "three". So P1 keeps 1, P2 gets 2 (one above the highest so far), and P3 gets 3.
  WriteDataFile("proxy.dat", "P1<~>1<~>0<~>one<~>1<~>u<~><~>30<~>N<~>N\r\n"
                             "P2<~>1<~>0<~>two<~>1<~>u<~><~>30<~>N<~>N\r\n"
                             "P3<~><~>0<~>three<~>1<~>u<~><~>30<~>N<~>N\r\n");
  WriteDataFile("ftp.dat", "X<~>h<~>u<~>00-<~>/<~>21<~>2\r\nY<~>h<~>u<~>00-<~>/<~>21<~>3\r\n");
  const TFtpAccountTables tables = Reload();
  EXPECT_EQ(MakeConnectionSettings(tables.Connections[0], tables.Proxies).ProxyHost, QStringLiteral("two"));
  EXPECT_EQ(MakeConnectionSettings(tables.Connections[1], tables.Proxies).ProxyHost, QStringLiteral("three"));
}

TEST_F(FtpAccountStoreTest, AFileFullOfDuplicateProxyIdsLoadsInLinearTime) {
  // seconds[0] holds the load time for 2500 proxies and seconds[1] the time for 10000.
  double seconds[2] = {0, 0};
  for (const int count : {2500, 10000}) {
    SCOPED_TRACE(count);
    // About 930 KB at 10,000: every proxy claims Id 1, and the first holds the highest Id there can be.
    QByteArray file = "P0<~>2147483647<~>0<~>h<~>1080<~>proxyuser<~><~>30<~>N<~>N\r\n";
    for (int i = 1; i < count; ++i)
      file += "Proxy number " + QByteArray::number(i) +
              "<~>1<~>0<~>proxy.example.com<~>1080<~>proxyuser<~><~>30<~>N<~>N\r\n";
    WriteDataFile("proxy.dat", file);
    // This store reports no secret service, as in the session-only test below.
    TMemorySecretStore none(false);
    // CPU time of this process, so time the machine spends on other work counts less.
    const testsupport::TCpuStopwatch clock;
    const TFtpAccountTables tables = TFtpAccountStore(none).LoadConnections();
    // The index is 0 for 2500 and 1 for 10000.
    seconds[count == 10000] = clock.Seconds();
    ASSERT_EQ(tables.Proxies.size(), size_t(count));
    std::set<QString> ids;
    for (const TFtpProxy& proxy : tables.Proxies)
      ids.insert(proxy.Id);
    EXPECT_EQ(ids.size(), size_t(count));
    // P0 keeps 2147483647 and the first "Proxy number" keeps 1. The next one gets 2147483648, one
    // above the highest id, so new ids must go past the 32-bit signed range.
    EXPECT_EQ(tables.Proxies[1].Id, QStringLiteral("1"));
    EXPECT_EQ(tables.Proxies[2].Id, QStringLiteral("2147483648"));
  }
  // The second load has four times the records, so its time may only grow in proportion.
  EXPECT_TRUE(testsupport::GrowsLinearly(seconds[0], seconds[1])) << "a quadratic load takes about half a minute";
}

// Every window of one run reads what another saved; the next run, with a memory of its own, asks again.
TEST_F(FtpAccountStoreTest, WithoutASecretServicePasswordsAreKeptInMemoryForTheSessionOnly) {
  // `none` reports no secret service, and `session` is the in-memory store that holds passwords
  // for the rest of the run.
  TMemorySecretStore none(false);
  TMemorySecretStore session;
  // The one-argument ScrambleField uses the current key, which is the default here.
  WriteDataFile("ftp.dat", QByteArray("A<~>ha<~>ua<~>") + ScrambleField(QStringLiteral("old")).toLatin1() +
                               "<~>/<~>21<~>0<~>N<~>0<~>N\r\n");
  TFtpAccountStore store(none, session);
  // With no secret service, the store does not offer to remember passwords.
  EXPECT_FALSE(store.RemembersPasswords());
  TFtpAccountTables tables = store.LoadConnections();
  EXPECT_EQ(tables.Connections[0].Password, QStringLiteral("old"));
  tables.Connections.push_back(Connection("B", "typed"));
  tables.Proxies.push_back(Proxy("P", "1", "proxy.host", "proxy-typed"));
  store.SaveConnections(tables);

  // Neither file holds a password, including A's legacy one. B is written with all ten fields.
  EXPECT_EQ(ReadDataFile("ftp.dat"), QByteArray("A<~>ha<~>ua<~><~>/<~>21<~>0<~>N<~>0<~>N\r\n"
                                                "B<~>host<~>user<~><~>/<~>21<~>0<~>N<~>0<~>N\r\n"));
  EXPECT_FALSE(ReadDataFile("proxy.dat").contains("proxy-typed"));
  // Nothing may be written to the store that has no secret service.
  EXPECT_TRUE(none.Entries().empty());
  // A new store with the same session memory returns all three passwords, including A's, which was
  // moved out of the file.
  const TFtpAccountTables again = TFtpAccountStore(none, session).LoadConnections();
  ASSERT_EQ(again.Connections.size(), 2u);
  EXPECT_EQ(again.Connections[0].Password, QStringLiteral("old"));
  EXPECT_EQ(again.Connections[1].Password, QStringLiteral("typed"));
  EXPECT_EQ(again.Proxies[0].Password, QStringLiteral("proxy-typed"));

  // A fresh memory, as in a new run, finds no passwords, because the files no longer hold A's
  // either.
  TMemorySecretStore nextRun;
  for (const TFtpConnection& c : TFtpAccountStore(none, nextRun).LoadConnections().Connections)
    EXPECT_TRUE(c.Password.isEmpty()) << c.Name.toStdString();
}

TEST_F(FtpAccountStoreTest, RefusesFieldsTheFileCannotHoldAndKeepsTheOldFiles) {
  // This known content must survive every refused save byte for byte.
  WriteDataFile("ftp.dat", "old<~>h<~>u<~>00-<~>/<~>21\r\n");
  struct Case { const char* picture; TFtpAccountTables tables; const char* message; };
  // Each table carries one bad field: "<~>" in a connection name, an LF in a host, and a CR in a
  // proxy host.
  TFtpAccountTables badName, badHost, badProxy;
  badName.Connections = {Connection("a<~>b", "")};
  badHost.Connections = {Connection("a", "")};
  badHost.Connections[0].Host = QStringLiteral("h\n");
  badProxy.Proxies = {Proxy("p", "1", "h\rx")};
  const Case cases[] = {
      {"name a<~>b", badName, "The connection name cannot contain \"<~>\" or a line break."},
      {"host h LF", badHost, "The host cannot contain \"<~>\" or a line break."},
      {"proxy host h CR x", badProxy, "The proxy host cannot contain \"<~>\" or a line break."},
  };
  // Each save must throw EFtpAccountStoreError with a message that names the field, and must leave
  // ftp.dat untouched.
  for (const Case& c : cases) {
    try {
      TFtpAccountStore(Secrets).SaveConnections(c.tables);
      ADD_FAILURE() << c.picture << " was stored";
    } catch (const EFtpAccountStoreError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.picture;
    }
    EXPECT_EQ(ReadDataFile("ftp.dat"), QByteArray("old<~>h<~>u<~>00-<~>/<~>21\r\n")) << c.picture;
  }
  EXPECT_TRUE(Secrets.Entries().empty());
}

// Three hundred records round-trip in their saved order.
TEST_F(FtpAccountStoreTest, KeepsAnyNumberOfRecords) {
  TFtpAccountTables tables;
  for (int i = 0; i < 300; ++i)
    tables.Connections.push_back(Connection(qPrintable(QStringLiteral("site %1").arg(i)), ""));
  TFtpAccountStore(Secrets).SaveConnections(tables);
  const TFtpAccountTables again = Reload();
  ASSERT_EQ(again.Connections.size(), 300u);
  EXPECT_EQ(again.Connections[299].Name, QStringLiteral("site 299"));
}
