/*
 * Tests of the account layer's free functions: the scrambled password field and its process-wide
 * key, the conversion of a connection and the proxy list into connection settings, new proxy ids,
 * and the checks that keep "<~>" and line breaks out of stored fields. Each function is called
 * directly on hand-built values, without files or a secret store.
 */
#include <gtest/gtest.h>

#include "ftp/accounts/FtpAccounts.h"

namespace {

// Sixteen bytes, the same length as DefaultScrambleKey. Passing it explicitly keeps results
// independent of the built-in key.
const QByteArray TestKey = QByteArrayLiteral("ABCDEFGHIJKLMNOP");

} // namespace

TEST(ScrambleField, ThreeCharactersGiveSixHexDigitsAndReadBack) {
  // The "00-" prefix is followed by two hex digits per byte, so three characters give six digits.
  // Empty text gives the prefix alone.
  EXPECT_EQ(ScrambleField(QStringLiteral("a1~"), TestKey), QStringLiteral("00-20733d"));
  EXPECT_EQ(UnscrambleField(QStringLiteral("00-20733d"), TestKey), QStringLiteral("a1~"));
  EXPECT_EQ(ScrambleField(QString(), TestKey), QStringLiteral("00-"));
}

TEST(ScrambleField, KeyRepeatsAfterSixteenBytes) {
  // Seventeen 'A's put the seventeenth byte back on the first key byte, and the non-ASCII
  // characters must survive the round trip.
  const QString text = QStringLiteral("AAAAAAAAAAAAAAAAAé€ long password");
  const QString stored = ScrambleField(text, TestKey);
  // The first pair after "00-" is byte 1. Byte 17 starts 16 × 2 = 32 digits later, at 35. Both
  // bytes are 'A' combined with the same key byte, so they give the same "00".
  EXPECT_EQ(stored.mid(3, 2), QStringLiteral("00"));
  EXPECT_EQ(stored.mid(3 + 32, 2), QStringLiteral("00")) << "byte 17 uses the first key byte again";
  EXPECT_EQ(UnscrambleField(stored, TestKey), text);
}

TEST(UnscrambleField, ReadsOnlyTheScrambledForm) {
  struct Case { const char* stored; QString expected; };
  // The version part must be "00", and text without it reads as empty. Extra dashes and spaces are
  // skipped, and anything after the hex part is ignored. In "00-zz73zz", the middle pair 73 reads
  // as in "20733d" and gives '1'.
  const Case cases[] = {
      {"00-", QString()},
      {"00", QString()},
      {"01-20733d", QString()},
      {"20733d", QString()},
      {"--00--20733d", QStringLiteral("a1~")},
      {" 00 - 20733d ", QStringLiteral("a1~")},
      {"00-20733d-ff", QStringLiteral("a1~")},
      {"00-20733", QStringLiteral("a1")},           // odd last digit ignored
      {"00-zz73zz", QStringLiteral("a1c")},          // invalid pairs read as 32
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnscrambleField(QString::fromLatin1(c.stored), TestKey), c.expected) << c.stored;
}

TEST(UnscrambleField, EightBitPasswordsOfOlderFilesKeepTheirBytes) {
  // 0xE9 alone is not UTF-8: read as Latin-1 rather than replaced.
  const QByteArray legacy("caf\xE9", 4);
  QByteArray hex;
  for (int i = 0; i < legacy.size(); ++i)
    hex += QByteArray(1, char(legacy[i] ^ TestKey[i])).toHex();
  EXPECT_EQ(UnscrambleField(QStringLiteral("00-") + QString::fromLatin1(hex), TestKey), QStringLiteral("café"));
}

// The key is process-wide: the one-argument UnscrambleField uses whatever SetScrambleKey set, and
// an empty array restores the default. It is reset here so that later tests see the built-in key.
TEST(ScrambleKey, IsASettingWithTheBuiltInDefault) {
  EXPECT_EQ(GetScrambleKey(), DefaultScrambleKey);
  EXPECT_EQ(DefaultScrambleKey.size(), 16);
  SetScrambleKey(TestKey);
  EXPECT_EQ(UnscrambleField(QStringLiteral("00-20733d")), QStringLiteral("a1~"));
  SetScrambleKey(QByteArray());
  EXPECT_EQ(GetScrambleKey(), DefaultScrambleKey);
}

