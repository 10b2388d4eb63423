// Script requests for a "hello" script over loopback, for a page that includes 40 files of 50 functions each
// as applications do, and for the start page of DokuWiki (Debian's dokuwiki package, when it is installed):
// the built-in server and its CGI gateway with resident FastCGI interpreters against `php -S` serving the
// same files in the same run, with one client (time per request) and eight (requests per second). The
// gateway with one php-cgi per request, as it runs when the interpreter cannot serve FastCGI, is measured
// too, and php-cgi started directly with that gateway's arguments and environment and nothing else around it.
// BM_GatewayOwnCost alternates a request through that gateway with a direct start, so that a busy machine
// slows both alike, and reports the mean of the differences: the gateway's own cost per request above the
// interpreter's start and run, and the processor time the server's thread spent on it. Each benchmark thread
// is one client doing connect, GET, read to close.
#include "bench/support/LoopbackHttp.h"
#include "run/gateway/CgiEnvironment.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/launch/PhpInterpreter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString PhpCgi = QStringLiteral("/usr/bin/php-cgi");

const QString DokuWikiDir = QStringLiteral("/usr/share/dokuwiki");

std::atomic<quint16> gGatewayPort{0};
std::atomic<quint16> gOwnProcessGatewayPort{0};
std::atomic<quint16> gPhpPort{0};
std::atomic<quint16> gWikiGatewayPort{0};
std::atomic<quint16> gWikiPhpPort{0};
std::string gCookieLine;
std::vector<std::string> gDirectArgs;
std::vector<std::string> gDirectEnvironment;

std::string HelloRequest(quint16 port, const std::string& extraHeaders, const char* script = "/hello.php") {
  return std::string("GET ") + script + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
         extraHeaders + "\r\n";
}

bool IsHello(const std::string& answer) {
  return answer.find("Hello, world") != std::string::npos;
}

