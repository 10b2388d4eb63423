// A 200 MB RETR and STOR over loopback against the FTP tests' pyftpdlib server: the FTP control beside
// `curl`, plain FTP and explicit TLS, both in passive mode. Each iteration is a whole session (connect,
// log in, transfer, quit), as a curl run is. The MB column counts 10^6 bytes per second of wall time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <memory>
#include <vector>

#include "ftp/control/FtpControl.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr qint64 FileBytes = 200'000'000;
const QString RemoteName = QStringLiteral("big.bin");

enum class Security { Plain, ExplicitTls };

struct Servers {
  QString Root;
  QString Local;
  std::unique_ptr<PythonFixture> Plain;
  std::unique_ptr<PythonFixture> Tls;
};
Servers* gServers = nullptr;

int PortFor(Security security) { return (security == Security::Plain ? gServers->Plain : gServers->Tls)->Port(); }

bool WriteRandomFile(const QString& path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QRandomGenerator random(7);
  std::vector<quint32> block(1 << 18);
  for (qint64 left = size; left > 0;) {
    random.fillRange(block.data(), static_cast<qsizetype>(block.size()));
    const qint64 part = std::min<qint64>(left, static_cast<qint64>(block.size() * sizeof(quint32)));
    if (file.write(reinterpret_cast<const char*>(block.data()), part) != part) return false;
    left -= part;
  }
  return true;
}

void ReportRate(benchmark::State& state) {
  state.counters["MB"] = benchmark::Counter(FileBytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

bool HasWholeFile(const QString& path) { return QFileInfo(path).size() == FileBytes; }

void ConnectEngine(TFtp& ftp, Security security) {
  ftp.SetTimeOut(30000);
  ftp.SetPassive(true);
  ftp.Settype_(1);
  ftp.SetAuthentication(security == Security::Plain ? ftpAuthNone : ftpAuthExplicitSsl);
  // The server's certificate is the self-signed one made for the tests.
  ftp.OnAuthenticate = [](const TFtpRemoteCertificate&, bool, bool, bool, bool& valid) { valid = true; };
  ftp.Login("127.0.0.1", "user", "secret", "", PortFor(security));
}

void BM_Retr_Engine(benchmark::State& state, Security security) {
  const QString target = gServers->Local + "/engine-down.bin";
  for (auto _ : state) {
    try {
      TFtp ftp;
      ConnectEngine(ftp, security);
      ftp.GetFile("/" + RemoteName, target);
      ftp.Logout();
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
  if (!HasWholeFile(target)) state.SkipWithError("the download is incomplete");
  ReportRate(state);
}

void BM_Stor_Engine(benchmark::State& state, Security security) {
  for (auto _ : state) {
    try {
      TFtp ftp;
      ConnectEngine(ftp, security);
      ftp.PutFile("/engine-up.bin", gServers->Root + "/" + RemoteName);
      ftp.Logout();
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
  if (!HasWholeFile(gServers->Root + "/engine-up.bin")) state.SkipWithError("the upload is incomplete");
  ReportRate(state);
}

bool RunCurl(Security security, const QStringList& transfer, const QString& remoteName) {
  QStringList arguments{"-sS"};
  if (security == Security::ExplicitTls) arguments << "--ssl-reqd" << "-k";
  arguments << transfer
            << QStringLiteral("ftp://user:secret@127.0.0.1:%1/%2").arg(PortFor(security)).arg(remoteName);
  QProcess curl;
  curl.setProcessChannelMode(QProcess::ForwardedChannels);
  curl.start(QStringLiteral("curl"), arguments);
  return curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void BM_Retr_Curl(benchmark::State& state, Security security) {
  const QString target = gServers->Local + "/curl-down.bin";
  for (auto _ : state) {
    if (!RunCurl(security, {"-o", target}, RemoteName)) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  if (!HasWholeFile(target)) state.SkipWithError("the download is incomplete");
  ReportRate(state);
}

void BM_Stor_Curl(benchmark::State& state, Security security) {
  for (auto _ : state) {
    if (!RunCurl(security, {"-T", gServers->Root + "/" + RemoteName}, "curl-up.bin")) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  if (!HasWholeFile(gServers->Root + "/curl-up.bin")) state.SkipWithError("the upload is incomplete");
  ReportRate(state);
}

#define FTP_BENCHMARK(function, name, security) \
  BENCHMARK_CAPTURE(function, name, security)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond)

FTP_BENCHMARK(BM_Retr_Engine, plain, Security::Plain);
FTP_BENCHMARK(BM_Retr_Curl, plain, Security::Plain);
FTP_BENCHMARK(BM_Stor_Engine, plain, Security::Plain);
FTP_BENCHMARK(BM_Stor_Curl, plain, Security::Plain);
FTP_BENCHMARK(BM_Retr_Engine, explicit_tls, Security::ExplicitTls);
FTP_BENCHMARK(BM_Retr_Curl, explicit_tls, Security::ExplicitTls);
FTP_BENCHMARK(BM_Stor_Engine, explicit_tls, Security::ExplicitTls);
FTP_BENCHMARK(BM_Stor_Curl, explicit_tls, Security::ExplicitTls);

} // namespace

int main(int argc, char** argv) {
  testsupport::SetUpPrivateEnvironment();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  Servers servers;
  servers.Root = QString::fromStdString(testsupport::MakeScratchDir("root"));
  servers.Local = QString::fromStdString(testsupport::MakeScratchDir("local"));
  if (!WriteRandomFile(servers.Root + "/" + RemoteName, FileBytes)) {
    fprintf(stderr, "cannot write the %lld-byte test file\n", static_cast<long long>(FileBytes));
    return 1;
  }
  servers.Plain = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", servers.Root});
  servers.Tls = std::make_unique<PythonFixture>(
      "ftp_server.py", QStringList{"--root", servers.Root, "--tls", "explicit", "--cert", ServerCertificate().CertFile,
                                   "--key", ServerCertificate().KeyFile});
  gServers = &servers;

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gServers = nullptr;
  return 0;
}
