// Script requests per second for a "hello" script over loopback: the built-in server and its CGI gateway
// (one php-cgi per request) against `php -S` running the same script. Each benchmark thread is one client
// doing connect, GET, read to close.
#include "bench/support/LoopbackHttp.h"
#include "run/CgiGateway.h"
#include "run/KwPhpHttpSrv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

namespace {

std::atomic<quint16> gGatewayPort{0};
std::atomic<quint16> gPhpPort{0};
std::string gCookieLine;

void RequestHello(benchmark::State& state, quint16 port, const std::string& extraHeaders) {
  const std::string request =
      "GET /hello.php HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extraHeaders + "\r\n";
  for (auto _ : state) {
    const std::string answer = FetchAnswer(port, request);
    if (!IsOkAnswer(answer) || answer.find("Hello, world") == std::string::npos) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HelloScript_CgiGateway(benchmark::State& state) {
  RequestHello(state, gGatewayPort, gCookieLine);
}
BENCHMARK(BM_HelloScript_CgiGateway)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_HelloScript_PhpBuiltInServer(benchmark::State& state) {
  RequestHello(state, gPhpPort, "");
}
BENCHMARK(BM_HelloScript_PhpBuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  {
    QFile hello(docDir.path() + "/hello.php");
    hello.open(QIODevice::WriteOnly);
    hello.write("<?php echo 'Hello, world';\n");
  }
  TBenchServerThread server(docDir.path(), [](TKwPhpHttpServer& httpServer) {
    auto gateway = std::make_shared<TCgiGateway>(httpServer);
    gateway->SetPhpPath("/usr/bin/php-cgi");
    gCookieLine = "Cookie: " + TCgiGateway::AccessCookieName().toStdString() + "=" +
                  gateway->AccessToken().toStdString() + "\r\n";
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
