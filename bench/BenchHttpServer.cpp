// Requests per second for a small static file over loopback: the built-in server against `php -S`
// serving the same folder. Each benchmark thread is one client doing connect, GET, read to close.
#include "bench/support/LoopbackHttp.h"
#include "run/KwPhpHttpSrv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

namespace {

std::atomic<quint16> gBuiltInPort{0};
std::atomic<quint16> gPhpPort{0};

void ServeSmallFile(benchmark::State& state, const std::atomic<quint16>& port) {
  const std::string request =
      "GET /small.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port.load()) + "\r\n\r\n";
  for (auto _ : state) {
    if (!IsOkAnswer(FetchAnswer(port, request))) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StaticFile_BuiltInServer(benchmark::State& state) {
  ServeSmallFile(state, gBuiltInPort);
}
BENCHMARK(BM_StaticFile_BuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_StaticFile_PhpBuiltInServer(benchmark::State& state) {
  ServeSmallFile(state, gPhpPort);
}
BENCHMARK(BM_StaticFile_PhpBuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  {
    QFile small(docDir.path() + "/small.html");
    small.open(QIODevice::WriteOnly);
    small.write("<!DOCTYPE html><html><body>" + QByteArray(1000, 'x') + "</body></html>\n");
  }
  TBenchServerThread server(docDir.path());
  gBuiltInPort = server.Port();
  QProcess php;
  gPhpPort = StartPhpDevServer(php, docDir.path());

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  php.kill();
  php.waitForFinished(5000);
  return 0;
}
