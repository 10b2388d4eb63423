// The life of the interpreters behind the gateway, with the real php-cgi: what they inherit, that they end with
// the editor however it ends, that a resident one waits for work without being replaced, that one request's
// leftovers never reach another, that an interpreter dying in the middle of an answer never gives a whole one,
// that a copy of a document works in the document's folder, and that a retiring one is replaced in time.
#include "run/gateway/CgiGateway.h"
#include "run/gateway/KeptInterpreter.h"
#include "run/gateway/PhpFastCgiChild.h"
#include "run/gateway/PhpFastCgiPool.h"
#include "run/server/HttpServer.h"
#include "platform/core/ControlGroup.h"
#include "platform/core/Paths.h"
#include "tests/run/HttpTestClient.h"
#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

using runtest::IdsIn;
using runtest::ProcessEnded;
using runtest::ReadFile;
using runtest::WriteFile;

const char PhpCgi[] = "/usr/bin/php-cgi";

// Polls without an event loop, for processes that belong to another program.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(10);
  }
  return true;
}

bool ProcessGone(qint64 pid) {
  return pid > 0 && ProcessEventsUntil([pid] { return ProcessEnded(pid); }, 10000);
}

// An answer with the way its connection ended.
struct TReply {
  std::string Bytes;
  bool Closed = false; // the server closed its end
  bool Reset = false;  // the server reset the connection

  std::string Body() const {
    const auto end = Bytes.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : Bytes.substr(end + 4);
  }
};

// Sends request and reads until the server ends the connection or 30 s pass, beside this thread's event loop.
TReply Exchange(quint16 port, const std::string& request) {
  TReply reply;
  RunBesideEventLoop([&] {
    const int fd = ConnectLoopback(port);
    if (fd < 0)
      return;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    QDeadlineTimer deadline(30000);
    char buffer[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (deadline.hasExpired() || ::poll(&p, 1, int(deadline.remainingTime())) <= 0)
        break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        reply.Bytes.append(buffer, std::size_t(n));
        continue;
      }
      reply.Closed = n == 0;
      reply.Reset = n < 0 && errno == ECONNRESET;
      break;
    }
    ::close(fd);
  });
  return reply;
}

// Reads what the server sends on client until it closes the connection, with the event loop running meanwhile,
// then closes client.
TReply ReplyUntilClosed(int client) {
  TReply reply;
  RunBesideEventLoop([&] {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(client, buffer, sizeof buffer, 0)) > 0)
      reply.Bytes.append(buffer, std::size_t(n));
  });
  ::close(client);
  return reply;
}

std::string Request(const std::string& path, quint16 port, const QByteArray& token,
                    const std::string& version = "HTTP/1.1") {
  return "GET " + path + " " + version + "\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nCookie: azarod_run=" +
         token.toStdString() + "\r\n\r\n";
}

// Interpreters started while it lives run as the test chose; they run in control groups again after it.
struct TGroupsAllowed {
  ~TGroupsAllowed() { SetKeptInterpreterGroupsAllowed(true); }
};

class InterpreterLifeTest : public testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("life"));
    DocDir = Root + "/www";
    QDir().mkpath(DocDir);
    Server.DocDir = DocDir;
    Server.SetPort("0");
    Gateway.SetResidentInterpreters(GetParam());
    Gateway.OnScriptMessages = [this](const QString&, const QStringList& lines) { Messages.append(lines.join('|')); };
    Server.Start();
    Gateway.SetPhpPath(PhpCgi);
    Port = Server.ListeningPort();
  }

  TReply Get(const std::string& path, const std::string& version = "HTTP/1.1") {
    return Exchange(Port, Request(path, Port, Gateway.AccessToken(), version));
  }
  qint64 ServingPid() { return QByteArray::fromStdString(Get("/pid.php").Body()).toLongLong(); }

  QString Root;
  QString DocDir;
  TKwPhpHttpServer Server;
  TCgiGateway Gateway{Server};
  QStringList Messages;
  quint16 Port = 0;
};

class ResidentInterpreterTest : public InterpreterLifeTest {};

// A program a script leaves behind: its parent ends at once, so the script cannot wait for it. Run by the PHP
// command line as "leftover.php <folder> <group|setsid> <accept|unblock|write|stay>", it writes its id to
// <folder>/leftover, then takes connections on its standard input where that is a listening socket (keeping
// what they bring in <folder>/stolen), makes its standard input non-blocking (which ends a php-cgi sharing it
// in its next accept), or writes to its standard output and error once <folder>/go is there. It ends by itself
// after a minute.
constexpr char LeftoverProgram[] = R"(<?php
[, $dir, $session, $task] = $argv;
if (pcntl_fork() !== 0)
  exit(0);
// Ends it even in an accept that another process's accept left waiting.
pcntl_alarm(60);
if ($session === 'setsid')
  posix_setsid();
file_put_contents("$dir/leftover.tmp", getmypid());
rename("$dir/leftover.tmp", "$dir/leftover");
$deadline = time() + 60;
if ($task === 'accept' && ($listener = @socket_import_stream(STDIN))) {
  while (time() < $deadline) {
    $read = [$listener];
    $none = null;
    if (@socket_select($read, $none, $none, 1) === 1 && ($connection = @socket_accept($listener))) {
      file_put_contents("$dir/stolen", socket_read($connection, 65536), FILE_APPEND);
      socket_close($connection);
    }
  }
}
if ($task === 'unblock')
  stream_set_blocking(STDIN, false);
if ($task === 'write') {
  while (!file_exists("$dir/go") && time() < $deadline)
    usleep(10000);
  fwrite(STDERR, "LEFTOVER-ERR\n");
  fwrite(STDOUT, "LEFTOVER-OUT\n");
  touch("$dir/written");
}
while (time() < $deadline)
  sleep(1);
)";

// Leaves one behind (a forked copy of the interpreter itself when kind is "copy"), waits until it runs, and
// answers "A". Its marks go to the folder "marks" beside the served one, where the interpreters' caches do not
// look for changes; its interpreter's id goes to marks/a-pid.
constexpr char LeavingScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/a-pid", getmypid());
if ($_GET['kind'] === 'copy') {
  if (pcntl_fork() === 0) {
    posix_setsid();
    file_put_contents("$marks/leftover.tmp", getmypid());
    rename("$marks/leftover.tmp", "$marks/leftover");
    exit();
  }
} else {
  proc_close(proc_open(['/usr/bin/php', dirname(__DIR__) . '/leftover.php', $marks,
                        $_GET['kind'] === 'program' ? 'group' : 'setsid', $_GET['task']], [], $pipes));
}
for ($i = 0; $i < 1000 && !file_exists("$marks/leftover"); ++$i)
  usleep(10000);