class MakeConnectionSettingsTest : public testing::Test {
protected:
  // Every account has fixed name, host, user, password "pw", folder "/www" and port "2121". Only
  // server type, proxy id and passive vary.
  TFtpConnection Account(const char* serverType, const char* proxyId, const char* passive) {
    TFtpConnection c{QStringLiteral("site"), QStringLiteral("ftp.example.org"), QStringLiteral("joe"),
                     QStringLiteral("pw"), QStringLiteral("/www"), QStringLiteral("2121"),
                     QString::fromLatin1(proxyId), QString::fromLatin1(passive),
                     QString::fromLatin1(serverType), QStringLiteral("N")};
    return c;
  }

  // "socks" has a time-out of "0". "bare" has an empty type, a non-numeric port and a non-numeric
  // time-out. The fourth proxy has a name of only a space, which marks it as deleted.
  std::vector<TFtpProxy> Proxies = {
      {"socks", "1", "1", "proxy.lan", "1080", "pu", "ppw", "0", "Y", "Y"},
      {"bare", "5", "", "bare.lan", "x", "", "", "abc", "N", "N"},
      {"slow", "6", "3", "slow.lan", "21", "", "", "45", "N", "N"},
      {" ", "7", "3", "deleted.lan", "21", "", "", "45", "N", "N"},
  };
};

TEST_F(MakeConnectionSettingsTest, ServerTypeGivesAuthentication) {
  // "1" gives 3 and "2" gives 5. Every other value, including "3", non-numeric text and empty,
  // gives 0.
  const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 3}, {"2", 5}, {"3", 0}, {"x", 0}, {"", 0}};
  for (const auto& [serverType, authentication] : cases)
    EXPECT_EQ(MakeConnectionSettings(Account(serverType, "0", "N"), Proxies).Authentication, authentication)
        << serverType;
}

TEST_F(MakeConnectionSettingsTest, DirectConnectionHasDefaultsAndNoProxyCredentials) {
  // "0", empty, non-numeric, an unknown id (99) and the id of the blank-named proxy (7) all give a
  // direct connection with proxy port 21 and time-out 30.
  for (const char* proxyId : {"0", "", "x", "99", "7"}) {
    const TFtpConnectionSettings s = MakeConnectionSettings(Account("0", proxyId, "N"), Proxies);
    EXPECT_FALSE(s.UseProxy) << proxyId;
    EXPECT_TRUE(s.ProxyHost.isEmpty() && s.ProxyUser.isEmpty() && s.ProxyPassword.isEmpty()) << proxyId;
    EXPECT_EQ(s.ProxyPort, 21) << proxyId;
    EXPECT_EQ(s.Timeout, 30) << proxyId;
  }
  const TFtpConnectionSettings s = MakeConnectionSettings(Account("0", "0", "N"), Proxies);
  EXPECT_EQ(s.Host, QStringLiteral("ftp.example.org"));
  EXPECT_EQ(s.User, QStringLiteral("joe"));
  EXPECT_EQ(s.Password, QStringLiteral("pw"));
  EXPECT_EQ(s.InitialDir, QStringLiteral("/www"));
  EXPECT_EQ(s.Port, 2121);
  TFtpConnection noPort = Account("0", "0", "N");
  // A non-numeric port falls back to 21.
  noPort.Port = QStringLiteral("ftp");
  EXPECT_EQ(MakeConnectionSettings(noPort, Proxies).Port, 21);
}

