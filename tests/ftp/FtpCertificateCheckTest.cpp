// The server-certificate check: host names against certificate names, the conditions told to the user,
// the question and its answer, and the check on a real TLS login.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>
#include <memory>
#include <openssl/pem.h>

#include "ftp/accounts/FtpCertificateCheck.h"
#include "ftp/control/FtpControl.h"
#include "ftp/control/FtpControlTls.h"
#include "platform/qt/SeamRecorder.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// These are the four condition lines, each ending in CR LF. When several apply, they are joined in
// the order date, trust, signature, name.
const QString NotTrusted = "- Certificate Authority is not trusted\r\n";
const QString BadDate = "- Certificate date is invalid\r\n";
const QString BadSignature = "- Certificate does not contain a valid signature\r\n";
const QString WrongName = "- The name on the security certificate does not match the name of the site\r\n";

// The certificate has a common name plus optional DNS and IP alternative names.
TFtpRemoteCertificate Certificate(const char* name, std::vector<std::string> dns = {},
                                  std::vector<std::string> ip = {}) {
  TFtpRemoteCertificate certificate;
  certificate.Name = name;
  certificate.DnsNames = std::move(dns);
  certificate.IpAddresses = std::move(ip);
  return certificate;
}

TEST(FtpCertificateCheck, HostNamesMatchWithoutCaseAndWildcardsOnlyAsTheWholeLeftLabel) {
  struct Case {
    const char* pattern;
    const char* host;
    bool matches;
  };
  // Matching ignores case, a trailing dot, and spaces around the host. A wildcard counts only as
  // the whole leftmost label, covering exactly one label, and never as one of just two labels,
  // alone, or over an address. The ACE pattern matches the Unicode host. An empty pattern never
  // matches.
  const Case cases[] = {
      {"ftp.example.com", "FTP.Example.COM", true},
      {"FTP.EXAMPLE.COM", "ftp.example.com", true},
      {"ftp.example.com.", "ftp.example.com", true},
      {"ftp.example.com", " ftp.example.com. ", true},
      {"ftp.example.com", "ftp.example.org", false},
      {"ftp.example.com", "ftp.example.com.evil.org", false},
      {"*.example.com", "ftp.example.com", true},
      {"*.Example.COM", "FTP.example.com", true},
      {"*.example.com", "example.com", false},
      {"*.example.com", "a.b.example.com", false},
      {"*.example.com", ".example.com", false},
      {"f*.example.com", "ftp.example.com", false},
      {"ftp.*.com", "ftp.example.com", false},
      {"*.*.example.com", "a.b.example.com", false},
      {"*.com", "example.com", false},
      {"*", "localhost", false},
      {"*.0.0.1", "127.0.0.1", false},
      {"xn--bcher-kva.example", "B\xC3\xBC" "cher.example", true},
      {"", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostNameMatchesPattern(QString::fromUtf8(c.pattern), QString::fromUtf8(c.host)), c.matches)
        << "[" << c.pattern << "] for [" << c.host << "]";
}

TEST(FtpCertificateCheck, AlternativeNamesWinOverTheCommonNameAndAddressesMatchAsAddresses) {
  struct Case {
    const char* label;
    TFtpRemoteCertificate certificate;
    const char* host;
    bool matches;
  };
  // Any DNS name makes the common name ignored, while IP names alone leave it counting. An address
  // host is compared against IP names as an address, so "0:0::1" equals "::1". An address common
  // name counts only when there are no DNS names.
  const Case cases[] = {
      {"common name only", Certificate("ftp.example.com"), "FTP.example.com", true},
      {"DNS names hide the common name", Certificate("ftp.example.com", {"www.example.com"}), "ftp.example.com",
       false},
      {"any DNS name", Certificate("x", {"www.example.com", "*.example.com"}), "ftp.example.com", true},
      {"only addresses: the common name counts", Certificate("ftp.example.com", {}, {"10.0.0.1"}),
       "ftp.example.com", true},
      {"address in the alternative names", Certificate("x", {"ftp.example.com"}, {"127.0.0.1"}), "127.0.0.1", true},
      {"IPv6 written two ways", Certificate("x", {}, {"::1"}), "0:0::1", true},
      {"address as the sole common name", Certificate("127.0.0.1"), "127.0.0.1", true},
      {"address common name beside DNS names", Certificate("127.0.0.1", {"ftp.example.com"}), "127.0.0.1", false},
      {"wildcard never covers an address", Certificate("x", {"*.0.0.1"}), "127.0.0.1", false},
      {"no certificate", Certificate(""), "ftp.example.com", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CertificateMatchesHost(c.certificate, QString::fromUtf8(c.host)), c.matches) << c.label;
}

TEST(FtpCertificateCheck, ConditionsListTheFindingsOfAnUnverifiedCertificateAndAWrongName) {
  struct Case {
    const char* label;
    const char* host;
    bool valid, trustedRoot, validDate, validSignature;
    QString conditions;
    bool validAfter;
  };
  // The name check runs whatever valid was on entry and clears it when the name is wrong:
  // "ftp.example.org" against "ftp.example.com" gives WrongName and false. The other findings are
  // told only when valid was false on entry.
  const Case cases[] = {
      {"verified, name differs only in case", "FTP.Example.com", true, true, true, true, "", true},
      {"verified, other name", "ftp.example.org", true, true, true, true, WrongName, false},
      {"everything wrong, in order", "ftp.example.org", false, false, false, false,
       BadDate + NotTrusted + BadSignature + WrongName, false},
      {"untrusted only", "ftp.example.com", false, false, true, true, NotTrusted, false},
      {"findings of a verified certificate are not told", "ftp.example.com", true, false, false, false, "", true},
  };
  for (const Case& c : cases) {
    // valid is both input and output, so it is copied for each case.
    bool valid = c.valid;
    EXPECT_EQ(CertificateConditions(Certificate("ftp.example.com"), c.host, c.trustedRoot, c.validDate,
                                    c.validSignature, valid),
              c.conditions)
        << c.label;
    EXPECT_EQ(valid, c.validAfter) << c.label;
  }
}

TEST(FtpCertificateCheck, TheUserIsAskedOnlyWhenSomethingIsWrongAndOnlyWithoutTheIgnoreFlag) {
  TFtpConnectionSettings settings;
  settings.Host = "ftp.example.org";
  const TFtpRemoteCertificate certificate = Certificate("ftp.example.com");
  {
    TSeamRecorder seams;
    // Trust is missing and the host differs, so the user is asked once. The answer IDYES sets
    // valid to true although it entered as false.
    seams.MessageBoxAnswers = {IDYES};
    bool valid = false;
    AuthenticateServerCertificate(nullptr, settings, certificate, false, true, true, valid);
    EXPECT_TRUE(valid);
    ASSERT_EQ(seams.MessageBoxes.size(), 1u);
    EXPECT_EQ(seams.MessageBoxes[0].Text, "The following conditions are true:\r\n\r\n" + NotTrusted + WrongName +
                                              "\r\n\r\nDo you still want to authenticate?");
    EXPECT_EQ(seams.MessageBoxes[0].Caption, "Security Alert");
    EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_YESNO | MB_ICONWARNING);
  }
  {
    TSeamRecorder seams;
    // IDNO clears valid although it entered as true, because the wrong name still causes the
    // question.
    seams.MessageBoxAnswers = {IDNO};
    bool valid = true;
    AuthenticateServerCertificate(nullptr, settings, certificate, true, true, true, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(seams.MessageBoxes.size(), 1u);
  }
  {
    TSeamRecorder seams;
    // With the ignore flag, no question is asked and valid becomes true despite every finding
    // being false. Afterwards a matching host, differing only in case, with valid true also goes
    // unasked.
    settings.IgnoreCertificate = true;
    bool valid = false;
    AuthenticateServerCertificate(nullptr, settings, certificate, false, false, false, valid);
    EXPECT_TRUE(valid);
    settings.IgnoreCertificate = false;
    settings.Host = "FTP.EXAMPLE.COM";
    valid = true;
    AuthenticateServerCertificate(nullptr, settings, certificate, true, true, true, valid);
    EXPECT_TRUE(valid);
    EXPECT_TRUE(seams.MessageBoxes.empty());
  }
}

TEST(FtpCertificateCheck, ThePeerDescriptionCarriesTheAlternativeNames) {
  FILE* file = std::fopen(AlternativeNamesCertificate().CertFile.toLocal8Bit().constData(), "rb");
  ASSERT_NE(file, nullptr);
  // DescribeCertificate takes the common name and the DNS and IP alternative names. The X509 is
  // freed before the checks, so the description must not rely on it.
  X509* x509 = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  ASSERT_NE(x509, nullptr);
  const TFtpRemoteCertificate certificate = FtpTlsContext::DescribeCertificate(x509);
  X509_free(x509);
  EXPECT_EQ(certificate.Name, "Some Server");
  // The DNS name keeps its case as written in the certificate.
  EXPECT_EQ(certificate.DnsNames, std::vector<std::string>{"*.Example.test"});
  EXPECT_EQ(certificate.IpAddresses, std::vector<std::string>{"127.0.0.1"});
}

TEST(FtpCertificateCheck, ALoginOverTlsAsksAboutWhatTheServersCertificateLacks) {
  struct Case {
    const char* label;
    const TestCertificate& certificate;
    int answer;
    QString conditions;
    bool connected;
  };
  const Case cases[] = {
      {"address among the alternative names: only the trust is asked", AlternativeNamesCertificate(), IDYES,
       NotTrusted, true},
      {"certificate for localhost, refused", ServerCertificate(), IDNO, NotTrusted + WrongName, false},
  };
  for (const Case& c : cases) {
    const QString root = QString::fromStdString(testsupport::MakeScratchDir("root"));
    // A local FTP server using explicit TLS, with the case's certificate, on a fresh scratch root.
    PythonFixture server("ftp_server.py", {"--root", root, "--tls", "explicit", "--cert", c.certificate.CertFile,
                                           "--key", c.certificate.KeyFile});
    TFtpConnectionSettings settings;
    settings.Host = "127.0.0.1";
    TFtp ftp;
    ftp.SetTimeOut(10000);
    ftp.SetAuthentication(ftpAuthExplicitSsl);
    // The TLS layer's findings reach AuthenticateServerCertificate through this handler. The
    // settings are captured by reference, so their host is what is checked.
    ftp.OnAuthenticate = [&](const TFtpRemoteCertificate& remote, bool trustedRoot, bool validDate,
                             bool validSignature, bool& valid) {
      AuthenticateServerCertificate(nullptr, settings, remote, trustedRoot, validDate, validSignature, valid);
    };
    TSeamRecorder seams;
    seams.MessageBoxAnswers = {c.answer};
    try {
      // The accepting case returns normally. A refusal must throw only the user-cancelled error.
      ftp.Login(settings.Host, "user", "secret", "", server.Port());
    } catch (const EFtpError& error) {
      EXPECT_EQ(error.HelpContext(), FtpUserCancelledHelpContext) << c.label;
    }
    EXPECT_EQ(ftp.State() == ftpStateConnected, c.connected) << c.label;
    ASSERT_EQ(seams.MessageBoxes.size(), 1u) << c.label;
    EXPECT_EQ(seams.MessageBoxes[0].Text, SecurityAlertText(c.conditions)) << c.label;
  }
}

} // namespace

namespace {

// Each transfer window connects anew: a certificate the user accepted is not asked about again for the same
// server, while a refused one and another server's are.
TEST(FtpCertificateCheck, AnAcceptedCertificateIsNotAskedAboutAgainForTheSameServer) {
  // Both servers present the same certificate on separate ports, so any difference in asking comes
  // from which server it is.
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("root"));
  PythonFixture refused("ftp_server.py", {"--root", root, "--tls", "explicit", "--cert",
                                          ServerCertificate().CertFile, "--key", ServerCertificate().KeyFile});
  PythonFixture accepted("ftp_server.py", {"--root", root, "--tls", "explicit", "--cert",
                                           ServerCertificate().CertFile, "--key", ServerCertificate().KeyFile});
  struct Case {
    const char* label;
    const PythonFixture& server;
    int answer; // 0: no question expected
    bool connected;
  };
  // Answers carry over between iterations, so the order matters. A refusal is not remembered, and
  // the next login to that server is asked again. The second server is asked despite the same
  // certificate, and is then not asked again. The first server, accepted in case two, is not asked
  // either. A new TFtp in each case shows the memory outlives one connection object.
  const Case cases[] = {
      {"refused", refused, IDNO, false},
      {"refused before: asked again", refused, IDYES, true},
      {"another server: asked", accepted, IDYES, true},
      {"accepted before: not asked", accepted, 0, true},
      {"the first server, accepted before", refused, 0, true},
  };
  for (const Case& c : cases) {
    TFtpConnectionSettings settings;
    settings.Host = "127.0.0.1";
    settings.Port = c.server.Port();
    TFtp ftp;
    ftp.SetTimeOut(10000);
    ftp.SetAuthentication(ftpAuthExplicitSsl);
    ftp.OnAuthenticate = [&](const TFtpRemoteCertificate& remote, bool trustedRoot, bool validDate,
                             bool validSignature, bool& valid) {
      AuthenticateServerCertificate(nullptr, settings, remote, trustedRoot, validDate, validSignature, valid);
    };
    TSeamRecorder seams;
    // With no answer queued, the check expects that no message box appeared at all.
    if (c.answer) seams.MessageBoxAnswers = {c.answer};
    try {
      ftp.Login(settings.Host, "user", "secret", "", settings.Port);
    } catch (const EFtpError& error) {
      EXPECT_FALSE(c.connected) << c.label << ": " << error.what();
    }
    EXPECT_EQ(ftp.State() == ftpStateConnected, c.connected) << c.label;
    EXPECT_EQ(seams.MessageBoxes.size(), c.answer ? 1u : 0u) << c.label;
    // Each connection is closed before the next case connects.
    ftp.Close();
  }
}

} // namespace