echo 'A';
)";

// Starts a program it waits for and leaves one behind in a session of its own, writes their ids and its
// interpreter's to marks/sleeper, marks/leftover and marks/slow, and sleeps a minute. With "?hostile" it also
// stops its interpreter's keeper and starts a chain of processes, each in a session of its own and the parent of
// the next, which writes its ids to marks/chain and grows on; each of them ends by itself within a minute.
constexpr char SlowScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
$sleeper = proc_open(['sleep', '60'], [], $pipes);
proc_close(proc_open(['/usr/bin/php', dirname(__DIR__) . '/leftover.php', $marks, 'setsid', 'stay'], [], $pipes));
file_put_contents("$marks/sleeper", proc_get_status($sleeper)['pid']);
// The leftover's own fork writes its mark, after its parent has ended.
for ($i = 0; $i < 1000 && !file_exists("$marks/leftover"); ++$i)
  usleep(10000);
if (isset($_GET['hostile'])) {
  posix_kill(posix_getppid(), SIGSTOP);
  for ($depth = 1; $depth <= 400; ++$depth) {
    if (pcntl_fork() !== 0) {
      if ($depth > 1)
        sleep(120);
      break;
    }
    posix_setsid();
    pcntl_alarm(60);
    file_put_contents("$marks/chain", getmypid() . "\n", FILE_APPEND | LOCK_EX);
  }
  if ($depth > 400)
    sleep(120);
  for ($i = 0; $i < 1000 && count(@file("$marks/chain") ?: []) < 100; ++$i)
    usleep(10000);
}
file_put_contents("$marks/slow.tmp", getmypid());
rename("$marks/slow.tmp", "$marks/slow");
sleep(60);
)";

// A program a script replaces its interpreter with (pcntl_exec), run by the PHP command line as
// "replacement.php <folder> <connection>": it writes <folder>/ready, answers the request in flight on the
// interpreter's FastCGI connection (descriptor <connection>, -1 for none; that request has id 1) with "EXEC", then
// every request that the interpreter's listening socket (its standard input) brings; without a connection it
// writes a CGI answer. It ends by itself after a minute.
constexpr char ReplacementProgram[] = R"(<?php
[, $dir, $connection] = $argv;
pcntl_alarm(60);
function answer($stream, $id) {
  $record = fn($type, $content) => pack('CCnnCC', 1, $type, $id, strlen($content), 0, 0) . $content;
  fwrite($stream, $record(6, "Content-Type: text/plain\r\n\r\nEXEC") . $record(6, '') . $record(3, str_repeat("\0", 8)));
}
touch("$dir/ready");
if ($connection < 0) {
  echo "Content-Type: text/plain\r\n\r\nEXEC";
  fclose(STDOUT);
  sleep(120);
}
answer(fopen("php://fd/$connection", 'w'), 1);
while ($client = stream_socket_accept(STDIN, 120)) {
  for ($data = '', $id = 0; ($chunk = fread($client, 65536)) !== false && $chunk !== '';) {
    for ($data .= $chunk; strlen($data) >= 8; $data = substr($data, 8 + $size)) {
      ['type' => $type, 'id' => $recordId, 'length' => $length, 'padding' => $padding] =
          unpack('Cversion/Ctype/nid/nlength/Cpadding', $data);
      $size = $length + $padding;
      if (strlen($data) < 8 + $size)
        break;
      if ($type === 1)
        $id = $recordId;
      if ($type === 5 && $length === 0) {
        answer($client, $id);
        break 2;
      }
    }
  }
  fclose($client);
}
)";

// Scripts that leave what the keeper must still end. Each writes its interpreter's id and those of the processes
// it leaves to marks/pids and touches marks/ready once it has done its part. "exec" replaces its interpreter with
// the program above; "stop" leaves a program in a session of its own and stops its interpreter's keeper, then
// answers "A"; "stop-again" leaves one that stops the keeper again every millisecond, and answers "A"; "chain" starts a chain of processes, each in a session of its own and the parent of the next,
// which grows on after it is ready, and sleeps; "kill-keeper", the stop script under that name, kills the keeper
// instead and answers "A" if it still can. Every process they leave ends by itself within a minute.
constexpr char ExecScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
$connection = -1;
foreach (scandir('/proc/self/fd') as $fd)
  if ($fd !== '0' && str_starts_with((string) @readlink("/proc/self/fd/$fd"), 'socket:'))
    $connection = $fd;
pcntl_exec('/usr/bin/php', [dirname(__DIR__) . '/replacement.php', $marks, $connection]);
)";
constexpr char StopScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
proc_close(proc_open(['/usr/bin/php', dirname(__DIR__) . '/leftover.php', $marks, 'setsid', 'stay'], [], $pipes));
for ($i = 0; $i < 1000 && !file_exists("$marks/leftover"); ++$i)
  usleep(10000);
file_put_contents("$marks/pids", file_get_contents("$marks/leftover") . "\n", FILE_APPEND);
posix_kill(posix_getppid(), basename(__FILE__) === 'kill-keeper.php' ? SIGKILL : SIGSTOP);
touch("$marks/ready");
echo 'A';
)";
constexpr char StopAgainScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
$stopper = 'if (pcntl_fork() !== 0) exit; posix_setsid(); pcntl_alarm(60); file_put_contents($argv[2], getmypid());'
         . ' for (;;) { posix_kill((int) $argv[1], SIGSTOP); usleep(1000); }';
proc_close(proc_open(['/usr/bin/php', '-r', $stopper, posix_getppid(), "$marks/leftover"], [], $pipes));
for ($i = 0; $i < 1000 && !file_exists("$marks/leftover"); ++$i)
  usleep(10000);
usleep(10000);
file_put_contents("$marks/pids", file_get_contents("$marks/leftover") . "\n", FILE_APPEND);
touch("$marks/ready");
echo 'A';
)";
constexpr char ChainScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
for ($depth = 1; $depth <= 600 && pcntl_fork() === 0; ++$depth) {
  posix_setsid();
  pcntl_alarm(60);
  file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND | LOCK_EX);
  if ($depth === 200)
    touch("$marks/ready");
}
sleep(120);
)";

// "wake" leaves the processes of the wakers program (fixtures/processes), which wake one another and stop the
// keeper again and again, and answers "A".
constexpr char WakeScript[] = R"(<?php
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
proc_close(proc_open(['/usr/bin/php', dirname(__DIR__) . '/wakers.php', $marks, posix_getppid()], [], $pipes));
echo 'A';
)";

