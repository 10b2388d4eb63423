// Shared pieces of the server benchmarks.
#include "bench/support/LoopbackHttp.h"

#include "run/server/HttpServer.h"
#include "tests/run/HttpTestClient.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>
#include <QTcpServer>

#include <chrono>
#include <ctime>
#include <future>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Listens on port 0 so the system picks an unused loopback port, then reads that port back. The
// probe closes on return, so the port is free again for `php -S`. If listening fails, serverPort
// gives 0.
quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

} // namespace

std::string FetchAnswer(quint16 port, const std::string& request) {
  const int fd = ConnectLoopback(port);
  if (fd < 0)
    return {};
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[16384];
  std::string answer;
  for (;;) {
    // recv returns 0 when the server closes and a negative value on error. Either one ends the
    // loop, so a cut-off answer comes back as far as it was read.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    answer.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return answer;
}

bool IsOkAnswer(const std::string& answer) {
  // The status code starts at offset 9, after the nine characters of "HTTP/x.y ", as in "HTTP/1.1
  // 200 OK". The size check keeps both compares within the string.
  return answer.size() >= 12 && answer.compare(0, 5, "HTTP/") == 0 && answer.compare(9, 3, "200") == 0;
}

quint16 StartPhpDevServer(QProcess& php, const QString& docDir) {
  const quint16 port = FreePort();
  php.setStandardErrorFile(QProcess::nullDevice());
  php.setStandardOutputFile(QProcess::nullDevice());
  php.start("php", {"-S", QString("127.0.0.1:%1").arg(port), "-t", docDir});
  if (!php.waitForStarted(5000))
    return 0;
  // A started process is not yet a listening socket. This polls up to 500 times, 10 ms apart,
  // which is about five seconds, and gives 0 if no connect succeeds.
  for (int i = 0; i < 500; ++i) {
    const int fd = ConnectLoopback(port);
    if (fd >= 0) {
      ::close(fd);
      return port;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

namespace {

double CpuClockSeconds(clockid_t clock) {
  timespec now{};
  return clock_gettime(clock, &now) == 0 ? double(now.tv_sec) + double(now.tv_nsec) * 1e-9 : 0;
}

} // namespace

double ProcessCpuSeconds(qint64 pid) {
  clockid_t clock{};
  return clock_getcpuclockid(pid_t(pid), &clock) == 0 ? CpuClockSeconds(clock) : 0;
}

double TBenchServerThread::CpuSeconds() const {
  clockid_t clock{};
  // std::thread::native_handle is not a const member, hence the const_cast.
  return pthread_getcpuclockid(const_cast<std::thread&>(FThread).native_handle(), &clock) == 0 ? CpuClockSeconds(clock) : 0;
}

TBenchServerThread::TBenchServerThread(const QString& docDir, TSetup setup) {
  // The promise carries the loop's address and the chosen port back from the server thread. The
  // constructor waits on it, which keeps the by-reference capture of started valid and makes
  // Port() ready once construction ends.
  std::promise<std::pair<QEventLoop*, quint16>> started;
  FThread = std::thread([&started, docDir, setup] {
    QEventLoop loop;
    // The loop and server are made on the new thread, so they belong to it and run on its event
    // loop.
    TKwPhpHttpServer server;
    server.DocDir = docDir;
    server.SetPort("0");
    server.Start();
    // kept holds setup's result until loop.exec returns and the thread ends.
    const std::shared_ptr<void> kept = setup ? setup(server) : nullptr;
    started.set_value({&loop, server.ListeningPort()});
    loop.exec();
  });
  const auto [loop, port] = started.get_future().get();
  FLoop = loop;
  FPort = port;
}

TBenchServerThread::~TBenchServerThread() {
  // The quit is queued so it runs on the server thread's own loop. join then waits for that thread
  // to leave exec.
  QMetaObject::invokeMethod(FLoop, "quit", Qt::QueuedConnection);
  FThread.join();
}
