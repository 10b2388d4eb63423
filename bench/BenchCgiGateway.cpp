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
//
// BM_SideBySide_* compare the gateway with `php -S` on generated pages in alternating rounds, so that a busy
// machine slows both alike: a "hello" script, a page of 150 includes, a stand-in for a wiki page (100
// library files, a 30 KB text rendered to about 75 KB of HTML), a script that writes a file in the served folder and
// removes it again, and DokuWiki's syntax page when it is installed. Counters: the median time per request with one
// client (ms_1) and ApacheBench's requests per second with eight (rps_8), each the median over the rounds, and the
// processor time of the gateway's server thread per request with eight clients (server_us).
// `php -S` keeps compiled files in PHP's opcode cache and looks at their times at most every 2 s; the gateway's
// interpreters look at every included file on every request, so that an edit shows at once.
#include "bench/support/LoopbackHttp.h"
#include "run/gateway/CgiEnvironment.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/launch/PhpInterpreter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QStringList>

#include <algorithm>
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

// A page that includes 150 small files and says hello.
void WriteIncludesPage(const QString& docDir) {
  QDir().mkpath(docDir + "/inc");
  QByteArray page = "<?php\n$n = 0;\n";
  for (int f = 0; f < 150; ++f) {
    const QByteArray name = QByteArray::number(f);
    WriteFile(docDir + "/inc/f" + name + ".php", "<?php\nfunction inc" + name + "(): int { return " + name + "; }\n");
    page += "include __DIR__ . '/inc/f" + name + ".php'; $n += inc" + name + "();\n";
  }
  WriteFile(docDir + "/includes.php", page + "echo 'Hello, world ', $n;\n");
}

// A stand-in for a wiki page: 100 library classes (1.3 MB of code) loaded and made, and a 30 KB text of headings,
// lists, bold, italics and links rendered to about 75 KB of HTML with its table of contents.
void WriteWikiPage(const QString& docDir) {
  QDir().mkpath(docDir + "/wiki");
  for (int k = 0; k < 100; ++k) {
    const QByteArray n = QByteArray::number(k);
    QByteArray part = "<?php\nclass WikiPart" + n + " {\n  private array $opts;\n"
                      "  public function __construct(array $opts = []) { $this->opts = $opts + ['a' => 1, 'b' => 'x']; }\n";
    for (int m = 0; m < 30; ++m)
      part += "  public function m" + QByteArray::number(m) +
              "(string $s, array $o = []): string {\n    $t = strtolower(trim($s));\n"
              "    foreach ($o as $k => $v) { if (is_string($v) && $v !== '') { $t = str_replace('{' . $k . '}', $v, $t); } }\n"
              "    return strlen($t) > " + QByteArray::number(m) + " ? substr($t, 0, " + QByteArray::number(m + 1) + ") . '" +
              n + "' : str_pad($t, 8, '-');\n  }\n";
    part += "}\nfunction wiki_part" + n +
            "_sum(array $a): int { $s = 0; foreach ($a as $v) { $s += is_int($v) ? $v : strlen((string)$v); } return $s; }\n";
    WriteFile(docDir + "/wiki/part" + n + ".php", part);
  }
  QByteArray text;
  for (int section = 0; text.size() < 30000; ++section) {
    text += "==== Section " + QByteArray::number(section) + " of the syntax ====\n";
    for (int line = 0; line < 8; ++line)
      text += (line % 3 == 0 ? "  * " : "") + QByteArray("Text with **bold** and //italic// words, a [[wiki:page") +
              QByteArray::number(line) + "|link]] & a [[plain]] one <tag>.\n";
  }
  WriteFile(docDir + "/wiki/syntax.txt", text);
  WriteFile(docDir + "/wiki.php", R"php(<?php
for ($k = 0; $k < 100; $k++) require_once __DIR__ . "/wiki/part$k.php";
$parts = [];
for ($k = 0; $k < 100; $k++) { $c = "WikiPart$k"; $parts[] = (new $c(['k' => $k]))->m3("  Title $k "); }
$out = []; $toc = [];
foreach (explode("\n", file_get_contents(__DIR__ . '/wiki/syntax.txt')) as $i => $line) {
  if (preg_match('/^(={2,6})\s*(.+?)\s*\1$/', $line, $m)) {
    $level = 7 - strlen($m[1]); $title = htmlspecialchars($m[2]);
    $toc[] = "<li><a href=\"#h$i\">$title</a></li>";
    $out[] = "<h$level id=\"h$i\">$title</h$level>";
    continue;
  }
  $html = preg_replace(['/\*\*(.+?)\*\*/', '#//(.+?)//#'], ['<strong>$1</strong>', '<em>$1</em>'], htmlspecialchars($line));
  $html = preg_replace_callback('/\[\[([^|\]]+)(?:\|([^\]]+))?\]\]/',
    fn($m) => '<a href="/doku.php?id=' . rawurlencode($m[1]) . '" class="wikilink1">' . ($m[2] ?? $m[1]) . '</a>', $html);
  $out[] = str_starts_with($line, '  * ') ? '<li class="level1"><div class="li">' . substr($html, 4) . '</div></li>' : "<p>\n$html\n</p>";
}
echo "<!DOCTYPE html>\n<html><head><title>wiki:syntax [DokuWiki stand-in]</title></head><body>\n<div class=\"toc\"><ul>\n",
  implode("\n", $toc), "\n</ul></div>\n", implode("\n", $out), "\n<!-- ", count($parts), " parts, Hello, world -->\n</body></html>\n";
)php");
}