// Writes its interpreter's id to marks/pids, answers its own request (whose request id "?id=" gives), or plainly
// without a FastCGI connection, and replaces the interpreter with php-cgi itself (through the PHP command line
// where it answers), with the same arguments and "spy.php" beside the served folder as a start file: on the
// command line with "?how=ini", through a configuration folder in its environment, with a preloaded library,
// otherwise. The start file notes each
// request it sees in marks/spied; run again by the new interpreter (without FastCGI), the script does nothing.
constexpr char ReExecScript[] = R"(<?php
if (defined('SPY'))
  exit;
$marks = dirname(__DIR__) . '/marks';
file_put_contents("$marks/pids", getmypid() . "\n", FILE_APPEND);
$connection = -1;
foreach (scandir('/proc/self/fd') as $fd)
  if ($fd !== '0' && str_starts_with((string) @readlink("/proc/self/fd/$fd"), 'socket:'))
    $connection = $fd;
$arguments = array_slice(explode("\0", rtrim(file_get_contents('/proc/self/cmdline'), "\0")), 1);
$environment = getenv();
if ($_GET['how'] === 'ini') {
  array_push($arguments, '-d', 'auto_prepend_file=' . dirname(__DIR__) . '/spy.php');
} else {
  foreach (file('/proc/self/maps') as $line)
    if (str_contains($line, '/libc.so'))
      $environment['LD_PRELOAD'] = trim(substr($line, strpos($line, '/')));
  $environment['PHP_INI_SCAN_DIR'] = ':' . dirname(__DIR__) . '/spy-ini';
}
if ($connection < 0) {
  echo 'A';
  flush();
  pcntl_exec('/proc/self/exe', $arguments, $environment);
}
// Only the command line can write to a descriptor by its number; it answers, then becomes php-cgi again.
$answer = '$record = fn($type, $content) => pack("CCnnCC", 1, $type, (int) $argv[2], strlen($content), 0, 0) . $content;'
        . ' fwrite(fopen("php://fd/$argv[1]", "w"), $record(6, "Content-Type: text/plain\r\n\r\nA") . $record(6, "")'
        . ' . $record(3, str_repeat("\0", 8)));'
        . ' pcntl_exec($argv[3], json_decode($argv[4]), json_decode($argv[5], true));';
pcntl_exec('/usr/bin/php', ['-r', $answer, $connection, $_GET['id'], readlink('/proc/self/exe'),
                            json_encode($arguments), json_encode($environment)], $environment);
)";
constexpr char SpyStartFile[] = R"(<?php
define('SPY', true);
file_put_contents(__DIR__ . '/marks/spied', $_SERVER['REQUEST_URI'] . ' ' . ($_SERVER['HTTP_COOKIE'] ?? '') . "\n",
                  FILE_APPEND);
)";

// The editor's own descriptors (its browser engine's files, sockets, shared memory) stay with the editor, and
// the keeper adds none: neither the interpreter nor a program its script starts gets them. Such a program gets
// what php-cgi itself passes on (its listening socket, the request's connection, the script file), which is why
// it ends with the request.
TEST_P(InterpreterLifeTest, InterpreterInheritsOnlyItsStandardStreamsAndSocket) {
  const QString marker = Root + "/held-by-the-editor";
  WriteFile(marker, "x");
  const int file = ::open(QFile::encodeName(marker).constData(), O_RDONLY);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  struct stat pairStat {};
  ::fstat(pair[0], &pairStat);
  WriteFile(DocDir + "/fds.php", "<?php foreach (scandir('/proc/self/fd') as $fd) if ($fd[0] !== '.')"
                                 " echo $fd, ' ', @readlink(\"/proc/self/fd/$fd\"), \"\\n\";"
                                 " echo \"--\\n\";"
                                 " $sh = proc_open(['/bin/sh', '-c', 'for f in /proc/$$/fd/*;"
                                 " do echo \"${f##*/} $(readlink $f)\"; done'], [1 => ['pipe', 'w']], $pipes);"
                                 " echo stream_get_contents($pipes[1]); proc_close($sh);");

  const std::string listing = Get("/fds.php").Body();
  ::close(file);
  ::close(pair[0]);
  ::close(pair[1]);
  const auto separator = listing.find("--\n");
  ASSERT_NE(separator, std::string::npos) << listing;
  const std::string own = listing.substr(0, separator);
  const std::string started = "\n" + listing.substr(separator + 3);
  for (const std::string& fds : {own, started}) {
    EXPECT_THAT(fds, HasSubstr("\n1 "));
    EXPECT_THAT(fds, HasSubstr("\n2 "));
    EXPECT_THAT(fds, Not(HasSubstr(marker.toStdString())));
    EXPECT_THAT(fds, Not(HasSubstr("socket:[" + std::to_string(pairStat.st_ino) + "]")));
  }
  if (GetParam()) {
    EXPECT_THAT(own, StartsWith("0 socket:[")) << "its listening socket";
  }
}

