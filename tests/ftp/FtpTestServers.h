// Python fixtures for the FTP tests (server, SOCKS relay, FTP-dialect proxy) and the test certificate.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// One fixture process: started with /usr/bin/python3, its port read from its first line, ended with it.
class PythonFixture {
public:
  PythonFixture(const QString& script, const QStringList& arguments);
  ~PythonFixture();
  int Port() const { return FPort; }
  // What the fixture printed after its port line.
  QString Output();

private:
  std::unique_ptr<QProcess> FProcess;
  int FPort = 0;
  QString FOutput;
};

struct TestCertificate {
  QString CertFile;
  QString KeyFile;
};

// A self-signed certificate for "localhost", made once per test program with the openssl command.
const TestCertificate& ServerCertificate();
// A self-signed certificate whose common name names no host here, with the alternative names
// "*.Example.test" and the address 127.0.0.1.
const TestCertificate& AlternativeNamesCertificate();
// A CA and a client certificate it signed, as PEM files (the client's PEM holds certificate and key).
const TestCertificate& ClientCa();
QString ClientCertificatePem();

QString FixturePath(const QString& name);
