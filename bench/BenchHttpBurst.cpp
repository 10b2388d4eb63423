// Bursts of connections over loopback: `ab -c 200` with the preview's access cookie against the built-in server
// with its CGI gateway and against `php -S` serving the same folder, for a static page and a "hello" script;
// then the preview's own requests while another local client floods the server without the cookie. Counters:
// rps, and failed (ab's failed requests plus answers other than 2xx); for the flood the preview's failed
// requests and its slowest answer. Needs ApacheBench (apache2-utils); ./bench.sh installs it.
#include "bench/support/LoopbackHttp.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kConcurrency = 200;
constexpr int kStaticRequests = 100000;
// Every request of the gateway starts a php-cgi, so fewer of them keep the run within minutes.
constexpr int kScriptRequests = 2000;
constexpr int kPreviewRequests = 300;

std::atomic<quint16> gGatewayPort{0};
std::atomic<quint16> gPhpPort{0};
std::string gCookie; // name=value

struct TAbResult {
  bool Ran = false;
  double Rps = 0;
  long Failed = 0;
};

long NumberAfter(const QByteArray& line, int prefixLength) {
  return line.mid(prefixLength).trimmed().split(' ').value(0).toLong();
}

TAbResult RunAb(quint16 port, const char* path, int requests, const std::string& cookie) {
  QStringList arguments{"-q", "-r", "-s", "30", "-c", QString::number(kConcurrency), "-n", QString::number(requests)};
  if (!cookie.empty())
    arguments << "-C" << QString::fromStdString(cookie);
  arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
  QProcess ab;
  ab.start("ab", arguments);
  TAbResult result;
  if (!ab.waitForFinished(-1) || ab.exitStatus() != QProcess::NormalExit)
    return result;
  result.Ran = true;
  for (const QByteArray& line : ab.readAllStandardOutput().split('\n')) {
    if (line.startsWith("Requests per second:"))
      result.Rps = line.mid(20).trimmed().split(' ').value(0).toDouble();
    else if (line.startsWith("Failed requests:"))
      result.Failed += NumberAfter(line, 16);
    else if (line.startsWith("Non-2xx responses:"))
      result.Failed += NumberAfter(line, 18);
  }
  return result;
}

void Burst(benchmark::State& state, const std::atomic<quint16>& port, const char* path, int requests,
           const std::string& cookie) {
  TAbResult result;
  for (auto _ : state) {
    result = RunAb(port, path, requests, cookie);
    if (!result.Ran) {
      state.SkipWithError("ab failed or is not installed (apache2-utils)");
      break;
    }
  }
  state.counters["rps"] = result.Rps;
  state.counters["failed"] = double(result.Failed);
}

void BM_Burst_StaticPage_BuiltInServer(benchmark::State& state) {
  Burst(state, gGatewayPort, "/small.html", kStaticRequests, gCookie);
}
void BM_Burst_StaticPage_PhpBuiltInServer(benchmark::State& state) {
  Burst(state, gPhpPort, "/small.html", kStaticRequests, "");
}
void BM_Burst_HelloScript_CgiGateway(benchmark::State& state) {
  Burst(state, gGatewayPort, "/hello.php", kScriptRequests, gCookie);
}
void BM_Burst_HelloScript_PhpBuiltInServer(benchmark::State& state) {
  Burst(state, gPhpPort, "/hello.php", kScriptRequests, "");
}
BENCHMARK(BM_Burst_StaticPage_BuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst_StaticPage_PhpBuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst_HelloScript_CgiGateway)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Burst_HelloScript_PhpBuiltInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The preview's requests, one after another, while `ab` sends requests without the cookie as fast as the
// server takes them; the flood is stopped once the preview is done.
void BM_PreviewDuringCookielessFlood(benchmark::State& state) {
  const quint16 port = gGatewayPort;
  const std::string request = "GET /hello.php HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nCookie: " + gCookie + "\r\n\r\n";
  int failed = 0;
  double slowestMs = 0;
  for (auto _ : state) {
    QProcess flood;
    flood.start("ab", {"-q", "-r", "-s", "30", "-c", QString::number(kConcurrency), "-t", "120", "-n", "10000000",
                       QStringLiteral("http://127.0.0.1:%1/hello.php").arg(port)});
    if (!flood.waitForStarted(5000)) {
      state.SkipWithError("ab is not installed (apache2-utils)");
      break;
    }
    // Until the flood has the server busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < kPreviewRequests; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::string answer = FetchAnswer(port, request);
      slowestMs = std::max(
          slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!IsOkAnswer(answer) || answer.find("Hello, world") == std::string::npos)
        ++failed;
    }
    flood.kill();
    flood.waitForFinished(5000);
  }
  state.counters["preview_failed"] = failed;
  state.counters["preview_slowest_ms"] = slowestMs;
}
BENCHMARK(BM_PreviewDuringCookielessFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  {
    QFile small(docDir.path() + "/small.html");
    small.open(QIODevice::WriteOnly);
    small.write("<!DOCTYPE html><html><body>" + QByteArray(1000, 'x') + "</body></html>\n");
    QFile hello(docDir.path() + "/hello.php");
    hello.open(QIODevice::WriteOnly);
    hello.write("<?php echo 'Hello, world';\n");
  }
  TBenchServerThread server(docDir.path(), [](TKwPhpHttpServer& httpServer) {
    auto gateway = std::make_shared<TCgiGateway>(httpServer);
    gateway->SetPhpPath(QStringLiteral("/usr/bin/php-cgi"));
    gCookie = TCgiGateway::AccessCookieName().toStdString() + "=" + gateway->AccessToken().toStdString();
    return std::shared_ptr<void>(gateway);
  });
  gGatewayPort = server.Port();
  QProcess php;
  gPhpPort = StartPhpDevServer(php, docDir.path());

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  php.kill();
  php.waitForFinished(5000);
  return 0;
}