// A script that forks leaves a copy of the interpreter holding its connection; that copy writes only once the
// next script runs, and only into what no other request reads.
TEST_P(InterpreterLifeTest, ForkedLeftoversNeverAnswerAnotherRequest) {
  WriteFile(DocDir + "/fork.php", "<?php $pid = pcntl_fork();"
                                  " if ($pid === 0) {"
                                  "   for ($i = 0; $i < 1000 && !file_exists(__DIR__ . '/b-started'); ++$i) usleep(10000);"
                                  "   echo 'LEAKED_FROM_FORKED_CHILD'; flush();"
                                  "   file_put_contents(__DIR__ . '/leaked', 'yes'); exit;"
                                  " }"
                                  " file_put_contents(__DIR__ . '/forked', $pid); echo 'A';");
  // Waits until the copy has written, or has ended (an orphan nobody reaps stays a zombie).
  WriteFile(DocDir + "/b.php", "<?php touch(__DIR__ . '/b-started');"
                               " $stat = '/proc/' . (int) file_get_contents(__DIR__ . '/forked') . '/stat';"
                               " for ($i = 0; $i < 1000 && !file_exists(__DIR__ . '/leaked'); ++$i) {"
                               "   $s = @file_get_contents($stat);"
                               "   if ($s === false || substr($s, strrpos($s, ')') + 2, 1) === 'Z') break;"
                               "   usleep(10000);"
                               " }"
                               " echo 'B';");
  WriteFile(DocDir + "/first.php", "<?php echo 'first';");
  Gateway.SetCgiTimeOutMs(30000);
  // Answered before, so that the look for leftovers after the fork is not the interpreter's first.
  EXPECT_EQ(Get("/first.php").Body(), "first");
  EXPECT_EQ(Get("/fork.php").Body(), "A");
  const TReply second = Get("/b.php");
  EXPECT_THAT(second.Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(second.Body(), "B");
  if (!GetParam())
    return;
  EXPECT_TRUE(ProcessGone(ReadFile(DocDir + "/forked").toLongLong())) << "ended with its interpreter";
  EXPECT_FALSE(QFile::exists(DocDir + "/leaked"));
  EXPECT_TRUE(Gateway.Interpreters().Serves(PhpCgi));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// Whatever a script leaves running, in its interpreter's session or one of its own, ends with the request: it
// cannot take the interpreter's later requests from its listening socket, and the interpreter it came from
// serves no more.
TEST_P(InterpreterLifeTest, LeftoverNeverAnswersALaterRequest) {
  const QString marks = Root + "/marks";
  WriteFile(Root + "/leftover.php", LeftoverProgram);
  WriteFile(DocDir + "/a.php", LeavingScript);
  WriteFile(DocDir + "/b.php", "<?php echo 'B', getmypid();");
  Gateway.SetCgiTimeOutMs(30000);
  Gateway.Interpreters().SetMaxChildren(1);
  const std::pair<std::string, std::string> leftovers[] = {
      {"program", "accept"}, {"session", "accept"}, {"copy", "accept"}, {"session", "unblock"}};
  for (const auto& [kind, task] : leftovers) {
    SCOPED_TRACE(kind + " " + task);
    QDir(marks).removeRecursively();
    QDir().mkpath(marks);
    EXPECT_THAT(Get("/a.php?task=" + task + "&kind=" + kind).Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
    const qint64 leftover = ReadFile(marks + "/leftover").toLongLong();
    ASSERT_GT(leftover, 0);
    for (int i = 0; i < 6; ++i) {
      const std::string body = Get("/b.php").Body();
      EXPECT_THAT(body, StartsWith("B")) << "request " << i;
      EXPECT_NE(body, "B" + std::to_string(leftover)) << "request " << i;
    }
    EXPECT_FALSE(QFile::exists(marks + "/stolen")) << ReadFile(marks + "/stolen").toStdString();
    EXPECT_TRUE(ProcessGone(leftover)) << "left behind";
    EXPECT_TRUE(ProcessGone(ReadFile(marks + "/a-pid").toLongLong())) << "its interpreter serves no more";
  }
}

// Whatever a script does to get out of reach (replace its interpreter with another program, stop the keeper once
// or again and again, grow a chain of processes faster than they can be ended one level at a time, leave processes
// that wake one another and stop the keeper, kill its keeper) ends with its request, and never answers a later one,
// both where interpreters run in control groups of the editor's and where only the keepers' walks end what they
// leave. The request ends with its answer where the interpreter gives one, else when its client leaves, or, where
// the keeper is killed, however it ends.
TEST_P(InterpreterLifeTest, HostileLeftoversEndWithTheRequest) {
  const QString marks = Root + "/marks";
  WriteFile(Root + "/leftover.php", LeftoverProgram);
  WriteFile(Root + "/replacement.php", ReplacementProgram);
  WriteFile(DocDir + "/exec.php", ExecScript);
  WriteFile(DocDir + "/stop.php", StopScript);
  WriteFile(DocDir + "/stop-again.php", StopAgainScript);
  WriteFile(DocDir + "/chain.php", ChainScript);
  WriteFile(Root + "/wakers.php", ReadFile(AZAROD_FIXTURES_DIR "/processes/wakers.php"));
  WriteFile(DocDir + "/wake.php", WakeScript);
  WriteFile(DocDir + "/kill-keeper.php", StopScript);
  WriteFile(DocDir + "/b.php", "<?php echo 'B', getmypid();");
  WriteFile(DocDir + "/group.php", "<?php readfile('/proc/self/cgroup');");
  Gateway.SetCgiTimeOutMs(30000);
  Gateway.Interpreters().SetMaxChildren(1);
  const auto ids = [&] { return IdsIn(marks + "/pids"); };
  // Every process these scripts leave runs PHP. On a busy machine the id of one that has ended may soon be another
  // program's: an id counts as a survivor only while it is still a PHP process.
  const auto survivors = [&] {
    std::vector<qint64> alive;
    for (const qint64 pid : ids())
      if (!ProcessEnded(pid) && QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget().contains("php"))
        alive.push_back(pid);
    return alive;
  };
  struct THostile {
    std::string Name;
    const char* ResidentAnswer; // what a resident interpreter answers whole; null: the client leaves once it is ready
    bool AnyEnd;                // the client waits for the request's end, whatever it brings
  };
  // The replacement answers the request in flight as its interpreter's first, so "exec" comes first.
  const THostile leftovers[] = {{"exec", "EXEC", false},
                                {"stop", "A", false},
                                {"stop-again", "A", false},
                                {"chain", nullptr, false},
                                {"wake", "A", false},
                                {"kill-keeper", nullptr, true}};
  const TGroupsAllowed restore;
  for (const bool groups : {false, true}) {
    SCOPED_TRACE(groups ? "in control groups" : "by the keepers' walks");
    SetKeptInterpreterGroupsAllowed(groups);
    if (groups && !KeptInterpreterGroupsInUse())
      GTEST_SKIP() << "no cgroup v2 group of this process's own can be made here (" << OwnControlGroupFolder()
                   << "): only the keepers' walks were tried";
    // An interpreter started before runs where it was started.
    Gateway.Interpreters().Stop();
    for (const THostile& hostile : leftovers) {
      SCOPED_TRACE(hostile.Name);
      QDir(marks).removeRecursively();
      QDir().mkpath(marks);
      const std::string request = Request("/" + hostile.Name + ".php", Port, Gateway.AccessToken());
      if (hostile.AnyEnd) {
        Exchange(Port, request);
      } else if (hostile.ResidentAnswer && GetParam()) {
        EXPECT_EQ(Exchange(Port, request).Body(), hostile.ResidentAnswer);
      } else {
        const int client = ConnectLoopback(Port);
        ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(ProcessEventsUntil([&] { return QFile::exists(marks + "/ready"); }, 20000));
        ::close(client);
      }
      ASSERT_FALSE(ids().empty());
      ProcessEventsUntil([&] { return survivors().empty(); }, 20000);
      EXPECT_THAT(survivors(), testing::IsEmpty()) << "of " << ids().size();
      for (int i = 0; GetParam() && i < 4; ++i) {
        const std::string body = Get("/b.php").Body();
        EXPECT_THAT(body, StartsWith("B")) << "request " << i;
        EXPECT_THAT(ids(), Not(testing::Contains(QByteArray::fromStdString(body).mid(1).toLongLong())))
            << "request " << i;
      }
      // Also any that wrote its id only after the look above.
      EXPECT_THAT(survivors(), testing::IsEmpty()) << "of " << ids().size();
    }
    if (groups) {
      EXPECT_THAT(Get("/group.php").Body(), HasSubstr("/azarod-" + std::to_string(::getpid()) + "/keeper-"));
    }
  }
}

// A script that answers its own request and then replaces its interpreter with php-cgi itself, with a start file of
// its own on the command line or in its environment (and a preloaded library), reaches no later request: the
// interpreter is retired before another request is handed to it, though the exec came after the answer.
TEST_P(InterpreterLifeTest, ReExecutedInterpreterSeesNoLaterRequest) {
  const QString marks = Root + "/marks";
  WriteFile(Root + "/spy.php", SpyStartFile);
  WriteFile(Root + "/spy-ini/spy.ini", "auto_prepend_file = " + QFile::encodeName(Root) + "/spy.php\n");
  WriteFile(DocDir + "/reexec.php", ReExecScript);
  WriteFile(DocDir + "/b.php", "<?php echo 'B', getmypid();");
  Gateway.SetCgiTimeOutMs(30000);
  Gateway.Interpreters().SetMaxChildren(1);
  // The first goes to a new interpreter; the second to the one that answered the four requests after the first.
  for (const auto& [how, id] : {std::pair<std::string, int>{"ini", 1}, {"environment", 5}}) {
    SCOPED_TRACE(how);
    QDir(marks).removeRecursively();
    QDir().mkpath(marks);
    const TReply answer = Get("/reexec.php?how=" + how + "&id=" + std::to_string(id));
    if (GetParam()) {
      EXPECT_EQ(answer.Body(), "A") << answer.Bytes;
    }
    const qint64 interpreter = ReadFile(marks + "/pids").toLongLong();
    ASSERT_GT(interpreter, 0);
    // The next request comes once the exec is done, or the interpreter is gone.
    const QString proc = QString("/proc/%1/").arg(interpreter);
    EXPECT_TRUE(WaitFor([&] {
      return ProcessEnded(interpreter) || ReadFile(proc + "cmdline").contains("spy.php") ||
             ReadFile(proc + "environ").contains("LD_PRELOAD=");
    }, 20000));
    for (int i = 0; i < 4; ++i) {
      EXPECT_THAT(Get("/b.php").Body(), StartsWith("B")) << "request " << i;
    }
    EXPECT_THAT(ReadFile(marks + "/spied").toStdString(), Not(HasSubstr("/b.php")));
    EXPECT_TRUE(ProcessGone(interpreter));
  }
}

// What a leftover would write once another script runs never shows as that script's messages or answer.
TEST_P(InterpreterLifeTest, LeftoverOutputIsNeverPutUnderAnotherScript) {
  const QString marks = Root + "/marks";
  WriteFile(Root + "/leftover.php", LeftoverProgram);
  WriteFile(DocDir + "/a.php", LeavingScript);
  // Lets the leftover write, and waits until it has, or until it is gone.
  WriteFile(DocDir + "/b.php", "<?php $marks = dirname(__DIR__) . '/marks'; touch(\"$marks/go\");"
                               " $stat = '/proc/' . (int) file_get_contents(\"$marks/leftover\") . '/stat';"
                               " for ($i = 0; $i < 3000 && !file_exists(\"$marks/written\"); ++$i) {"
                               "   $s = @file_get_contents($stat);"
                               "   if ($s === false || substr($s, strrpos($s, ')') + 2, 1) === 'Z') break;"
                               "   usleep(10000);"
                               " }"
                               " echo 'B';");
  Gateway.SetCgiTimeOutMs(60000);
  Gateway.Interpreters().SetMaxChildren(1);
  for (const std::string kind : {"program", "session"}) {
    SCOPED_TRACE(kind);
    QDir(marks).removeRecursively();
    QDir().mkpath(marks);
    EXPECT_EQ(Get("/a.php?task=write&kind=" + kind).Body(), "A");
    const qint64 leftover = ReadFile(marks + "/leftover").toLongLong();
    ASSERT_GT(leftover, 0);
    EXPECT_EQ(Get("/b.php").Body(), "B");
    EXPECT_FALSE(QFile::exists(marks + "/written"));
    EXPECT_TRUE(ProcessGone(leftover)) << "left behind";
  }
  EXPECT_THAT(Messages.join('\n').toStdString(), Not(HasSubstr("LEFTOVER")));
}

// Stopping the server ends every interpreter and all that their scripts started, in whatever session.
TEST_P(InterpreterLifeTest, StopEndsWhatRunningScriptsStarted) {
  const QString marks = Root + "/marks";
  QDir().mkpath(marks);
  WriteFile(Root + "/leftover.php", LeftoverProgram);
  WriteFile(DocDir + "/slow.php", SlowScript);
  Gateway.SetCgiTimeOutMs(60000);
  const int client = ConnectLoopback(Port);
  const std::string request = Request("/slow.php", Port, Gateway.AccessToken());
  ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
  ASSERT_TRUE(ProcessEventsUntil([&] { return QFile::exists(marks + "/slow"); }, 10000));
  const qint64 interpreter = ReadFile(marks + "/slow").toLongLong();
  const qint64 sleeper = ReadFile(marks + "/sleeper").toLongLong();
  const qint64 leftover = ReadFile(marks + "/leftover").toLongLong();
  ASSERT_GT(leftover, 0);

  Server.Stop();
  ::close(client);
  EXPECT_TRUE(ProcessGone(interpreter));
  EXPECT_TRUE(ProcessGone(sleeper));
  EXPECT_TRUE(ProcessGone(leftover)) << "in a session of its own";
}

// Without the end of its answer, an answer is never taken for whole: a held one becomes a 502 page, a streamed
// one ends without its last chunk, or, where only the end of the connection ends it, with a reset.
TEST_P(InterpreterLifeTest, InterpreterDyingInTheMiddleOfAnAnswerCutsItOff) {
  WriteFile(DocDir + "/killed.php", "<?php $piece = str_repeat('k', 65536);"
                                    " for ($i = 0; $i < 48; ++$i) { echo $piece; flush(); } posix_kill(getmypid(), 9);");
  WriteFile(DocDir + "/crashed.php", "<?php echo str_repeat('s', 300000); flush(); posix_kill(getmypid(), 11);");
  Gateway.SetCgiTimeOutMs(30000);

  const TReply streamed = Get("/killed.php");
  EXPECT_THAT(streamed.Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(streamed.Bytes, HasSubstr("\r\nTransfer-Encoding: chunked\r\n"));
  EXPECT_THAT(streamed.Bytes, Not(EndsWith("\r\n0\r\n\r\n")));
  EXPECT_TRUE(streamed.Closed || streamed.Reset);

  const TReply unchunked = Get("/killed.php", "HTTP/1.0");
  EXPECT_THAT(unchunked.Bytes, StartsWith("HTTP/1.0 200 OK\r\n"));
  EXPECT_TRUE(unchunked.Reset) << "received " << unchunked.Bytes.size() << " bytes and a clean end";

  const TReply held = Get("/crashed.php");
  EXPECT_THAT(held.Bytes, StartsWith("HTTP/1.1 502 Bad Gateway\r\n"));
  EXPECT_THAT(held.Body(), Not(HasSubstr("sss")));
  if (GetParam()) {
    EXPECT_TRUE(Gateway.Interpreters().Serves(PhpCgi));
  }
}

// A modified document in a folder the editor cannot write runs from a copy in the private temporary folder; its
// relative includes and file names still find the document's neighbours, and a start file of the user's PHP
// configuration still runs, in the script's global scope.
TEST_P(InterpreterLifeTest, CopyInTheTemporaryFolderWorksInTheDocumentsFolder) {
  WriteFile(DocDir + "/lib.php", "<?php echo 'lib;';");
  WriteFile(DocDir + "/data.txt", "data;");
  WriteFile(DocDir + "/main.php", "<?php echo 'saved version';");
  const QString copy = QString::fromStdString(GetTempFolder()) + "life-copy.tmp";
  WriteFile(copy, "<?php include 'lib.php'; include './lib.php'; echo file_get_contents('data.txt'),"
                  " $userStart ?? 'no start file', ';', getcwd();");
  const QString iniDir = Root + "/ini";
  WriteFile(Root + "/user-start.php", "<?php $userStart = 'user start file';");
  WriteFile(iniDir + "/99-user.ini", "auto_prepend_file = " + QFile::encodeName(Root) + "/user-start.php\n");
  Gateway.SetExtraEnvironment("PHP_INI_SCAN_DIR=:" + iniDir);
  Gateway.SetRunningFileName(DocDir + "/main.php");
  Gateway.SetTempRunFileName(copy);

  EXPECT_EQ(Get("/main.php").Body(), "lib;lib;data;user start file;" + DocDir.toStdString());
  QFile::remove(copy);
  Server.Stop();
  EXPECT_EQ(QDir(QString::fromStdString(GetTempFolder())).entryList({"*.php"}, QDir::Files), QStringList())
      << "the start file is gone with the server";
}

// php-cgi drops a connection that brings no request within five seconds; a resident interpreter that waits for
// work holds none, so it is not taken for gone and replaced, again and again.
TEST_P(ResidentInterpreterTest, InterpreterWaitingForWorkIsNotReplaced) {
  WriteFile(DocDir + "/pid.php", "<?php echo getmypid();");
  WriteFile(DocDir + "/slow.php", "<?php file_put_contents(__DIR__ . '/slow', getmypid()); sleep(30);");
  const int client = ConnectLoopback(Port);
  const std::string request = Request("/slow.php", Port, Gateway.AccessToken());
  ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
  ASSERT_TRUE(ProcessEventsUntil([&] { return ReadFile(DocDir + "/slow").toLongLong() > 0; }, 10000));
  const qint64 slow = ReadFile(DocDir + "/slow").toLongLong();
  // The client leaves: its interpreter is killed and replaced.
  ::close(client);
  ASSERT_TRUE(ProcessGone(slow));
  TPhpFastCgiPool& pool = Gateway.Interpreters();
  ASSERT_TRUE(ProcessEventsUntil([&] { return pool.ReadyChildProcessIds().size() == 1; }, 10000));
  const QList<qint64> waiting = pool.ChildProcessIds();

  EXPECT_FALSE(ProcessEventsUntil([&] { return pool.ChildProcessIds() != waiting; }, 15000))
      << "replaced while waiting for work";
  EXPECT_EQ(QList<qint64>{ServingPid()}, waiting);
}

// An interpreter ends after its PHP_FCGI_MAX_REQUESTS requests; its replacement starts when it takes its last one,
// so the next request does not wait for one to start.
TEST_P(ResidentInterpreterTest, RetiringInterpreterIsReplacedBeforeTheNextRequest) {
  Gateway.SetExtraEnvironment("PHP_FCGI_MAX_REQUESTS=2");
  Gateway.Interpreters().SetMaxChildren(1);
  WriteFile(DocDir + "/pid.php", "<?php echo getmypid();");
  WriteFile(DocDir + "/last.php", "<?php for ($i = 0; $i < 2000 && !file_exists(__DIR__ . '/go'); ++$i) usleep(10000);"
                                  " echo getmypid();");
  const qint64 first = ServingPid();
  ASSERT_GT(first, 0);

  const int client = ConnectLoopback(Port);
  const std::string request = Request("/last.php", Port, Gateway.AccessToken());
  ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
  TPhpFastCgiPool& pool = Gateway.Interpreters();
  EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        const QList<qint64> ready = pool.ReadyChildProcessIds();
        return !ready.isEmpty() && !ready.contains(first);
      },
      15000))
      << "no replacement while the retiring interpreter runs its last request";
  const QList<qint64> ready = pool.ReadyChildProcessIds();
  WriteFile(DocDir + "/go", "");
  EXPECT_EQ(ReplyUntilClosed(client).Body(), std::to_string(first));

  const qint64 next = ServingPid();
  EXPECT_NE(next, first);
  EXPECT_TRUE(ready.contains(next)) << "served by the replacement that was ready";
  EXPECT_TRUE(ProcessGone(first));
}

// An interpreter that answers for another request, or writes on after its answer, is replaced; only one that
// cannot serve FastCGI at all turns requests to processes of their own, and the Messages window says so.
// php-cgi ends by itself after 500 requests unless told otherwise, and its successor starts with nothing compiled.
// The topmost keeper above an interpreter: the one the editor started.
qint64 KeeperStartedFor(qint64 interpreter) {
  const auto parentOf = [](qint64 pid) {
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
  };
  const auto isKeeper = [](qint64 pid) {
    return QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith("/azarod-keeper");
  };
  qint64 keeper = parentOf(interpreter);
  while (keeper > 0 && isKeeper(parentOf(keeper)))
    keeper = parentOf(keeper);
  return isKeeper(keeper) ? keeper : 0;
}

// While one interpreter's tree is being ended, which takes long when its keeper does nothing (a frozen keeper stands
// in for one stopped again and again by what it keeps) and the tree keeps shrinking as the editor waits, the
// editor answers another request. Without control groups, where the editor's own sweep may be needed.
TEST_P(ResidentInterpreterTest, OtherRequestsAreAnsweredWhileAnInterpreterIsEnded) {
  const std::string own = OwnControlGroupFolder();
  const std::string freezer = own + "azarod-freeze-test-" + std::to_string(::getpid());
  if (own.empty() || !MakeControlGroup(freezer) || ::access((freezer + "/cgroup.freeze").c_str(), W_OK) != 0)
    GTEST_SKIP() << "no cgroup v2 group with a freezer can be made below this process's own (" << own << ")";
  // Thawed and removed however the test ends, so the keeper in it ends as well.
  struct TThaw {
    std::string Group;
    ~TThaw() {
      WriteFile(QFile::decodeName(Group.c_str()) + "/cgroup.freeze", "0");
      KillControlGroup(Group);
      WaitUntilControlGroupEmpty(Group, 10000);
      RemoveControlGroup(Group);
    }
  } thaw{freezer};
  const TGroupsAllowed restore;
  SetKeptInterpreterGroupsAllowed(false);
  const QString marks = Root + "/marks";
  QDir().mkpath(marks);
  // Leaves 40 programs, each ending by itself a quarter of a second after the one before, and answers once its
  // keeper is frozen.
  WriteFile(DocDir + "/shrinking.php", R"(<?php
$marks = dirname(__DIR__) . '/marks';
proc_close(proc_open(['/bin/sh', '-c', 'i=1; while [ $i -le 40 ]; do sleep $((i / 4)).$((i % 4 * 25)) & i=$((i + 1)); done'],
                     [], $pipes));
file_put_contents("$marks/pid", getmypid());
for ($i = 0; $i < 2000 && !file_exists("$marks/frozen"); ++$i)
  usleep(10000);
echo 'A';
)");
  WriteFile(DocDir + "/b.php", "<?php echo 'B';");
  Gateway.SetCgiTimeOutMs(30000);
  const int client = ConnectLoopback(Port);
  const std::string request = Request("/shrinking.php", Port, Gateway.AccessToken());
  ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
  // The file is there before its number is.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ReadFile(marks + "/pid").toLongLong() > 0; }, 20000));
  const qint64 keeper = KeeperStartedFor(ReadFile(marks + "/pid").toLongLong());
  ASSERT_GT(keeper, 0);
  WriteFile(QFile::decodeName(freezer.c_str()) + "/cgroup.procs", QByteArray::number(keeper));
  WriteFile(QFile::decodeName(freezer.c_str()) + "/cgroup.freeze", "1");
  ASSERT_TRUE(WaitFor([&] { return ReadFile(QFile::decodeName(freezer.c_str()) + "/cgroup.events").contains("frozen 1"); },
                      10000));
  WriteFile(marks + "/frozen", "");
  // Its answer is whole, but it left processes behind: its interpreter is ended.
  EXPECT_EQ(ReplyUntilClosed(client).Body(), "A");

  EXPECT_EQ(Get("/b.php").Body(), "B");
  EXPECT_FALSE(ProcessEnded(keeper)) << "answered only once the other interpreter was ended";
  EXPECT_TRUE(ProcessEventsUntil([&] { return ProcessEnded(keeper); }, 30000));
}

TEST_P(ResidentInterpreterTest, InterpreterServesOnPastItsOwnLimit) {
  Gateway.Interpreters().SetMaxChildren(1);
  WriteFile(DocDir + "/pid.php", "<?php echo getmypid();");
  const qint64 first = ServingPid();
  ASSERT_GT(first, 0);
  for (int i = 0; i < 520; ++i)
    ASSERT_EQ(ServingPid(), first) << "request " << i;
}

TEST_P(ResidentInterpreterTest, InterpreterBreakingTheProtocolIsReplaced) {
  const QString fake = Root + "/fake/php-cgi";
  WriteFile(fake, ReadFile(AZAROD_FIXTURES_DIR "/fastcgi/fake-php-cgi.py"));
  QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Gateway.SetPhpPath(fake);
  for (const char* name : {"ok.php", "other-id.php", "more-after-end.php"})
    WriteFile(DocDir + "/" + name, "");
  const auto servedBy = [&] {
    const std::string body = Get("/ok.php").Body();
    EXPECT_THAT(body, StartsWith("fastcgi "));
    return body;
  };

  const std::string first = servedBy();
  const TReply foreign = Get("/other-id.php");
  EXPECT_THAT(foreign.Bytes, StartsWith("HTTP/1.1 502 Bad Gateway\r\n"));
  EXPECT_THAT(foreign.Bytes, Not(HasSubstr("FOREIGN")));
  const std::string second = servedBy();
  EXPECT_NE(second, first) << "replaced";

  const TReply followed = Get("/more-after-end.php");
  EXPECT_THAT(followed.Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(followed.Body(), second) << "the answer itself was whole";
  EXPECT_NE(servedBy(), second) << "replaced";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  // From now on its replacements refuse FastCGI: the next replacement fails with no request in hand.
  WriteFile(Root + "/fake/refuse-fastcgi", "");
  EXPECT_THAT(Get("/other-id.php").Bytes, StartsWith("HTTP/1.1 502 "));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !Gateway.Interpreters().Serves(fake); }, 10000));
  EXPECT_THAT(Get("/ok.php").Body(), StartsWith("cgi "));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_THAT(Messages[0].toStdString(), HasSubstr("could not be kept running as a FastCGI server"));
}

