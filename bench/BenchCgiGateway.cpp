// Script requests per second for a "hello" script over loopback: the built-in server and its CGI gateway
// (one php-cgi per request) against `php -S` running the same script. Each benchmark thread is one client
// doing connect, GET, read to close.
#include "run/CgiGateway.h"
#include "run/KwPhpHttpSrv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<quint16> gGatewayPort{0};
std::atomic<quint16> gPhpPort{0};
std::string gCookieLine;

int Connect(quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One whole request; false unless the answer is a 200 carrying the script's greeting.
bool FetchOnce(quint16 port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0)
    return false;
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[16384];
  std::string answer;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    answer.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return answer.compare(9, 3, "200") == 0 && answer.find("Hello, world") != std::string::npos;
}

void RequestHello(benchmark::State& state, quint16 port, const std::string& extraHeaders) {
  const std::string request =
      "GET /hello.php HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extraHeaders + "\r\n";
  for (auto _ : state) {
    if (!FetchOnce(port, request)) {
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

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  {
    QFile hello(docDir.path() + "/hello.php");
    hello.open(QIODevice::WriteOnly);
    hello.write("<?php echo 'Hello, world';\n");
  }

  // The server runs on its own thread's event loop, as it would on the editor's user-interface thread.
  std::promise<QEventLoop*> serverLoop;
  std::thread serverThread([&] {
    QEventLoop loop;
    TKwPhpHttpServer server;
    TCgiGateway gateway(server);
    server.DocDir = docDir.path();
    server.SetPort("0");
    server.Start();
    gateway.SetPhpPath("/usr/bin/php-cgi");
    gCookieLine = "Cookie: " + TCgiGateway::AccessCookieName().toStdString() + "=" +
                  gateway.AccessToken().toStdString() + "\r\n";
    gGatewayPort = server.ListeningPort();
    serverLoop.set_value(&loop);
    loop.exec();
  });
  QEventLoop* loop = serverLoop.get_future().get();

  QProcess php;
  const quint16 phpPort = FreePort();
  php.setStandardErrorFile(QProcess::nullDevice());
  php.setStandardOutputFile(QProcess::nullDevice());
  php.start("php", {"-S", QString("127.0.0.1:%1").arg(phpPort), "-t", docDir.path()});
  if (php.waitForStarted(5000)) {
    for (int i = 0; i < 500; ++i) {
      const int fd = Connect(phpPort);
      if (fd >= 0) {
        ::close(fd);
        gPhpPort = phpPort;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  php.kill();
  php.waitForFinished(5000);
  QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
  serverThread.join();
  return 0;
}