TEST_F(MakeConnectionSettingsTest, ProxyFieldsWithTheirDefaults) {
  struct Case { const char* proxyId; const char* host; int port; int type; int timeout; };
  // The defaults apply field by field: a time-out of 0 or non-numeric text becomes 30, a
  // non-numeric port becomes 21, and an empty type becomes 0.
  const Case cases[] = {
      {"1", "proxy.lan", 1080, 1, 30}, // time-out 0 becomes 30
      {"5", "bare.lan", 21, 0, 30},    // nothing numeric
      {"6", "slow.lan", 21, 3, 45},
  };
  for (const Case& c : cases) {
    const TFtpConnectionSettings s = MakeConnectionSettings(Account("0", c.proxyId, "N"), Proxies);
    EXPECT_TRUE(s.UseProxy) << c.proxyId;
    EXPECT_EQ(s.ProxyHost, QString::fromLatin1(c.host)) << c.proxyId;
    EXPECT_EQ(s.ProxyPort, c.port) << c.proxyId;
    EXPECT_EQ(s.ProxyType, c.type) << c.proxyId;
    EXPECT_EQ(s.Timeout, c.timeout) << c.proxyId;
  }
  const TFtpConnectionSettings s = MakeConnectionSettings(Account("0", "1", "N"), Proxies);
  EXPECT_EQ(s.ProxyUser, QStringLiteral("pu"));
  EXPECT_EQ(s.ProxyPassword, QStringLiteral("ppw"));
}

TEST_F(MakeConnectionSettingsTest, AccountsPassiveFlagOverridesTheProxys) {
  struct Case { const char* proxyId; const char* passive; bool expected; };
  // Only the account's flag counts. "N" and an empty flag give false even with socks, whose own
  // flags are "Y". "y" counts as yes, but "Yes" does not.
  const Case cases[] = {{"1", "N", false}, {"1", "", false}, {"5", "y", true}, {"0", "Y", true}, {"0", "Yes", false}};
  for (const Case& c : cases)
    EXPECT_EQ(MakeConnectionSettings(Account("0", c.proxyId, c.passive), Proxies).Passive, c.expected)
        << c.proxyId << " " << c.passive;
}

TEST_F(MakeConnectionSettingsTest, IgnoreCertificateIsATrimmedYes) {
  // The flag is trimmed and compared without case, and it must be a single Y.
  const std::pair<const char*, bool> cases[] = {{"Y", true}, {" y ", true}, {"N", false}, {"", false}, {"yes", false}};
  for (const auto& [flag, expected] : cases) {
    TFtpConnection c = Account("2", "0", "N");
    c.IgnoreCert = QString::fromLatin1(flag);
    EXPECT_EQ(MakeConnectionSettings(c, Proxies).IgnoreCertificate, expected) << flag;
  }
}

TEST(NewProxyId, IsAboveEveryNumericId) {
  // Non-numeric ids are skipped: with 3, x and 9, the new id is 9 + 1 = 10. An empty list gives
  // "1".
  std::vector<TFtpProxy> proxies(3);
  proxies[0].Id = QStringLiteral("3");
  proxies[1].Id = QStringLiteral("x");
  proxies[2].Id = QStringLiteral("9");
  EXPECT_EQ(NewProxyId(proxies), QStringLiteral("10"));
  EXPECT_EQ(NewProxyId({}), QStringLiteral("1"));
}

TEST(CheckStorableField, RefusesWhatWouldBreakTheLine) {
  // Only the exact sequence "<~>", an LF or a CR is refused; "a<~b>" and spaces are fine.
  const std::pair<QString, bool> cases[] = {
      {QStringLiteral("plain /path with spaces"), true}, {QStringLiteral("a<~>b"), false},
      {QStringLiteral("a<~b>"), true},                   {QStringLiteral("a\nb"), false},
      {QStringLiteral("a\rb"), false},
  };
  for (const auto& [value, storable] : cases)
    EXPECT_EQ(CheckStorableField(QStringLiteral("host"), value).isEmpty(), storable) << value.toStdString();
  EXPECT_EQ(CheckStorableField(QStringLiteral("host"), QStringLiteral("x<~>")),
            QStringLiteral("The host cannot contain \"<~>\" or a line break."));
  // CheckFtpConnection checks the other fields but not the password. Fields left empty pass, and
  // the initial folder is reported under the label "initial folder".
  TFtpConnection c;
  c.Name = QStringLiteral("site");
  c.Password = QStringLiteral("pass<~>\n");
  EXPECT_TRUE(CheckFtpConnection(c).isEmpty()) << "the password never goes into the file";
  c.InitialDir = QStringLiteral("/a\nb");
  EXPECT_EQ(CheckFtpConnection(c), QStringLiteral("The initial folder cannot contain \"<~>\" or a line break."));
}