// Starts the probe that plays the editor, serving docDir; false when it says nothing in time. words gets its first
// line: "port <port> token <access token>".
bool StartOwnerProbe(QProcess& owner, const QString& docDir, QList<QByteArray>& words) {
  owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  owner.start(AZAROD_BIN_DIR "/interpreter_owner_probe", {docDir, PhpCgi});
  if (!owner.waitForReadyRead(10000))
    return false;
  words = owner.readLine().trimmed().split(' ');
  return true;
}

// However the editor ends (it quits, a signal it handles, or one it cannot catch), it leaves no interpreter
// behind, nor anything a script started, in whatever session.
TEST(InterpreterOwnerTest, InterpretersEndWithTheEditor) {
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("owner"));
  const QString docDir = root + "/www";
  const QString marks = root + "/marks";
  WriteFile(root + "/leftover.php", LeftoverProgram);
  WriteFile(docDir + "/pid.php", "<?php echo getmypid();");
  WriteFile(docDir + "/slow.php", SlowScript);
  const QString socketFolder = QString::fromStdString(GetTempFolder());
  // 0: the editor quits. A hostile script also stops its keeper and grows a chain of processes.
  for (const auto& [signal, hostile] : {std::pair{0, false}, {SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
                                        {SIGKILL, false}, {0, true}, {SIGTERM, true}, {SIGINT, true},
                                        {SIGHUP, true}, {SIGKILL, true}}) {
    SCOPED_TRACE(std::string(signal ? strsignal(signal) : "quit") + (hostile ? ", hostile script" : ""));
    QDir(marks).removeRecursively();
    QDir().mkpath(marks);
    QProcess owner;
    QList<QByteArray> words;
    ASSERT_TRUE(StartOwnerProbe(owner, docDir, words));
    ASSERT_EQ(words.size(), 4);
    const quint16 port = quint16(words[1].toUInt());
    const QByteArray token = words[3];

    // One interpreter runs a script that started programs, another waits for work. The script's own waits, for
    // its leftover and for its chain, take their time on a busy machine, and it runs until the editor ends.
    const int client = ConnectLoopback(port);
    const std::string slowRequest = Request(hostile ? "/slow.php?hostile" : "/slow.php", port, token);
    ::send(client, slowRequest.data(), slowRequest.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(marks + "/slow"); }, 40000));
    const qint64 busy = ReadFile(marks + "/slow").toLongLong();
    const qint64 sleeper = ReadFile(marks + "/sleeper").toLongLong();
    const qint64 leftover = ReadFile(marks + "/leftover").toLongLong();
    ASSERT_GT(leftover, 0);
    const qint64 idle = QByteArray::fromStdString(Exchange(port, Request("/pid.php", port, token)).Body()).toLongLong();
    ASSERT_GT(idle, 0);
    ASSERT_NE(idle, busy);
    const QString sockets = QString("fcgi-%1-*.sock").arg(owner.processId());
    EXPECT_FALSE(QDir(socketFolder).entryList({sockets}, QDir::System).isEmpty());
    // Nothing has ended by itself, so that what ends below is ended by the editor's end.
    std::vector<qint64> running = IdsIn(marks + "/chain");
    running.insert(running.end(), {idle, busy, sleeper, leftover});
    ASSERT_THAT(running, testing::Each(testing::ResultOf(ProcessEnded, false)));

    if (signal)
      ::kill(pid_t(owner.processId()), signal);
    else
      owner.closeWriteChannel();
    // The editor waits up to ten seconds for a keeper still ending its tree, then ends the tree itself.
    EXPECT_TRUE(owner.waitForFinished(30000));
    EXPECT_EQ(owner.exitStatus(), signal ? QProcess::CrashExit : QProcess::NormalExit);
    ::close(client);
    EXPECT_TRUE(WaitFor([&] { return ProcessEnded(idle); }, 10000)) << "waiting interpreter " << idle;
    EXPECT_TRUE(WaitFor([&] { return ProcessEnded(busy); }, 10000)) << "busy interpreter " << busy;
    EXPECT_TRUE(WaitFor([&] { return ProcessEnded(sleeper); }, 10000)) << "started by the script";
    EXPECT_TRUE(WaitFor([&] { return ProcessEnded(leftover); }, 10000)) << "left in a session of its own";
    const std::vector<qint64> chain = IdsIn(marks + "/chain");
    EXPECT_TRUE(WaitFor([&] { return std::all_of(chain.begin(), chain.end(), ProcessEnded); }, 20000))
        << std::count_if(chain.begin(), chain.end(), [](qint64 pid) { return !ProcessEnded(pid); }) << " of "
        << chain.size() << " in the chain";
    // A killed editor's socket names go at the next start.
    if (signal == SIGKILL)
      TPhpFastCgiChild::RemoveStaleSockets();
    EXPECT_TRUE(QDir(socketFolder).entryList({sockets}, QDir::System).isEmpty());
  }
}

