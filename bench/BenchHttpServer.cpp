// Requests per second for a small static file over loopback: the built-in server against `php -S`
// serving the same folder. Each benchmark thread is one client doing connect, GET, read to close.
#include "tests/run/HttpTestClient.h"
#include "run/KwPhpHttpSrv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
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

std::atomic<quint16> gBuiltInPort{0};
std::atomic<quint16> gPhpPort{0};

// One whole request; false unless the answer is a 200.
bool FetchOnce(quint16 port, const std::string& request) {
  const int fd = ConnectLoopback(port);
  if (fd < 0)
    return false;
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[16384];
  std::string head;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    if (head.size() < 16)
      head.append(buffer, std::size_t(std::min<ssize_t>(n, 16)));
  }
  ::close(fd);
  return head.compare(0, 12, "HTTP/1.0 200") == 0 || head.compare(0, 12, "HTTP/1.1 200") == 0;
}

void ServeSmallFile(benchmark::State& state, const std::atomic<quint16>& port) {
  const std::string request =
      "GET /small.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port.load()) + "\r\n\r\n";
  for (auto _ : state) {
    if (!FetchOnce(port, request)) {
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
    QFile small(docDir.path() + "/small.html");
    small.open(QIODevice::WriteOnly);
    small.write("<!DOCTYPE html><html><body>" + QByteArray(1000, 'x') + "</body></html>\n");
  }

  // The server runs on its own thread's event loop, as it would on the editor's user-interface thread.
  std::promise<QEventLoop*> serverLoop;
  std::thread serverThread([&] {
    QEventLoop loop;
    TKwPhpHttpServer server;
    server.DocDir = docDir.path();
    server.SetPort("0");
    server.Start();
    gBuiltInPort = server.ListeningPort();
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
      const int fd = ConnectLoopback(phpPort);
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
