// Fixture processes and certificates for the FTP tests.
#include "tests/ftp/FtpTestServers.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "tests/support/TestEnvironment.h"

// The directory macro and "/ftp/" are string literals joined at compile time.
QString FixturePath(const QString& name) { return QStringLiteral(AZAROD_FIXTURES_DIR "/ftp/") + name; }

PythonFixture::PythonFixture(const QString& script, const QStringList& arguments)
    : FProcess(std::make_unique<QProcess>()) {
  // Only stdout is read for the port line; stderr goes straight to the test's own stderr.
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess->start(QStringLiteral("/usr/bin/python3"), QStringList{FixturePath(script)} + arguments);
  if (!FProcess->waitForStarted(10000)) throw std::runtime_error("fixture did not start");
  // Waits in 15-second steps until one whole line is buffered, so a port line split across reads
  // is still read complete.
  while (!FProcess->canReadLine()) {
    if (!FProcess->waitForReadyRead(15000)) throw std::runtime_error("fixture gave no port: " + script.toStdString());
  }
  const QString line = QString::fromUtf8(FProcess->readLine()).trimmed();
  // Takes everything after the first space, so "ready 2121" gives 2121; toInt gives 0 when that
  // rest is not a single number.
  FPort = line.section(' ', 1).toInt();
}

PythonFixture::~PythonFixture() {
  // Closing stdin is the signal the script gets to end; if it has not ended after 3 seconds it is
  // killed.
  FProcess->closeWriteChannel();
  if (!FProcess->waitForFinished(3000)) {
    FProcess->kill();
    FProcess->waitForFinished(3000);
  }
}

QString PythonFixture::Output() {
  // Waits up to 100 ms for more text and adds everything available to what earlier calls
  // collected.
  FProcess->waitForReadyRead(100);
  FOutput += QString::fromUtf8(FProcess->readAll());
  return FOutput;
}

namespace {

void RunOpenssl(const QStringList& arguments) {
  QProcess openssl;
  // Merged channels put openssl's error text into the exception message.
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    throw std::runtime_error("openssl failed: " + openssl.readAll().toStdString());
}

QString CertificateDir() {
  // A function-local static makes one directory per test program, created on the first call.
  static const QString dir = QString::fromStdString(testsupport::MakeScratchDir("certificates"));
  return dir;
}

} // namespace

const TestCertificate& ServerCertificate() {
  // The lambda runs once per program; -nodes writes the key without a pass phrase so fixtures can
  // load it unattended.
  static const TestCertificate certificate = [] {
    TestCertificate made{CertificateDir() + "/server.pem", CertificateDir() + "/server.key"};
    RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                "-keyout", made.KeyFile, "-out", made.CertFile});
    return made;
  }();
  return certificate;
}

const TestCertificate& AlternativeNamesCertificate() {
  static const TestCertificate certificate = [] {
    TestCertificate made{CertificateDir() + "/names.pem", CertificateDir() + "/names.key"};
    RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Some Server",
                "-addext", "subjectAltName=DNS:*.Example.test,IP:127.0.0.1", "-keyout", made.KeyFile, "-out",
                made.CertFile});
    return made;
  }();
  return certificate;
}

const TestCertificate& ClientCa() {
  static const TestCertificate ca = [] {
    const QString dir = CertificateDir();
    TestCertificate made{dir + "/ca.pem", dir + "/ca.key"};
    RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA", "-keyout",
                made.KeyFile, "-out", made.CertFile});
    RunOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Test Client", "-keyout", dir + "/client.key",
                "-out", dir + "/client.csr"});
    // The CA signs the client's request; -CAcreateserial writes a serial file beside the CA.
    RunOpenssl({"x509", "-req", "-in", dir + "/client.csr", "-CA", made.CertFile, "-CAkey", made.KeyFile,
                "-CAcreateserial", "-days", "2", "-out", dir + "/client.crt"});
    QFile out(dir + "/client.pem");
    out.open(QIODevice::WriteOnly);
    // client.pem receives the certificate first, then the key.
    for (const QString name : {"/client.crt", "/client.key"}) {
      QFile part(dir + name);
      part.open(QIODevice::ReadOnly);
      out.write(part.readAll());
    }
    return made;
  }();
  return ca;
}

QString ClientCertificatePem() {
  // Called for its side effect: client.pem exists only after ClientCa has run.
  ClientCa();
  return CertificateDir() + "/client.pem";
}