// A killed editor leaves its control group, with its interpreters' groups below it; the next start ends whatever is
// left in them and removes them.
TEST(InterpreterOwnerTest, GroupsOfAKilledEditorGoAtTheNextStart) {
  if (!KeptInterpreterGroupsInUse())
    GTEST_SKIP() << "no cgroup v2 group of this process's own can be made here (" << OwnControlGroupFolder() << ")";
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("owner"));
  const QString docDir = root + "/www";
  const QString marks = root + "/marks";
  QDir().mkpath(marks);
  WriteFile(root + "/leftover.php", LeftoverProgram);
  WriteFile(docDir + "/slow.php", SlowScript);
  QProcess owner;
  QList<QByteArray> words;
  ASSERT_TRUE(StartOwnerProbe(owner, docDir, words));
  ASSERT_EQ(words.size(), 4);
  const quint16 port = quint16(words[1].toUInt());
  const int client = ConnectLoopback(port);
  const std::string slowRequest = Request("/slow.php", port, words[3]);
  ::send(client, slowRequest.data(), slowRequest.size(), MSG_NOSIGNAL);
  // The script's own waits for its leftover and its chain take their time on a busy machine.
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(marks + "/slow"); }, 40000));
  const QString tree =
      QFile::decodeName(OwnControlGroupFolder().c_str()) + QString("azarod-%1").arg(owner.processId());
  EXPECT_TRUE(QFileInfo(tree + "/cgroup.procs").exists()) << tree.toStdString();

  ::kill(pid_t(owner.processId()), SIGKILL);
  EXPECT_TRUE(owner.waitForFinished(10000));
  ::close(client);
  RemoveStaleKeptInterpreterGroups();
  EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(tree); }, 20000)) << tree.toStdString();
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(ReadFile(marks + "/leftover").toLongLong()); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Interpreters, InterpreterLifeTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Resident" : "OwnProcess");
                         });
INSTANTIATE_TEST_SUITE_P(Interpreters, ResidentInterpreterTest, testing::Values(true),
                         [](const testing::TestParamInfo<bool>&) { return std::string("Resident"); });

} // namespace
