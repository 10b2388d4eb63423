// Requests per second for a 1 KB and a 1 MB static file over loopback: the built-in server against `php -S`
// serving the same folder. Each benchmark thread is one client doing connect, GET, read to close; the
// Ab benchmarks run ApacheBench (`ab -c 8`) when it is installed and report its requests per second.
#include "bench/support/LoopbackHttp.h"
#include "run/server/HttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <string>

namespace {

std::atomic<quint16> gBuiltInPort{0};
std::atomic<quint16> gPhpPort{0};
// The CPU time each server has used so far, for its cost per request.
std::function<double()> gBuiltInCpu;
std::function<double()> gPhpCpu;

void ServeFile(benchmark::State& state, const std::atomic<quint16>& port, const char* path) {
  const std::string request =
      std::string("GET ") + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port.load()) + "\r\n\r\n";
  for (auto _ : state) {
    if (!IsOkAnswer(FetchAnswer(port, request))) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StaticFile_BuiltInServer(benchmark::State& state) { ServeFile(state, gBuiltInPort, "/small.html"); }
BENCHMARK(BM_StaticFile_BuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_StaticFile_PhpBuiltInServer(benchmark::State& state) { ServeFile(state, gPhpPort, "/small.html"); }
BENCHMARK(BM_StaticFile_PhpBuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_LargeFile_BuiltInServer(benchmark::State& state) { ServeFile(state, gBuiltInPort, "/large.bin"); }
BENCHMARK(BM_LargeFile_BuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_LargeFile_PhpBuiltInServer(benchmark::State& state) { ServeFile(state, gPhpPort, "/large.bin"); }
BENCHMARK(BM_LargeFile_PhpBuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

// `ab -c 8 -n requests` against one server; its "Requests per second" becomes the rps counter, and the
// server's CPU time per request the server_us counter (ab itself may be what limits the rate).
void Ab(benchmark::State& state, const std::atomic<quint16>& port, const std::function<double()>& cpu, const char* path,
        int requests) {
  const QStringList arguments{"-q", "-c", "8", "-n", QString::number(requests),
                              QStringLiteral("http://127.0.0.1:%1%2").arg(port.load()).arg(path)};
  double rps = 0;
  const double cpuBefore = cpu();
  for (auto _ : state) {
    QProcess ab;
    ab.start("ab", arguments);
    if (!ab.waitForFinished(-1) || ab.exitCode() != 0) {
      state.SkipWithError("ab failed or is not installed (apache2-utils)");
      break;
    }
    for (const QByteArray& line : ab.readAllStandardOutput().split('\n'))
      if (line.startsWith("Requests per second:"))
        rps = line.mid(20).trimmed().split(' ').value(0).toDouble();
  }
  state.counters["rps"] = rps;
  state.counters["server_us"] = (cpu() - cpuBefore) * 1e6 / requests;
}

void BM_Ab_StaticFile_BuiltInServer(benchmark::State& state) { Ab(state, gBuiltInPort, gBuiltInCpu, "/small.html", 20000); }
void BM_Ab_StaticFile_PhpBuiltInServer(benchmark::State& state) { Ab(state, gPhpPort, gPhpCpu, "/small.html", 20000); }
void BM_Ab_LargeFile_BuiltInServer(benchmark::State& state) { Ab(state, gBuiltInPort, gBuiltInCpu, "/large.bin", 3000); }
void BM_Ab_LargeFile_PhpBuiltInServer(benchmark::State& state) { Ab(state, gPhpPort, gPhpCpu, "/large.bin", 3000); }
BENCHMARK(BM_Ab_StaticFile_BuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ab_StaticFile_PhpBuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ab_LargeFile_BuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ab_LargeFile_PhpBuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  {
    QFile small(docDir.path() + "/small.html");
    small.open(QIODevice::WriteOnly);
    small.write("<!DOCTYPE html><html><body>" + QByteArray(1000, 'x') + "</body></html>\n");
    QFile large(docDir.path() + "/large.bin");
    large.open(QIODevice::WriteOnly);
    large.write(QByteArray(1 << 20, 'y'));
  }
  TBenchServerThread server(docDir.path());
  gBuiltInPort = server.Port();
  QProcess php;
  gPhpPort = StartPhpDevServer(php, docDir.path());
  gBuiltInCpu = [&server] { return server.CpuSeconds(); };
  gPhpCpu = [&php] { return ProcessCpuSeconds(php.processId()); };

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  php.kill();
  php.waitForFinished(5000);
  return 0;
}