struct TPageServers {
  quint16 Gateway = 0;
  quint16 Php = 0;
  const TBenchServerThread* GatewayThread = nullptr;
};
TPageServers gPages;
TPageServers gWikiPages;

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median time of count requests one after another, in milliseconds; 0 when one failed.
double OneClientMs(quint16 port, const char* path, int count, const char* expected) {
  const std::string request = HelloRequest(port, "", path);
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = FetchAnswer(port, request);
    if (!IsOkAnswer(answer) || answer.find(expected) == std::string::npos)
      return 0;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(times);
}

// ApacheBench's requests per second with eight clients; 0 when it failed or a request did.
double EightClientsRps(quint16 port, const char* path, int count) {
  QProcess ab;
  ab.start("ab", {"-q", "-c", "8", "-n", QString::number(count), QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)});
  if (!ab.waitForFinished(-1) || ab.exitCode() != 0)
    return 0;
  double rps = 0;
  bool failed = false;
  for (const QByteArray& line : ab.readAllStandardOutput().split('\n')) {
    if (line.startsWith("Requests per second:"))
      rps = line.mid(20).trimmed().split(' ').value(0).toDouble();
    else if ((line.startsWith("Failed requests:") || line.startsWith("Non-2xx responses:")) &&
             line.mid(line.indexOf(':') + 1).trimmed() != "0")
      failed = true;
  }
  return failed ? 0 : rps;
}

void SideBySide(benchmark::State& state, const char* path, int oneClientRequests, int eightClientRequests,
                const TPageServers& pages = gPages, const char* expected = "Hello, world") {
  if (pages.Gateway == 0 || pages.Php == 0) {
    state.SkipWithError("server not running");
    return;
  }
  constexpr int Rounds = 5;
  std::vector<double> gatewayMs, phpMs, gatewayRps, phpRps, serverUs, serverUsOne;
  for (auto _ : state) {
    for (int round = 0; round < Rounds; ++round) {
      // Each goes first in every other round.
      for (int turn = 0; turn < 2; ++turn) {
        const bool gateway = (round + turn) % 2 == 0;
        const quint16 port = gateway ? pages.Gateway : pages.Php;
        const double serverCpuOne = pages.GatewayThread->CpuSeconds();
        const double ms = OneClientMs(port, path, oneClientRequests, expected);
        const double serverCpu = pages.GatewayThread->CpuSeconds();
        if (gateway)
          serverUsOne.push_back((serverCpu - serverCpuOne) * 1e6 / oneClientRequests);
        const double rps = EightClientsRps(port, path, eightClientRequests);
        if (gateway)
          serverUs.push_back((pages.GatewayThread->CpuSeconds() - serverCpu) * 1e6 / eightClientRequests);
        if (ms == 0 || rps == 0) {
          state.SkipWithError(gateway ? "gateway request failed (or ab is missing)" : "php -S request failed");
          return;
        }
        (gateway ? gatewayMs : phpMs).push_back(ms);
        (gateway ? gatewayRps : phpRps).push_back(rps);
      }
    }
  }
  state.counters["gateway_ms_1"] = Median(gatewayMs);
  state.counters["php_S_ms_1"] = Median(phpMs);
  state.counters["gateway_rps_8"] = Median(gatewayRps);
  state.counters["php_S_rps_8"] = Median(phpRps);
  state.counters["server_us_1"] = Median(serverUsOne);
  state.counters["server_us_8"] = Median(serverUs);
}

void BM_SideBySide_HelloScript(benchmark::State& state) { SideBySide(state, "/hello.php", 2000, 8000); }
void BM_SideBySide_Includes150(benchmark::State& state) { SideBySide(state, "/includes.php", 1000, 8000); }
void BM_SideBySide_WikiPage(benchmark::State& state) { SideBySide(state, "/wiki.php", 300, 2000); }
BENCHMARK(BM_SideBySide_HelloScript)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide_Includes150)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide_WikiPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// A script that writes a file in the served folder and removes it again, as a database's journal comes and goes.
void BM_SideBySide_WritingScript(benchmark::State& state) { SideBySide(state, "/writing.php", 100, 400); }
BENCHMARK(BM_SideBySide_WritingScript)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// DokuWiki's syntax page, when the package is installed.
void BM_SideBySide_DokuWiki(benchmark::State& state) {
  SideBySide(state, "/doku.php?id=wiki:syntax", 100, 800, gWikiPages, "DokuWiki");
}
BENCHMARK(BM_SideBySide_DokuWiki)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
  WriteIncludesPage(docDir.path());
  WriteWikiPage(docDir.path());
  WriteFile(docDir.path() + "/writing.php", "<?php $journal = __DIR__ . '/journal-' . getmypid();\n"
                                            "file_put_contents($journal, 'x'); unlink($journal); echo 'Hello, world';\n");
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
  gPages = {gGatewayPort, gPhpPort, &server};

  std::unique_ptr<TBenchServerThread> wikiServer;
  QProcess wikiPhp;
  if (QFile::exists(DokuWikiDir + "/doku.php")) {
    wikiServer = std::make_unique<TBenchServerThread>(DokuWikiDir, gatewaySetup(true));
    gWikiGatewayPort = wikiServer->Port();
    gWikiPhpPort = StartPhpDevServer(wikiPhp, DokuWikiDir);
    gWikiPages = {gWikiGatewayPort, gWikiPhpPort, wikiServer.get()};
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
