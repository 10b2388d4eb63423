// Shared pieces of the server benchmarks: a whole HTTP exchange over loopback, `php -S` as the yardstick,
// and the built-in server on its own thread's event loop.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class QEventLoop;
class QProcess;
class TKwPhpHttpServer;

// Connects, sends request, reads until the server closes; "" when nobody listens.
std::string FetchAnswer(quint16 port, const std::string& request);

// True when the answer's status line says 200.
bool IsOkAnswer(const std::string& answer);

// Starts `php -S` on a free loopback port serving docDir; the port, or 0 when it did not come up.
quint16 StartPhpDevServer(QProcess& php, const QString& docDir);

// CPU time a process has used so far; 0 when it cannot be read.
double ProcessCpuSeconds(qint64 pid);

// The built-in server serving docDir on a thread of its own, as it runs on the editor's user-interface
// thread. setup runs on that thread once the server listens; what it returns lives as long as the loop.
class TBenchServerThread {
public:
  using TSetup = std::function<std::shared_ptr<void>(TKwPhpHttpServer&)>;
  TBenchServerThread(const QString& docDir, TSetup setup = {});
  ~TBenchServerThread();
  quint16 Port() const { return FPort; }
  // CPU time the server's thread has used so far.
  double CpuSeconds() const;

private:
  std::thread FThread;
  QEventLoop* FLoop = nullptr;
  quint16 FPort = 0;
};
