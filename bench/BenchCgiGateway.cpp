// Script requests per second for a "hello" script over loopback: the built-in server and its CGI gateway
// (one php-cgi per request) against `php -S` running the same script, and php-cgi started directly with
// the same environment and nothing else: the gateway's own cost per request is its time less that one.
// Each benchmark thread is one client doing connect, GET, read to close.
#include "bench/support/LoopbackHttp.h"
#include "run/CgiGateway.h"
#include "run/KwPhpHttpSrv.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<quint16> gGatewayPort{0};
std::atomic<quint16> gPhpPort{0};
std::string gCookieLine;
std::string gHelloPath;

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

// php-cgi as the gateway starts it, its output read to the end: the interpreter's own start and run.
std::string RunPhpCgiDirectly() {
  const std::vector<std::string> environment = {"REDIRECT_STATUS=200", "REQUEST_METHOD=GET", "GATEWAY_INTERFACE=CGI/1.1",
                                                "SCRIPT_FILENAME=" + gHelloPath, "SCRIPT_NAME=/hello.php",
                                                "PATH=/usr/local/bin:/usr/bin:/bin"};
  std::vector<char*> envp;
  for (const std::string& entry : environment)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char program[] = "/usr/bin/php-cgi";
  char* argv[] = {program, nullptr};
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  char buffer[65536];
  ssize_t n = 0;
  while (spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, std::size_t(n));
  ::close(out[0]);
  if (spawned == 0)
    ::waitpid(pid, nullptr, 0);
  return output;
}

void BM_HelloScript_PhpCgiDirect(benchmark::State& state) {
  for (auto _ : state) {
    if (RunPhpCgiDirectly().find("Hello, world") == std::string::npos) {
      state.SkipWithError("php-cgi failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelloScript_PhpCgiDirect)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

void BM_HelloScript_PhpBuiltInServer(benchmark::State& state) {
  RequestHello(state, gPhpPort, "");
}
BENCHMARK(BM_HelloScript_PhpBuiltInServer)->Threads(1)->Threads(4)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir docDir;
  gHelloPath = (docDir.path() + "/hello.php").toStdString();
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