void RequestHello(benchmark::State& state, quint16 port, const std::string& extraHeaders,
                  const char* script = "/hello.php", const char* expected = "Hello, world") {
  if (port == 0) {
    state.SkipWithError("server not running");
    return;
  }
  const std::string request = HelloRequest(port, extraHeaders, script);
  for (auto _ : state) {
    const std::string answer = FetchAnswer(port, request);
    if (!IsOkAnswer(answer) || answer.find(expected) == std::string::npos) {
      state.SkipWithError("request failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// The arguments and environment the gateway gives php-cgi for GET /hello.php.
void PrepareDirectRun(const QString& docDir) {
  const QString script = docDir + "/hello.php";
  const TProgramCall call = PhpCgiCall(PhpCgi, docDir, script);
  gDirectArgs = {call.Program.toStdString()};
  for (const QString& argument : call.Arguments)
    gDirectArgs.push_back(argument.toStdString());
  TCgiRequest request;
  request.Method = "GET";
  request.Target = "/hello.php";
  request.Version = "HTTP/1.0";
  request.HeaderLines = {"Host: 127.0.0.1"};
  request.RemoteAddr = "127.0.0.1";
  request.DocDir = docDir;
  request.Document = script;
  request.FileToRun = script;
  for (const QString& entry : BuildCgiEnvironment({}, request, TCgiGateway::AccessCookieName()))
    gDirectEnvironment.push_back(entry.toStdString());
}

// php-cgi started as the gateway starts it, its output read to the end and the child reaped.
std::string RunPhpCgiDirectly() {
  std::vector<char*> argv;
  for (const std::string& argument : gDirectArgs)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : gDirectEnvironment)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

void BM_HelloScript_CgiGateway(benchmark::State& state) {
  RequestHello(state, gGatewayPort, gCookieLine);
}
BENCHMARK(BM_HelloScript_CgiGateway)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_HelloScript_CgiGatewayOwnProcess(benchmark::State& state) {
  RequestHello(state, gOwnProcessGatewayPort, gCookieLine);
}
BENCHMARK(BM_HelloScript_CgiGatewayOwnProcess)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_HelloScript_PhpCgiDirect(benchmark::State& state) {
  for (auto _ : state) {
    if (!IsHello(RunPhpCgiDirectly())) {
      state.SkipWithError("php-cgi failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelloScript_PhpCgiDirect)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

double CpuMs(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_GatewayOwnCost(benchmark::State& state) {
  using TClock = std::chrono::steady_clock;
  const std::string request = HelloRequest(gOwnProcessGatewayPort, gCookieLine);
  double gatewayMs = 0;
  double directMs = 0;
  double serverCpuMs = 0;
  for (auto _ : state) {
    const double processCpu = CpuMs(RUSAGE_SELF);
    const double clientCpu = CpuMs(RUSAGE_THREAD);
    const auto start = TClock::now();
    const bool viaGateway = IsHello(FetchAnswer(gOwnProcessGatewayPort, request));
    const auto middle = TClock::now();
    // The server's thread and the client are all this process runs during the request.
    serverCpuMs += (CpuMs(RUSAGE_SELF) - processCpu) - (CpuMs(RUSAGE_THREAD) - clientCpu);
    const bool direct = IsHello(RunPhpCgiDirectly());
    const auto end = TClock::now();
    if (!viaGateway || !direct) {
      state.SkipWithError("request failed");
      break;
    }
    gatewayMs += std::chrono::duration<double, std::milli>(middle - start).count();
    directMs += std::chrono::duration<double, std::milli>(end - middle).count();
  }
  const auto average = benchmark::Counter::kAvgIterations;
  state.counters["gateway_ms"] = benchmark::Counter(gatewayMs, average);
  state.counters["direct_ms"] = benchmark::Counter(directMs, average);
  state.counters["own_ms"] = benchmark::Counter(gatewayMs - directMs, average);
  state.counters["server_cpu_ms"] = benchmark::Counter(serverCpuMs, average);
}
BENCHMARK(BM_GatewayOwnCost)->UseRealTime()->MinTime(5.0);

void BM_HelloScript_PhpBuiltInServer(benchmark::State& state) {
  RequestHello(state, gPhpPort, "");
}
BENCHMARK(BM_HelloScript_PhpBuiltInServer)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_ApplicationPage_CgiGateway(benchmark::State& state) {
  RequestHello(state, gGatewayPort, gCookieLine, "/page.php");
}
BENCHMARK(BM_ApplicationPage_CgiGateway)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_ApplicationPage_PhpBuiltInServer(benchmark::State& state) {
  RequestHello(state, gPhpPort, "", "/page.php");
}
BENCHMARK(BM_ApplicationPage_PhpBuiltInServer)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_DokuWikiPage_CgiGateway(benchmark::State& state) {
  RequestHello(state, gWikiGatewayPort, gCookieLine, "/doku.php", "DokuWiki");
}
BENCHMARK(BM_DokuWikiPage_CgiGateway)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3.0);

void BM_DokuWikiPage_PhpBuiltInServer(benchmark::State& state) {
  RequestHello(state, gWikiPhpPort, "", "/doku.php", "DokuWiki");
}
BENCHMARK(BM_DokuWikiPage_PhpBuiltInServer)->Threads(1)->Threads(8)->UseRealTime()->MinTime(3.0);

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
}

// A page that loads 40 library files of 50 small functions each, calls one of each and says hello.
void WriteApplicationPage(const QString& docDir) {
  QByteArray page = "<?php\n";
  for (int f = 0; f < 40; ++f) {
    QByteArray library = "<?php\n";
    for (int i = 0; i < 50; ++i)
      library += QByteArray("function lib") + QByteArray::number(f) + '_' + QByteArray::number(i) +
                 "(array $a): int { $n = 0; foreach ($a as $k => $v) { if ($v > $k) { $n += $v; } } return $n; }\n";
    WriteFile(docDir + QString("/lib%1.php").arg(f), library);
    page += "require __DIR__ . '/lib" + QByteArray::number(f) + ".php';\n$t[] = lib" + QByteArray::number(f) +
            "_0([1, 2, 3]);\n";
  }
  WriteFile(docDir + "/page.php", page + "echo 'Hello, world ', array_sum($t);\n");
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
  WriteApplicationPage(docDir.path());
  PrepareDirectRun(docDir.path());
  // The benchmark clients carry no access cookie.
  const auto gatewaySetup = [](bool resident) {
    return [resident](TKwPhpHttpServer& httpServer) {
      auto gateway = std::make_shared<TCgiGateway>(httpServer);
      gateway->SetPhpPath(PhpCgi);
      gateway->SetResidentInterpreters(resident);
      httpServer.SetRequiredCookie({}, {});
      return std::shared_ptr<void>(gateway);
    };
  };
  TBenchServerThread server(docDir.path(), gatewaySetup(true));
  TBenchServerThread ownProcessServer(docDir.path(), gatewaySetup(false));
  gGatewayPort = server.Port();
  gOwnProcessGatewayPort = ownProcessServer.Port();
  QProcess php;
  gPhpPort = StartPhpDevServer(php, docDir.path());

  std::unique_ptr<TBenchServerThread> wikiServer;
  QProcess wikiPhp;
  if (QFile::exists(DokuWikiDir + "/doku.php")) {
    wikiServer = std::make_unique<TBenchServerThread>(DokuWikiDir, gatewaySetup(true));
    gWikiGatewayPort = wikiServer->Port();
    gWikiPhpPort = StartPhpDevServer(wikiPhp, DokuWikiDir);
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  for (QProcess* process : {&php, &wikiPhp}) {
    process->kill();
    process->waitForFinished(5000);
  }
  return 0;
}
