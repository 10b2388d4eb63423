// The gateway behind the built-in server, with the real php-cgi, driven by curl and raw sockets.
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/gateway/PhpFastCgiPool.h"
#include "run/gateway/ScriptChangeWatch.h"
#include "platform/qt/FileNameBytes.h"
#include "tests/run/HttpTestClient.h"
#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QDeadlineTimer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <chrono>
#include <cstdio>
#include <thread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's environment, handed to posix_spawnp so that spawned programs such as curl find
// PATH and the rest as the tests have them.
extern char** environ;

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Lets googletest show QString values in failure messages as quoted text.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace {

using runtest::ProcessEnded;
using runtest::ReadFile;
using runtest::WriteFile;

// Fixture scripts that are copied into each run's document folder; the folder is fixed at build
// time.
const QString FixtureDir = QStringLiteral(AZAROD_FIXTURES_DIR "/cgi");

// Everything after the first blank line of an HTTP answer, or empty when the head never ends.
std::string Body(const std::string& reply) {
  const auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

// The head of an answer up to and including its blank line, for header checks and for comparing a
// HEAD answer with a GET's.
std::string Head(const std::string& reply) {
  return reply.substr(0, reply.find("\r\n\r\n") + 4);
}

// Runs a program with an argument list on the calling thread; its standard output is returned.
std::string RunProgramBlocking(const std::vector<std::string>& args) {
  // O_CLOEXEC keeps both ends out of the child. Only the duplicate of the write end on standard
  // output reaches it, since dup2 makes that copy without the flag.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // Standard error is thrown away so that curl's messages do not mix into the test output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp looks argv[0] up on PATH. A nonzero result leaves pid unset, and the read and the
  // wait below are then skipped.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string out;
  char buffer[65536];
  ssize_t n = 0;
  // Reads in 64 KiB pieces until end of file; a read error stops it as well.
  while (spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, std::size_t(n));
  ::close(pipeFds[0]);
  if (spawned == 0)
    ::waitpid(pid, nullptr, 0);
  return out;
}

// The child may still be on its way out (killed, not yet reaped) when the answer arrives.
bool ProcessGone(qint64 pid) {
  // An id of zero or less, as when the pid file was never written, counts as not gone.
  if (pid <= 0)
    return false;
  // Polls for up to 10 seconds, letting events run between checks so the gateway can reap the
  // child.
  QDeadlineTimer deadline(10000);
  while (!ProcessEnded(pid)) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// Walks a slash-separated path such as "files/up/size" through nested objects. A missing step
// gives an undefined value, and every step after it stays undefined.
QJsonValue ValueAt(const QJsonObject& object, const QString& path) {
  QJsonValue value = object;
  for (const QString& key : path.split('/'))
    value = value.toObject().value(key);
  return value;
}

// The value as text: numbers come back as their digits, and an absent or null value as an empty
// string.
QString At(const QJsonObject& object, const QString& path) {
  return ValueAt(object, path).toVariant().toString();
}

// Tells a missing key from one holding an empty string, which At cannot.
bool Has(const QJsonObject& object, const QString& path) {
  return !ValueAt(object, path).isUndefined();
}

// An answer taken apart: status, header lines by lower-case name, body.
struct TParsedReply {
  int Status = 0;
  // Keyed by lower-case name; a multimap keeps repeated headers such as several Set-Cookie lines.
  std::multimap<std::string, std::string> Headers;
  std::string Body;

  // The first header of that lower-case name, or "(none)" when there is none, so that two answers
  // that both lack it compare equal.
  std::string Header(const std::string& name) const {
    const auto found = Headers.find(name);
    return found == Headers.end() ? std::string("(none)") : found->second;
  }
  // The names of all cookies set, sorted, each followed by ";": "b=2" and "a=1" give "a;b;".
  // Values and order are left out, since session values differ from one server to the other.
  std::string CookieNames() const {
    std::vector<std::string> names;
    const auto [from, to] = Headers.equal_range("set-cookie");
    for (auto it = from; it != to; ++it)
      names.push_back(it->second.substr(0, it->second.find('=')));
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
      joined += name + ";";
    return joined;
  }
};

// Status stays 0 when the text is not an HTTP answer or its head never ends. Otherwise it is the
// number after the first space: "HTTP/1.1 302 Found" gives 302.
TParsedReply ParseReply(const std::string& reply) {
  TParsedReply parsed;
  const auto headEnd = reply.find("\r\n\r\n");
  if (reply.compare(0, 5, "HTTP/") != 0 || headEnd == std::string::npos)
    return parsed;
  parsed.Status = std::atoi(reply.c_str() + reply.find(' ') + 1);
  parsed.Body = reply.substr(headEnd + 4);
  // Header lines start after the status line and run up to the blank line.
  std::size_t at = reply.find("\r\n") + 2;
  while (at < headEnd) {
    const auto end = reply.find("\r\n", at);
    const std::string line = reply.substr(at, end - at);
    const auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Spaces after the colon are skipped, and the value keeps the rest of the line.
    parsed.Headers.emplace(name, line.substr(line.find_first_not_of(' ', colon + 1)));
    at = end + 2;
  }
  return parsed;
}

// `php -S` serving a folder on a free loopback port, as the yardstick for what PHP applications expect.
class TPhpDevServer {
public:
  // Up to five attempts are made. A free port is found by listening on port 0 and released at the
  // end of the block for php to take. Someone else may take it in between, hence the retries.
  explicit TPhpDevServer(const QString& docDir) {
    for (int attempt = 0; attempt < 5 && FPort == 0; ++attempt) {
      quint16 port = 0;
      {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
          continue;
        port = probe.serverPort();
      }
      // Output goes to the null device so that it never fills a pipe and stalls the server.
      FProcess.setStandardErrorFile(QProcess::nullDevice());
      FProcess.setStandardOutputFile(QProcess::nullDevice());
      FProcess.start("php", {"-S", QString("127.0.0.1:%1").arg(port), "-t", docDir});
      // Waits up to 10 seconds for php either to exit or to accept a connection; the state check
      // below tells the two apart.
      const bool up = ProcessEventsUntil([&] {
        if (FProcess.state() == QProcess::NotRunning)
          return true;
        const int fd = ConnectLoopback(port);
        if (fd < 0)
          return false;
        ::close(fd);
        return true;
      }, 10000);
      if (up && FProcess.state() == QProcess::Running)
        FPort = port;
      else
        FProcess.kill(), FProcess.waitForFinished(5000);
    }
  }
  // Kills php and waits up to 5 seconds for it to end.
  ~TPhpDevServer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  // Zero when no attempt brought the server up.
  quint16 Port() const { return FPort; }

private:
  QProcess FProcess;
  quint16 FPort = 0;
};

// What curl reported: status code, content type and body.
struct TCurlReply {
  int Status = 0;
  std::string ContentType;
  std::string Body;
};

// Every case runs over the resident FastCGI interpreters and over one php-cgi per request, which is what the
// gateway falls back to when an interpreter cannot serve FastCGI.
class CgiGatewayTest : public testing::TestWithParam<bool> {
protected:
  // Each test gets its own scratch folder holding dump.php and a stylesheet. Port "0" leaves the
  // server to take any free port. Script messages are kept as "file: line|line" for the tests that
  // check them.
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("cgi"));
    DocDir = Root + "/www";
    WriteFile(DocDir + "/dump.php", ReadFile(FixtureDir + "/dump.php"));
    WriteFile(DocDir + "/style.css", "p{}");
    Server.DocDir = DocDir;
    Server.DefaultDoc = "index.html";
    Server.SetPort("0");
    // true runs resident FastCGI interpreters; false runs one php-cgi per request.
    Gateway.SetResidentInterpreters(GetParam());
    Gateway.OnScriptMessages = [this](const QString& file, const QStringList& lines) {
      Messages.append(file + ": " + lines.join('|'));
    };
    Start();
  }

  // Also called after Server.Stop to begin a new run, so port and URL are read again from the
  // server.
  void Start() {
    Server.Start();
    Gateway.SetPhpPath("/usr/bin/php-cgi");
    Port = Server.ListeningPort();
    Url = "http://127.0.0.1:" + std::to_string(Port);
  }

  // A cookie carrying the current run's token, which changes with each start of the server.
  std::string TokenCookie() const { return "azarod_run=" + Gateway.AccessToken().toStdString(); }

  // curl with this run's cookie, unless the arguments give cookies of their own; "{URL}" is the server.
  TCurlReply Curl(std::vector<std::string> args) {
    // -w adds a last line "status content-type", such as "200 text/css", which is split off below;
    // the body loses only the newline before it.
    std::vector<std::string> command = {"curl", "-s", "-S", "--max-time", "15", "-w", "\n%{http_code} %{content_type}"};
    // A test that passes its own "-b" decides all cookies, so "-b" followed by an empty string
    // sends none.
    if (std::find(args.begin(), args.end(), "-b") == args.end())
      command.insert(command.end(), {"-b", TokenCookie()});
    // Only the first "{URL}" in each argument is replaced.
    for (std::string& arg : args) {
      const auto at = arg.find("{URL}");
      if (at != std::string::npos)
        arg.replace(at, 5, Url);
      command.push_back(arg);
    }
    std::string out;
    // curl blocks until the answer is complete, while the server producing that answer needs its
    // events handled; RunBesideEventLoop carries the call for that reason.
    RunBesideEventLoop([&] { out = RunProgramBlocking(command); });
    TCurlReply reply;
    // With no newline, curl gave no trailer, and the reply stays empty with status 0.
    const auto lastLine = out.rfind('\n');
    if (lastLine == std::string::npos)
      return reply;
    reply.Body = out.substr(0, lastLine);
    const std::string trailer = out.substr(lastLine + 1);
    reply.Status = std::atoi(trailer.c_str());
    reply.ContentType = trailer.substr(std::min(trailer.size(), trailer.find(' ') + 1));
    return reply;
  }

  // Expects a 200 from dump.php and returns its JSON. A body that is not JSON gives an empty
  // object, so every At on it is empty.
  QJsonObject Dump(const std::vector<std::string>& args) {
    const TCurlReply reply = Curl(args);
    EXPECT_EQ(reply.Status, 200) << reply.Body;
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.Body)).object();
  }

  // A raw request; "{HOST}" becomes the Host line and "{COOKIE}" the run's cookie line.
  TRawReply Raw(std::string request) {
    // Only the first occurrence of each mark is replaced.
    for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{HOST}", "Host: 127.0.0.1:" + std::to_string(Port) + "\r\n"},
                                     {"{COOKIE}", "Cookie: " + TokenCookie() + "\r\n"}}) {
      const auto at = request.find(mark);
      if (at != std::string::npos)
        request.replace(at, mark.size(), text);
    }
    return RawExchange(Port, request);
  }

  // A script that starts a sleeping program, notes its id in "child" and its own in "pid", and sleeps.
  void WriteSleeper(const QString& name) {
    // The sleeping child lets tests check that what a script started ends with it. Both ids are
    // read back from files in the document folder.
    WriteFile(DocDir + "/" + name, "<?php $sleeper = proc_open(['sleep', '30'], [], $pipes);"
                                   " file_put_contents(__DIR__ . '/child', proc_get_status($sleeper)['pid']);"
                                   " file_put_contents(__DIR__ . '/pid', getmypid()); sleep(30); echo 'late';");
  }
  // Zero while the file does not exist, since its empty contents read as no number.
  qint64 ScriptPid() const { return ReadFile(DocDir + "/pid").toLongLong(); }
  qint64 SleeperPid() const { return ReadFile(DocDir + "/child").toLongLong(); }

  QString Root;
  QString DocDir;
  // Declared before Gateway, which takes it when constructed, so the server exists first.
  TKwPhpHttpServer Server;
  TCgiGateway Gateway{Server};
  QStringList Messages;
  quint16 Port = 0;
  std::string Url;
};

TEST_P(CgiGatewayTest, RequestsReachTheScriptAsTheCgiStandardSays) {
  // The upload starts with a GIF signature and carries NUL bytes at both ends: 9 + 70000 + 4 =
  // 70013 bytes.
  const QString uploadPath = Root + "/upload.bin";
  const QByteArray upload = QByteArray("GIF89a\0\x01\x02", 9) + QByteArray(70000, 'u') + QByteArray("\0end", 4);
  WriteFile(uploadPath, upload);
  const std::string uploadMd5 = QCryptographicHash::hash(upload, QCryptographicHash::Md5).toHex().toStdString();
  // Set in the test process only, to show that its environment is not handed on to scripts.
  qputenv("AZAROD_LEAK_CHECK", "1");

  const struct {
    const char* Picture;
    std::vector<std::string> Args;
    std::function<void(const QJsonObject&)> Check;
  } cases[] = {
      {"GET with a query", {"{URL}/dump.php?x=1&y=a%20b"}, [&](const QJsonObject& d) {
         EXPECT_EQ(At(d, "server/QUERY_STRING"), "x=1&y=a%20b");
         EXPECT_EQ(At(d, "server/REQUEST_URI"), "/dump.php?x=1&y=a%20b");
         EXPECT_EQ(At(d, "server/SCRIPT_NAME"), "/dump.php");
         EXPECT_EQ(At(d, "server/SCRIPT_FILENAME"), DocDir + "/dump.php");
         EXPECT_EQ(At(d, "server/DOCUMENT_ROOT"), DocDir);
         EXPECT_EQ(At(d, "server/REQUEST_METHOD"), "GET");
         EXPECT_EQ(At(d, "server/SERVER_NAME"), "127.0.0.1");
         // SERVER_PORT is the port the server took, as read in Start.
         EXPECT_EQ(At(d, "server/SERVER_PORT"), QString::number(Port));
         EXPECT_EQ(At(d, "server/HTTP_HOST"), QString("127.0.0.1:%1").arg(Port));
         EXPECT_EQ(At(d, "server/SERVER_PROTOCOL"), "HTTP/1.1");
         EXPECT_EQ(At(d, "server/REMOTE_ADDR"), "127.0.0.1");
         EXPECT_EQ(At(d, "server/GATEWAY_INTERFACE"), "CGI/1.1");
         EXPECT_EQ(At(d, "get/x"), "1");
         EXPECT_EQ(At(d, "get/y"), "a b");
         // The script's PATH is the gateway's fixed default, not the test process's own.
         EXPECT_EQ(At(d, "env/PATH"), "/usr/local/bin:/usr/bin:/bin");
         EXPECT_EQ(At(d, "cwd"), DocDir);
         // With nothing after the script's name there is no PATH_INFO, yet PATH_TRANSLATED still
         // names the script's file.
         EXPECT_FALSE(Has(d, "server/PATH_INFO"));
         EXPECT_EQ(At(d, "server/PATH_TRANSLATED"), DocDir + "/dump.php");
         // The environment holds neither query fields nor the test's own variables such as HOME,
         // and the run's cookie is not passed on as HTTP_COOKIE.
         for (const char* absent : {"env/x", "env/AZAROD_LEAK_CHECK", "env/HOME", "env/XDG_CONFIG_HOME", "server/HTTP_COOKIE"})
           EXPECT_FALSE(Has(d, absent)) << absent;
       }},
      {"POST form", {"-d", "a=1&b=two", "{URL}/dump.php"}, [](const QJsonObject& d) {
         EXPECT_EQ(At(d, "post/a"), "1");
         EXPECT_EQ(At(d, "post/b"), "two");
         EXPECT_EQ(At(d, "server/CONTENT_TYPE"), "application/x-www-form-urlencoded");
         // "a=1&b=two" is 9 bytes.
         EXPECT_EQ(At(d, "server/CONTENT_LENGTH"), "9");
         EXPECT_FALSE(Has(d, "get/a"));
         // A POST without a query has no QUERY_STRING at all.
         EXPECT_FALSE(Has(d, "server/QUERY_STRING"));
       }},
      {"POST to x.php?id=3", {"-d", "a=1", "{URL}/dump.php?id=3"}, [](const QJsonObject& d) {
         EXPECT_EQ(At(d, "get/id"), "3");
         EXPECT_EQ(At(d, "post/a"), "1");
         EXPECT_EQ(At(d, "server/REQUEST_URI"), "/dump.php?id=3");
       }},
      {"multipart upload", {"-F", "up=@" + uploadPath.toStdString() + ";filename=pic.gif", "-F", "note=hi", "{URL}/dump.php"},
       [&](const QJsonObject& d) {
         // The file name given in the form is kept, and size and MD5 show that all 70013 bytes
         // arrived unchanged.
         EXPECT_EQ(At(d, "files/up/name"), "pic.gif");
         EXPECT_EQ(At(d, "files/up/size").toInt(), upload.size());
         EXPECT_EQ(At(d, "files/up/md5").toStdString(), uploadMd5);
         EXPECT_EQ(At(d, "post/note"), "hi");
         EXPECT_THAT(At(d, "server/CONTENT_TYPE").toStdString(), StartsWith("multipart/form-data; boundary="));
       }},
      {"binary body with NUL bytes", {"--data-binary", "@" + uploadPath.toStdString(), "-H", "Content-Type: application/octet-stream", "{URL}/dump.php"},
       [&](const QJsonObject& d) {
         // The script returns the body as base64, so the NUL bytes can be compared exactly.
         EXPECT_EQ(QByteArray::fromBase64(At(d, "input").toLatin1()), upload);
         EXPECT_EQ(At(d, "server/CONTENT_LENGTH"), QString::number(upload.size()));
       }},
      {"POST with an empty body", {"-X", "POST", "{URL}/dump.php"}, [](const QJsonObject& d) {
         EXPECT_EQ(At(d, "server/REQUEST_METHOD"), "POST");
         EXPECT_EQ(At(d, "server/CONTENT_LENGTH"), "0");
         EXPECT_EQ(At(d, "input"), "");
       }},
      {"cookies without the run's", {"-b", "a=b; " + TokenCookie() + "; c=d", "{URL}/dump.php"}, [](const QJsonObject& d) {
         // The run's cookie is cut from the middle, leaving the other two joined by "; ".
         EXPECT_EQ(At(d, "server/HTTP_COOKIE"), "a=b; c=d");
         EXPECT_EQ(At(d, "cookie/a"), "b");
         EXPECT_FALSE(Has(d, "cookie/azarod_run"));
       }},
      {"query fields never become variables", {"{URL}/dump.php?PHPRC=/tmp/x&LD_PRELOAD=/tmp/y.so&SERVER_NAME=z"},
       [](const QJsonObject& d) {
         // Fields named like interpreter settings or loader variables stay in $_GET only, and
         // SERVER_NAME in the query does not replace the gateway's value.
         EXPECT_EQ(At(d, "get/PHPRC"), "/tmp/x");
         EXPECT_FALSE(Has(d, "env/PHPRC"));
         EXPECT_FALSE(Has(d, "env/LD_PRELOAD"));
         EXPECT_EQ(At(d, "server/SERVER_NAME"), "127.0.0.1");
       }},
      {"headers as HTTP_ variables, Proxy left out",
       {"-A", "agent/1", "-e", "http://127.0.0.1/from", "-H", "X-Custom-Thing: v", "-H", "Proxy: http://evil:1", "{URL}/dump.php"},
       [](const QJsonObject& d) {
         EXPECT_EQ(At(d, "server/HTTP_USER_AGENT"), "agent/1");
         EXPECT_EQ(At(d, "server/HTTP_REFERER"), "http://127.0.0.1/from");
         EXPECT_EQ(At(d, "server/HTTP_X_CUSTOM_THING"), "v");
         // A Proxy header never becomes HTTP_PROXY, a name that programs may read as their proxy
         // setting.
         EXPECT_FALSE(Has(d, "server/HTTP_PROXY"));
       }},
      {"escaped extension is still a script", {"{URL}/dump%2Ephp"}, [](const QJsonObject& d) {
         // "%2E" is decoded to find the script, while REQUEST_URI keeps the request as it was
         // sent.
         EXPECT_EQ(At(d, "server/SCRIPT_NAME"), "/dump.php");
         EXPECT_EQ(At(d, "server/REQUEST_URI"), "/dump%2Ephp");
       }},
      {"path info after the script", {"--path-as-is", "{URL}/sub/../dump.php/a%20b/./c?x=1"}, [&](const QJsonObject& d) {
         // --path-as-is makes curl send ".." and "." unchanged. The server resolves
         // "/sub/../dump.php" to the script and takes "/a%20b/./c" as path info, decoding it and
         // dropping "." to give "/a b/c". PATH_TRANSLATED is that path below the document folder.
         EXPECT_EQ(At(d, "server/SCRIPT_NAME"), "/dump.php");
         EXPECT_EQ(At(d, "server/SCRIPT_FILENAME"), DocDir + "/dump.php");
         EXPECT_EQ(At(d, "server/PATH_INFO"), "/a b/c");
         EXPECT_EQ(At(d, "server/PATH_TRANSLATED"), DocDir + "/a b/c");
         EXPECT_EQ(At(d, "server/REQUEST_URI"), "/sub/../dump.php/a%20b/./c?x=1");
       }},
      {"chunked POST body", {"-H", "Transfer-Encoding: chunked", "-d", "a=1&b=chunked", "{URL}/dump.php"},
       [](const QJsonObject& d) {
         // curl sends "a=1&b=chunked" in chunks. The script sees one body of 13 bytes with a
         // CONTENT_LENGTH, and no Transfer-Encoding header.
         EXPECT_EQ(At(d, "post/a"), "1");
         EXPECT_EQ(At(d, "post/b"), "chunked");
         EXPECT_EQ(At(d, "server/CONTENT_LENGTH"), "13");
         EXPECT_FALSE(Has(d, "server/HTTP_TRANSFER_ENCODING"));
       }},
  };
  // All cases share one server and one interpreter setting, run one after the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    c.Check(Dump(c.Args));
  }
  // Removed again so that later tests start without it.
  qunsetenv("AZAROD_LEAK_CHECK");
  // A client is released once the server has seen it close, which may be just after the answer arrived.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, 10000)) << Server.ClientCount();
}

TEST_P(CgiGatewayTest, CookieHeaderInAnyCaseReachesTheScript) {
  // An HTTP/1.0 request whose Cookie header name is all lower case; the run's token is still found
  // and stripped.
  const TRawReply reply = Raw("GET /dump.php HTTP/1.0\r\n{HOST}cookie: a=b; " + TokenCookie() + "\r\n\r\n");
  const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(Body(reply.Bytes))).object();
  EXPECT_THAT(reply.Bytes, StartsWith("HTTP/1.0 200 OK\r\n"));
  EXPECT_EQ(At(dump, "server/HTTP_COOKIE"), "a=b");
}

TEST_P(CgiGatewayTest, ExtraEnvironmentCannotOverrideTheCgiVariables) {
  // Only MY_SETTING reaches the script: SERVER_NAME stays the gateway's, and a name with an empty
  // value is left out.
  Gateway.SetExtraEnvironment("SERVER_NAME=foo\nMY_SETTING=on\nEMPTY=");
  const QJsonObject dump = Dump({"{URL}/dump.php"});
  EXPECT_EQ(At(dump, "server/SERVER_NAME"), "127.0.0.1");
  EXPECT_EQ(At(dump, "env/MY_SETTING"), "on");
  EXPECT_FALSE(Has(dump, "env/EMPTY"));
}

TEST_P(CgiGatewayTest, ModifiedDocumentRunsFromItsCopyUnderItsOwnName) {
  // page.php on disk holds the saved text while the copies hold dump.php, so the answer shows
  // which of them ran.
  WriteFile(DocDir + "/page.php", "<?php echo 'saved version';");
  Gateway.SetRunningFileName(DocDir + "/page.php");
  const struct {
    const char* Picture;
    QString Copy;
  } cases[] = {
      {"copy beside the document", DocDir + "/phpAB12CD.tmp"},
      {"copy in the private temporary folder", Root + "/private/phpEF34GH.tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    WriteFile(c.Copy, ReadFile(FixtureDir + "/dump.php"));
    // SCRIPT_FILENAME names the copy, while SCRIPT_NAME and REQUEST_URI keep the document's own
    // name.
    Gateway.SetTempRunFileName(c.Copy);
    const QJsonObject dump = Dump({"{URL}/page.php?v=2"});
    EXPECT_EQ(At(dump, "server/SCRIPT_FILENAME"), c.Copy);
    EXPECT_EQ(At(dump, "server/SCRIPT_NAME"), "/page.php");
    EXPECT_EQ(At(dump, "server/REQUEST_URI"), "/page.php?v=2");
  }
  // With no copy set, the saved file runs again.
  Gateway.SetTempRunFileName("");
  EXPECT_EQ(Curl({"{URL}/page.php"}).Body, "saved version");
}

// A document folder named in another encoding than UTF-8: its bytes reach the interpreter as they are, whether the
// document runs itself or from a copy elsewhere, which is taken back to the document's folder.
TEST_P(CgiGatewayTest, NamesThatAreNotUtf8ReachTheInterpreterUnchanged) {
  // Folder and file names hold bytes that are not valid UTF-8, so every check compares them as
  // hex.
  const QByteArray site = QFile::encodeName(Root) + "/site\xff";
  const QByteArray folder = site + "/d\xfe";
  const QByteArray script = folder + "/s\xfd.php";
  // mkdir and open take the bytes directly, with no conversion through QString.
  ASSERT_EQ(::mkdir(site.constData(), 0700), 0);
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  // json_encode refuses text that is not valid UTF-8, so the script hex-encodes every value.
  // "line" is the interpreter's own NUL-separated command line.
  const QByteArray reporter =
      "<?php echo json_encode(['file' => bin2hex($_SERVER['SCRIPT_FILENAME']),"
      " 'root' => bin2hex($_SERVER['DOCUMENT_ROOT']), 'name' => bin2hex($_SERVER['SCRIPT_NAME']),"
      " 'cwd' => bin2hex(getcwd()), 'line' => bin2hex(file_get_contents('/proc/self/cmdline'))]);";
  {
    const int fd = ::open(script.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, reporter.constData(), size_t(reporter.size())), reporter.size());
    ::close(fd);
  }
  // DecodeFileName turns the bytes into a QString from which the gateway must get the very same
  // bytes back.
  Server.DocDir = DecodeFileName(site);
  Gateway.SetRunningFileName(DecodeFileName(script));
  const QString copy = Root + "/private/phpEF34GH.tmp";
  WriteFile(copy, reporter);
  const struct {
    const char* Picture;
    QString TempRunFileName;
    QByteArray FileRun;
  } cases[] = {
      {"the document itself", "", script},
      {"its copy in the private temporary folder", copy, QFile::encodeName(copy)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    Gateway.SetTempRunFileName(c.TempRunFileName);
    // The escapes in the URL are the single bytes of the folder's and the file's names.
    const QJsonObject dump = Dump({"{URL}/d%FE/s%FD.php"});
    EXPECT_EQ(At(dump, "file"), c.FileRun.toHex());
    EXPECT_EQ(At(dump, "root"), site.toHex());
    EXPECT_EQ(At(dump, "name"), QByteArray("/d\xfe/s\xfd.php").toHex());
    // The working folder is the document's folder even when the copy runs.
    EXPECT_EQ(At(dump, "cwd"), folder.toHex());
    if (!c.TempRunFileName.isEmpty()) {
      // The folder goes on the interpreter's command line, to be entered before the copy runs.
      EXPECT_THAT(QByteArray::fromHex(At(dump, "line").toLatin1()).toStdString(),
                  HasSubstr("azarod.document_folder=" + folder.toHex().toStdString()));
    }
  }
  Gateway.SetTempRunFileName("");
  // A POST with a body takes the same path, and its answer holds the hex of the document's folder.
  const TRawReply post = Raw("POST /d%FE/s%FD.php HTTP/1.1\r\n{HOST}{COOKIE}Content-Length: 3\r\n\r\na=1");
  EXPECT_THAT(post.Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(post.Bytes, HasSubstr(folder.toHex().toStdString()));
}

TEST_P(CgiGatewayTest, OnlyTheRunningDocumentItselfRunsOutsideTheScriptExtensions) {
  // Both .html files hold PHP code; only the one marked as running goes through the interpreter.
  WriteFile(DocDir + "/page.html", "<?php echo 6 * 7;");
  WriteFile(DocDir + "/other.html", "<?php echo 6 * 7;");
  WriteFile(DocDir + "/index.php", "<?php echo 'index ran';");
  const struct {
    const char* Picture;
    const char* Running;
    std::string Path;
    int Status;
    std::string Body;
  } cases[] = {
      {"running .html runs", "page.html", "/page.html", 200, "42"},
      {"other .html is sent as it is", "page.html", "/other.html", 200, "<?php echo 6 * 7;"},
      {"/ runs the folder's index.php", "page.html", "/", 200, "index ran"},
      {"suffix of the name", "index.php", "/dex.php", 404, ""},
      {"shorter suffix", "index.php", "/hp", 404, ""},
      {"the running file", "index.php", "/index.php", 200, "index ran"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    // The running file is set afresh for each case.
    Gateway.SetRunningFileName(DocDir + "/" + c.Running);
    const TCurlReply reply = Curl({"{URL}" + c.Path});
    EXPECT_EQ(reply.Status, c.Status);
    // Bodies are compared only for successful answers.
    if (c.Status == 200) {
      EXPECT_EQ(reply.Body, c.Body);
    }
  }
}

TEST_P(CgiGatewayTest, ScriptStatusAndRedirectsReachTheBrowser) {
  // a.php sets only a Location header, which the gateway turns into a 302 carrying that header.
  WriteFile(DocDir + "/a.php", "<?php header('Location: /b.php');");
  WriteFile(DocDir + "/b.php", "<?php echo 'arrived';");
  WriteFile(DocDir + "/missing.php", "<?php http_response_code(404); echo 'no such thing';");

  const TRawReply redirect = Raw("GET /a.php HTTP/1.1\r\n{HOST}{COOKIE}\r\n");
  EXPECT_THAT(redirect.Bytes, StartsWith("HTTP/1.1 302 Found\r\n"));
  EXPECT_THAT(Head(redirect.Bytes), HasSubstr("\r\nLocation: /b.php\r\n"));
  EXPECT_THAT(Head(redirect.Bytes), HasSubstr("\r\nConnection: close\r\n"));
  // A Status header from the script becomes the status line and is not passed on.
  EXPECT_THAT(Head(redirect.Bytes), Not(HasSubstr("Status:")));

  // With -L, curl follows the redirect to b.php.
  const TCurlReply followed = Curl({"-L", "{URL}/a.php"});
  EXPECT_EQ(followed.Status, 200);
  EXPECT_EQ(followed.Body, "arrived");

  const TCurlReply notFound = Curl({"{URL}/missing.php"});
  EXPECT_EQ(notFound.Status, 404);
  EXPECT_EQ(notFound.Body, "no such thing");

  // A 1xx is no final answer: passed on, the page would be read as a second response.
  WriteFile(DocDir + "/continue.php", "<?php http_response_code(100); echo \"HTTP/1.1 200 OK\\r\\n\\r\\nsmuggled\";");
  const TRawReply interim = Raw("GET /continue.php HTTP/1.1\r\n{HOST}{COOKIE}\r\n");
  // It is refused as a bad answer from the gateway, and none of its output goes out.
  EXPECT_THAT(interim.Bytes, StartsWith("HTTP/1.1 502 Bad Gateway\r\n"));
  EXPECT_THAT(interim.Bytes, Not(HasSubstr("smuggled")));
}

TEST_P(CgiGatewayTest, ScriptsBehindLinksLeavingTheFolderAreRefused) {
  // Running the outside script would leave a file named "ran" beside it.
  WriteFile(Root + "/outside.php", "<?php file_put_contents(__DIR__ . '/ran', 'yes'); echo 'outside';");
  // linked.php points to a script outside the folder, "up" to the folder's parent, and alias.php
  // to dump.php inside the folder.
  ASSERT_TRUE(QFile::link(Root + "/outside.php", DocDir + "/linked.php"));
  ASSERT_TRUE(QFile::link(Root, DocDir + "/up"));
  ASSERT_TRUE(QFile::link(DocDir + "/dump.php", DocDir + "/alias.php"));
  const struct {
    const char* Picture;
    std::string Path;
    int Status;
  } cases[] = {
      {"link to a script outside", "/linked.php", 403},
      {"the same with path info", "/linked.php/x", 403},
      {"folder link leading outside", "/up/outside.php", 403},
      {"folder link, then path info", "/up/outside.php/x", 403},
      {"link inside the folder", "/alias.php", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    EXPECT_EQ(Curl({"{URL}" + c.Path}).Status, c.Status);
    // The same request sent as a POST must be judged the same way.
    EXPECT_EQ(Curl({"-d", "a=1", "{URL}" + c.Path}).Status, c.Status) << "POST";
  }
  // No refused request ran the outside script.
  EXPECT_FALSE(QFile::exists(Root + "/ran"));
}

// Whether the requested name is a script to run is judged afresh on every request: one that ran before and is
// gone, or has become a folder, is not run.
TEST_P(CgiGatewayTest, ScriptThatIsGoneOrAFolderNowIsNotRun) {
  // Both scripts run once first, so any memory of them as scripts is already in place.
  WriteFile(DocDir + "/gone.php", "<?php echo 'gone';");
  WriteFile(DocDir + "/folder.php", "<?php echo 'folder';");
  ASSERT_EQ(Curl({"{URL}/gone.php"}).Body, "gone");
  ASSERT_EQ(Curl({"{URL}/folder.php"}).Body, "folder");
  ASSERT_TRUE(QFile::remove(DocDir + "/gone.php"));
  ASSERT_TRUE(QFile::remove(DocDir + "/folder.php"));
  // folder.php is now a folder of that name.
  ASSERT_TRUE(QDir().mkpath(DocDir + "/folder.php"));
  // The server's own page: the interpreter given a folder would answer 404 too.
  for (const char* path : {"/gone.php", "/folder.php"}) {
    SCOPED_TRACE(path);
    // Each name is tried as a GET and as a POST.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-d", "a=1"}}) {
      std::vector<std::string> call = arguments;
      call.push_back(std::string("{URL}") + path);
      const TCurlReply reply = Curl(call);
      EXPECT_EQ(reply.Status, 404);
      EXPECT_THAT(reply.Body, HasSubstr("was not found on this server")) << (arguments.empty() ? "GET" : "POST");
    }
  }
}

TEST_P(CgiGatewayTest, ScriptPastTheLimitGetsTheTimeOutPageAndLeavesNoProcess) {
  // Long enough for a loaded machine to start php-cgi and let it write its pid.
  Gateway.SetCgiTimeOutMs(3000);
  WriteSleeper("slow.php");
  // The request waits out the limit and gets the timeout page with status 504.
  const TCurlReply reply = Curl({"{URL}/slow.php"});
  EXPECT_EQ(reply.Status, 504);
  EXPECT_THAT(reply.Body, HasSubstr("<h1>Request Timed Out</h1>"));
  // Both the script's process and the sleep it started must end; ProcessGone gives each up to 10
  // seconds.
  EXPECT_TRUE(ProcessGone(ScriptPid())) << ScriptPid();
  EXPECT_TRUE(ProcessGone(SleeperPid())) << "what the script started goes with it";
  // The reply leaves before the killed child is reaped; the count drops once it is.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Gateway.RunningScripts() == 0; }, 10000));
}

// The limit holds to the millisecond: a script that ends just within it is answered, and scripts that run on
// are cut off at the limit, not before. Requests a third of a second apart meet the clock at different points
// of its second, where a coarse timer would have rounded at least one of them down by a sixth of a second.
TEST_P(CgiGatewayTest, TimeLimitIsKeptToTheMillisecond) {
  // A limit of 5000 ms.
  Gateway.SetCgiTimeOutMs(5000);
  // The script sleeps until a moment given in its address, taken before the request is sent, so that a slow start
  // of its process does not move its end past the limit; one that starts after that moment says so in a file.
  const int nearlyMs = GetParam() ? 4800 : 4500;
  // "until" is in epoch milliseconds. The script sleeps for what is left of it, or notes a late
  // start when nothing is left.
  WriteFile(DocDir + "/nearly.php", "<?php $left = $_GET['until'] / 1000 - microtime(true);"
                                    " if ($left > 0) usleep((int) ($left * 1e6)); else touch(__DIR__ . '/late-start');"
                                    " echo 'in time';");
  WriteFile(DocDir + "/endless.php", "<?php sleep(30); echo 'late';");
  // A resident interpreter that has served once starts the first script without its own start-up.
  ASSERT_EQ(Curl({"{URL}/dump.php"}).Status, 200);
  struct TTimedReply {
    int Status = 0;
    double Seconds = 0;
    std::string Body;
  };
  // Waits delayMs, then runs curl. Its trailer "status seconds", such as "504 5.012", gives the
  // code and the total time.
  const auto fetch = [&](const std::string& path, int delayMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const std::string out = RunProgramBlocking({"curl", "-s", "--max-time", "20", "-b", TokenCookie(), "-w",
                                                "\n%{http_code} %{time_total}", Url + path});
    const auto lastLine = out.rfind('\n');
    TTimedReply reply;
    if (lastLine == std::string::npos)
      return reply;
    reply.Body = out.substr(0, lastLine);
    std::sscanf(out.c_str() + lastLine + 1, "%d %lf", &reply.Status, &reply.Seconds);
    return reply;
  };
  TTimedReply nearly;
  std::vector<TTimedReply> endless(3);
  RunBesideEventLoop([&] {
    // The end moment is taken once, before any request goes out.
    const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
        (std::chrono::system_clock::now() + std::chrono::milliseconds(nearlyMs)).time_since_epoch());
    auto first = std::async(std::launch::async, fetch, "/nearly.php?until=" + std::to_string(until.count()), 0);
    std::vector<std::future<TTimedReply>> others;
    for (int i = 0; i < 3; ++i)
      others.push_back(std::async(std::launch::async, fetch, std::string("/endless.php"), 333 * (i + 1)));
    nearly = first.get();
    for (int i = 0; i < 3; ++i)
      endless[i] = others[i].get();
  });
  // A script that started too late to end in time says nothing about the limit, so its answer is
  // not checked.
  if (!QFile::exists(DocDir + "/late-start")) {
    EXPECT_EQ(nearly.Status, 200) << nearly.Seconds << " s";
    EXPECT_EQ(nearly.Body, "in time");
  }
  for (const TTimedReply& reply : endless) {
    EXPECT_EQ(reply.Status, 504);
    // Allows 5 ms below the 5-second limit for how curl measures; an answer after 10 seconds
    // counts as too late.
    EXPECT_GE(reply.Seconds, 4.995) << "cut off before the limit";
    EXPECT_LT(reply.Seconds, 10.0);
  }
}

TEST_P(CgiGatewayTest, RunawayOutputEndsTheScript) {
  // A limit of 1 MiB, which is 1048576 bytes.
  Gateway.SetMaxScriptOutput(1024 * 1024);
  WriteFile(DocDir + "/flood.php", "<?php file_put_contents(__DIR__ . '/pid', getmypid());"
                                   " while (true) { echo str_repeat('x', 65536); flush(); }");
  // big.php writes 1000000 bytes, just under the limit, and must come through whole.
  WriteFile(DocDir + "/big.php", "<?php echo str_repeat('y', 1000000);");
  const TCurlReply flood = Curl({"{URL}/flood.php"});
  // The endless writer gets the output page with status 502, and its process ends.
  EXPECT_EQ(flood.Status, 502);
  EXPECT_THAT(flood.Body, HasSubstr("<h1>Output Too Large</h1>"));
  EXPECT_TRUE(ProcessGone(ScriptPid()));
  const TCurlReply big = Curl({"{URL}/big.php"});
  EXPECT_EQ(big.Status, 200);
  EXPECT_EQ(big.Body, std::string(1000000, 'y'));
}

TEST_P(CgiGatewayTest, InterpreterProblemsGiveTheirPages) {
  // The file exists but lacks execute permission, so it cannot be started.
  const QString notExecutable = Root + "/bin/php-cgi";
  WriteFile(notExecutable, "#!/bin/sh\n");
  QFile::setPermissions(notExecutable, QFile::ReadOwner | QFile::WriteOwner);
  const struct {
    const char* Picture;
    QString PhpPath;
    const char* Heading;
  } cases[] = {
      {"missing", Root + "/nothing/php-cgi", "<h1>PHP Interpreter Not Found</h1>"},
      {"empty", "", "<h1>PHP Interpreter Not Found</h1>"},
      {"not a CGI interpreter", "/usr/bin/php", "<h1>PHP Interpreter Not Properly Installed</h1>"},
      {"cannot be started", notExecutable, "<h1>PHP Interpreter Not Found</h1>"},
  };
  // Each case sets the interpreter path. The problem page comes with status 200, and its heading
  // names the problem.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    Gateway.SetPhpPath(c.PhpPath);
    const TCurlReply reply = Curl({"{URL}/dump.php"});
    EXPECT_EQ(reply.Status, 200);
    EXPECT_THAT(reply.Body, HasSubstr(c.Heading));
  }
}

// A client that waits for "100 Continue" before it sends the body is refused at once instead.
TEST_P(CgiGatewayTest, PostsOnlyToScripts) {
  // Each target is tried twice: once with the body sent, and once with "Expect: 100-continue" and
  // the body held back. Either way the answer must come at once, with no "100 Continue", and the
  // connection must then be closed.
  const struct {
    const char* Target;
    const char* Answer;
  } targets[] = {{"/style.css", "HTTP/1.1 405 Method Not Allowed\r\n"},
                 {"/missing.php", "HTTP/1.1 404 Not Found\r\n"},
                 {"/missing.css", "HTTP/1.1 404 Not Found\r\n"}};
  for (const auto& t : targets) {
    for (const bool waitsForContinue : {false, true}) {
      SCOPED_TRACE(std::string(t.Target) + (waitsForContinue ? ", body held back until 100 Continue" : ", body sent"));
      const std::string head = std::string("POST ") + t.Target + " HTTP/1.1\r\n{HOST}{COOKIE}" +
                               (waitsForContinue ? "Expect: 100-continue\r\n" : "") + "Content-Length: 3\r\n\r\n";
      const TRawReply reply = waitsForContinue ? Raw(head) : Raw(head + "a=1");
      EXPECT_THAT(reply.Bytes, StartsWith(t.Answer));
      EXPECT_THAT(reply.Bytes, Not(HasSubstr("100 Continue")));
      EXPECT_TRUE(reply.Closed);
    }
  }
  // The 405 page says why the POST was refused.
  EXPECT_THAT(Raw("POST /style.css HTTP/1.1\r\n{HOST}{COOKIE}Content-Length: 3\r\n\r\na=1").Bytes,
              HasSubstr("<p>Cannot POST to a document that is not a PHP script.</p>"));
  // After the refused POSTs, a plain GET to a missing script still gets 404.
  EXPECT_EQ(Curl({"{URL}/missing.php"}).Status, 404);
}

TEST_P(CgiGatewayTest, OnlyRequestsWithThisRunsCookieAreServed) {
  // mark.php leaves a file named "ran" when it runs.
  WriteFile(DocDir + "/mark.php", "<?php file_put_contents(__DIR__ . '/ran', 'yes');");
  const std::string firstToken = TokenCookie();
  // Stopping clears the token, and starting again makes a new one that differs from the last.
  Server.Stop();
  EXPECT_TRUE(Gateway.AccessToken().isEmpty());
  Start();
  ASSERT_NE(TokenCookie(), firstToken);
  const struct {
    const char* Picture;
    std::vector<std::string> Args;
  } refused[] = {
      {"no cookie", {"-b", "", "{URL}/mark.php"}},
      {"other cookies", {"-b", "a=b", "{URL}/mark.php"}},
      {"wrong token", {"-b", "azarod_run=0123", "{URL}/mark.php"}},
      {"token of the last start", {"-b", firstToken, "{URL}/mark.php"}},
      {"POST without it", {"-b", "", "-d", "a=1", "{URL}/mark.php"}},
      {"plain file without it", {"-b", "", "{URL}/style.css"}},
  };
  // Each refused request gets 403 with the Forbidden page, a plain file as much as a script.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Picture);
    const TCurlReply reply = Curl(c.Args);
    EXPECT_EQ(reply.Status, 403);
    EXPECT_THAT(reply.Body, HasSubstr("<H1>Forbidden</H1>"));
  }
  // None of the refused requests ran the script, while a request with the current cookie does.
  EXPECT_FALSE(QFile::exists(DocDir + "/ran"));
  EXPECT_EQ(Curl({"{URL}/mark.php"}).Status, 200);
  EXPECT_TRUE(QFile::exists(DocDir + "/ran"));
}

TEST_P(CgiGatewayTest, StandardErrorIsOfferedApartFromThePage) {
  // Two lines go through PHP's error log, and the page itself carries neither.
  WriteFile(DocDir + "/warn.php", "<?php error_log('first problem'); error_log('second problem'); echo 'page';");
  const TCurlReply reply = Curl({"{URL}/warn.php"});
  EXPECT_EQ(reply.Body, "page");
  // Both lines arrive in one message for the one request, as "file: first|second".
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_THAT(Messages[0].toStdString(), StartsWith((DocDir + "/warn.php: ").toStdString()));
  EXPECT_THAT(Messages[0].toStdString(), HasSubstr("first problem|"));
  EXPECT_THAT(Messages[0].toStdString(), HasSubstr("second problem"));

  // Written straight to the process's own standard error, past PHP's error log.
  WriteFile(DocDir + "/direct.php", "<?php file_put_contents('php://stderr', \"direct problem\\n\"); echo 'page';");
  // A line written straight to standard error still arrives as that request's own message.
  EXPECT_EQ(Curl({"{URL}/direct.php"}).Body, "page");
  ASSERT_EQ(Messages.size(), 2);
  EXPECT_EQ(Messages[1], DocDir + "/direct.php: direct problem");
}

TEST_P(CgiGatewayTest, ConcurrentPostsKeepTheirOwnBodies) {
  // Each script sleeps 200 ms so that the two requests overlap.
  WriteFile(DocDir + "/echo.php", "<?php usleep(200000); echo file_get_contents('php://input');");
  // Built by hand with each body's own Content-Length, and sent from a thread of its own.
  auto post = [&](const std::string& body) {
    return RawExchangeBlocking(Port, "POST /echo.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) +
                                         "\r\nCookie: " + TokenCookie() + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\n\r\n" + body);
  };
  TRawReply first;
  TRawReply second;
  // Both requests wait here while the server keeps handling events.
  RunBesideEventLoop([&] {
    auto a = std::async(std::launch::async, post, std::string("first body"));
    auto b = std::async(std::launch::async, post, std::string("second, longer body"));
    first = a.get();
    second = b.get();
  });
  // Each answer echoes its own body, so any mix-up of bodies shows here.
  EXPECT_EQ(Body(first.Bytes), "first body");
  EXPECT_EQ(Body(second.Bytes), "second, longer body");
}

TEST_P(CgiGatewayTest, StoppingTheServerOrLeavingEndsTheScript) {
  // First the client leaves, then the server stops.
  WriteSleeper("slow.php");
  for (const bool stopServer : {false, true}) {
    SCOPED_TRACE(stopServer ? "server stopped" : "client left");
    // The old ids are removed so that the wait below sees only this request's script.
    QFile::remove(DocDir + "/pid");
    QFile::remove(DocDir + "/child");
    const std::string request = "GET /slow.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) + "\r\nCookie: " +
                                TokenCookie() + "\r\n\r\n";
    const int fd = ConnectLoopback(Port);
    ASSERT_GE(fd, 0);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The script counts as running once it has written its pid.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ScriptPid() > 0; }, 10000));
    const qint64 pid = ScriptPid();
    const qint64 sleeper = SleeperPid();
    // Either the server stops or the client closes its socket. Both must end the script, its
    // child, and the gateway's count of running scripts.
    if (stopServer)
      Server.Stop();
    else
      ::close(fd);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ProcessGone(pid); }, 5000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return ProcessGone(sleeper); }, 5000)) << sleeper;
    EXPECT_TRUE(ProcessEventsUntil([&] { return Gateway.RunningScripts() == 0; }, 5000));
    if (stopServer) {
      // After a stop the client must get nothing at all before the connection closes, not even
      // part of an answer.
      std::string rest;
      RunBesideEventLoop([&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
          rest.append(buffer, std::size_t(n));
      });
      EXPECT_EQ(rest, "");
      ::close(fd);
      // Started again, with the new port and token read in Start.
      Start();
    }
  }
}

TEST_P(CgiGatewayTest, SmallApplicationRunsThroughTheGateway) {
  // The application's files come from the fixture folder.
  for (const char* name : {"common.php", "index.php", "login.php", "sign.php", "style.css"})
    WriteFile(DocDir + "/" + name, ReadFile(FixtureDir + "/app/" + name));
  const std::string jar = (Root + "/cookies.txt").toStdString();
  // A cookie file in the tab-separated format curl reads. It holds the run's token as a session
  // cookie (expiry 0), and the application's own cookies are added to it.
  WriteFile(QString::fromStdString(jar),
            "127.0.0.1\tFALSE\t/\tFALSE\t0\tazarod_run\t" + Gateway.AccessToken() + "\n");
  auto browse = [&](std::vector<std::string> args) {
    // -b and -c read and write the same jar, so cookies the application sets last across requests;
    // -L follows the application's redirects.
    args.insert(args.begin(), {"-b", jar, "-c", jar, "-L"});
    return Curl(args);
  };

  const TCurlReply home = browse({"{URL}/index.php"});
  EXPECT_EQ(home.Status, 200);
  EXPECT_THAT(home.Body, HasSubstr("<h1>Hello, guest</h1>"));
  EXPECT_THAT(home.Body, HasSubstr("<link rel=\"stylesheet\" href=\"/style.css\">"));

  const TCurlReply style = browse({"{URL}/style.css"});
  EXPECT_EQ(style.Status, 200);
  // The stylesheet is served as a plain file with the text/css type.
  EXPECT_EQ(style.ContentType, "text/css");
  EXPECT_THAT(style.Body, HasSubstr(".entry"));

  // An empty name is refused with 400 and the application's own message.
  const TCurlReply refused = browse({"-d", "name=", "{URL}/login.php"});
  EXPECT_EQ(refused.Status, 400);
  EXPECT_THAT(refused.Body, HasSubstr("A name is required."));

  const TCurlReply signedIn = browse({"-d", "name=Ann+Lee", "{URL}/login.php"});
  EXPECT_EQ(signedIn.Status, 200);
  EXPECT_THAT(signedIn.Body, HasSubstr("<h1>Hello, Ann Lee</h1>"));

  const TCurlReply entry = browse({"--data-urlencode", "text=Nice <site> & co", "{URL}/sign.php"});
  EXPECT_EQ(entry.Status, 200);
  // The application escapes the entry's <, > and & in the page.
  EXPECT_THAT(entry.Body, HasSubstr("<p class=\"entry\">Ann Lee: Nice &lt;site&gt; &amp; co</p>"));
  EXPECT_THAT(entry.Body, HasSubstr("<p>Visits: 6</p>"));
}

// The same requests to a small application under the built-in server and under `php -S`: what the
// application and the browser see must agree.
TEST_P(CgiGatewayTest, PhpApplicationAnswersAsUnderPhpsOwnServer) {
  // The router fixtures go into the same document folder that php -S serves.
  for (const char* name : {"app.php", "blog/index.php"})
    WriteFile(DocDir + "/" + name, ReadFile(FixtureDir + "/router/" + name));
  TPhpDevServer php(DocDir);
  ASSERT_NE(php.Port(), 0) << "php -S did not start";
  // php -S gets a Host line of its own and no cookie.
  const std::string phpHost = "Host: 127.0.0.1:" + std::to_string(php.Port()) + "\r\n";

  const struct {
    const char* Picture;
    std::string Method;
    std::string Target;
    std::string Body;
  } requests[] = {
      {"path info routes", "GET", "/app.php/hello/Ann%20Lee?x=1", ""},
      {"no path info", "GET", "/app.php", ""},
      {"path info of a slash", "GET", "/app.php/", ""},
      {"path info ending in a slash", "GET", "/app.php/hello/a/", ""},
      {"unknown route", "GET", "/app.php/nowhere", ""},
      {"own content type", "GET", "/app.php/api/items/7", ""},
      {"cookies and a header", "GET", "/app.php/cookie", ""},
      {"form", "GET", "/app.php/form", ""},
      {"form posted, redirected", "POST", "/app.php/form", "name=Ann+Lee"},
      {"redirect target", "GET", "/app.php/thanks?name=Ann%20Lee", ""},
      {"folder runs its index.php", "GET", "/blog/", ""},
      {"folder with a query", "GET", "/blog/?page=2", ""},
      {"index.php with path info, routed on REQUEST_URI", "GET", "/blog/index.php/post/7", ""},
      {"REQUEST_URI route not found", "GET", "/blog/index.php/nothing", ""},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(std::string(r.Picture) + ": " + r.Method + " " + r.Target);
    // A POST carries its content headers, the blank line and the body; a GET gets only the blank
    // line that ends its head.
    const std::string body = r.Body.empty() ? std::string()
                                            : "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                                  std::to_string(r.Body.size()) + "\r\n\r\n" + r.Body;
    const std::string end = r.Body.empty() ? "\r\n" : "";
    const std::string ours = Raw(r.Method + " " + r.Target + " HTTP/1.1\r\n{HOST}{COOKIE}" + end + body).Bytes;
    const std::string theirs =
        RawExchange(php.Port(), r.Method + " " + r.Target + " HTTP/1.1\r\n" + phpHost + end + body).Bytes;
    const TParsedReply a = ParseReply(ours);
    const TParsedReply b = ParseReply(theirs);
    // php -S must have answered, or the comparison would mean nothing.
    ASSERT_NE(b.Status, 0) << theirs;
    // Status, the headers the application sets, cookie names and body must agree; header order and
    // values such as dates are not compared.
    EXPECT_EQ(a.Status, b.Status) << ours;
    EXPECT_EQ(a.Header("content-type"), b.Header("content-type"));
    EXPECT_EQ(a.Header("location"), b.Header("location"));
    EXPECT_EQ(a.Header("x-fixture"), b.Header("x-fixture"));
    EXPECT_EQ(a.CookieNames(), b.CookieNames());
    EXPECT_EQ(a.Body, b.Body);

    // For a GET, our HEAD answer must equal our GET's head byte for byte, and match php -S in
    // status and cookie names.
    if (r.Method == "GET") {
      const std::string ourHead = Raw("HEAD " + r.Target + " HTTP/1.1\r\n{HOST}{COOKIE}\r\n").Bytes;
      EXPECT_EQ(ourHead, Head(ours)) << "HEAD gives GET's headers and no body";
      const TParsedReply theirHead =
          ParseReply(RawExchange(php.Port(), "HEAD " + r.Target + " HTTP/1.1\r\n" + phpHost + "\r\n").Bytes);
      EXPECT_EQ(ParseReply(ourHead).Status, theirHead.Status);
      EXPECT_EQ(ParseReply(ourHead).CookieNames(), theirHead.CookieNames());
    }
  }
}

TEST_P(CgiGatewayTest, ScriptChangedOnDiskGivesItsNewOutput) {
  // Saved a minute ago, so that the opcode cache keeps the compiled files, as it does with files edited a while back.
  const QDateTime aMinuteAgo = QDateTime::currentDateTime().addSecs(-60);
  // page.php requires part.php, so an edit to either file must show in the page.
  for (const auto& [name, text] : {std::pair<const char*, QByteArray>{"page.php", "<?php require 'part.php'; echo 'page one ', part();"},
                                   {"part.php", "<?php function part() { return 'part one'; }"}}) {
    WriteFile(DocDir + "/" + name, text);
    QFile file(DocDir + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is opened read-write so that its time can be set; it closes at the end of each
    // pass.
    ASSERT_TRUE(file.setFileTime(aMinuteAgo, QFileDevice::FileModificationTime));
  }
  // Prints 1 when part.php is in the opcode cache, and 0 when the cache is missing or has not kept
  // it.
  WriteFile(DocDir + "/cached.php", "<?php echo (int) (function_exists('opcache_is_script_cached') && opcache_is_script_cached(__DIR__ . '/part.php'));");
  EXPECT_EQ(Curl({"{URL}/page.php"}).Body, "page one part one");
  // Only a resident interpreter keeps compiled files from one request to the next.
  EXPECT_EQ(Curl({"{URL}/cached.php"}).Body, GetParam() ? "1" : "0") << "the resident interpreter keeps what it compiled";

  const struct {
    const char* Picture;
    const char* File;
    QByteArray Text;
    std::string Body;
  } edits[] = {
      {"an included file, same length", "part.php", "<?php function part() { return 'part two'; }", "page one part two"},
      {"the page itself", "page.php", "<?php require 'part.php'; echo 'page two ', part();", "page two part two"},
      {"saved again within the same second", "page.php", "<?php require 'part.php'; echo 'page 3rd ', part();", "page 3rd part two"},
  };
  // Every edit keeps the file's length, and the last two land within the same second. Neither size
  // nor a time in whole seconds tells the new text from the old, yet the new output must come.
  for (const auto& e : edits) {
    SCOPED_TRACE(e.Picture);
    WriteFile(DocDir + "/" + e.File, e.Text);
    EXPECT_EQ(Curl({"{URL}/page.php"}).Body, e.Body);
  }
}

// A file outside the served folder is not watched; the editor says when it saved one. An interpreter that may drop
// its compiled copy keeps serving; one whose settings forbid that is replaced.
TEST_P(CgiGatewayTest, FileSavedInTheEditorGivesItsNewOutputAtTheNextRequest) {
  // A library outside the document folder, where no watch reaches.
  const QString lib = Root + "/lib/part.php";
  // opcache.restrict_api set to a path no script lives under keeps scripts from calling the
  // cache's functions.
  WriteFile(Root + "/ini/restrict.ini", "opcache.restrict_api=/nowhere\n");
  WriteFile(DocDir + "/page.php", "<?php require '" + lib.toUtf8() + "'; echo getmypid(), ' ', part();");
  const struct {
    const char* Picture;
    QString Environment;
    bool SameInterpreter;
  } cases[] = {
      {"compiled copies may be dropped", "", true},
      {"the cache's functions are restricted", "PHP_INI_SCAN_DIR=:" + Root + "/ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    // The leading ":" in PHP_INI_SCAN_DIR keeps the default scan folders and adds the one holding
    // restrict.ini.
    Gateway.SetExtraEnvironment(c.Environment);
    WriteFile(lib, "<?php function part() { return 'part one'; }");
    QFile file(lib);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Dated a minute back, so the cache keeps the first version.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    const std::string before = Curl({"{URL}/page.php"}).Body;
    ASSERT_THAT(before, testing::EndsWith(" part one"));

    WriteFile(lib, "<?php function part() { return 'part two'; }");
    // Tells the gateway the editor saved the file; the next request must show the new text.
    Gateway.FileSaved(lib);
    const std::string after = Curl({"{URL}/page.php"}).Body;
    EXPECT_THAT(after, testing::EndsWith(" part two"));
    if (GetParam()) {
      // The pid before the space shows which interpreter answered. It is the same one when the
      // interpreter could drop its copy, and a new one when the restriction forbids that.
      EXPECT_EQ(before.substr(0, before.find(' ')) == after.substr(0, after.find(' ')), c.SameInterpreter);
    }
  }
}

// A folder tree too large to watch is served by interpreters that look at every file on every request.
TEST_P(CgiGatewayTest, ScriptChangedInATreeTooLargeToWatchGivesItsNewOutput) {
  // One folder more than TScriptChangeWatch::MaxFolders puts the tree past what a watch covers.
  for (int i = 0; i <= TScriptChangeWatch::MaxFolders; ++i)
    ASSERT_TRUE(QDir().mkpath(DocDir + "/many/" + QString::number(i)));
  WriteFile(DocDir + "/part.php", "<?php function part() { return 'part one'; }");
  // part.php is dated a minute back, so a cache would keep it.
  QFile file(DocDir + "/part.php");
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  file.close();
  WriteFile(DocDir + "/page.php", "<?php require 'part.php'; echo part();");
  EXPECT_EQ(Curl({"{URL}/page.php"}).Body, "part one");
  WriteFile(DocDir + "/part.php", "<?php function part() { return 'part two'; }");
  // The change shows at once, without any notice from the editor.
  EXPECT_EQ(Curl({"{URL}/page.php"}).Body, "part two");
}

// Scripts that make and remove files or folders in the served folder (a database's journal, a lock) keep their
// interpreter; a script removed after it was compiled runs no more, whether requested or included.
TEST_P(CgiGatewayTest, FilesAndFoldersAScriptRemovesKeepItsInterpreter) {
  if (!GetParam())
    GTEST_SKIP() << "concerns the resident interpreters";
  // The page prints its interpreter's pid and then what part.php returns, or "none" when the
  // include fails; the @ hides the warning.
  WriteFile(DocDir + "/page.php", "<?php echo getmypid(), ' ', (@include __DIR__ . '/part.php') ?: 'none';");
  const struct {
    const char* Picture;
    QByteArray Work;
    bool PartRemoved;
  } cases[] = {
      {"a file written and removed", "file_put_contents(__DIR__ . '/journal', 'x'); unlink(__DIR__ . '/journal');", false},
      {"a folder made and removed", "mkdir(__DIR__ . '/lock'); rmdir(__DIR__ . '/lock');", false},
      {"a folder with a file in it", "mkdir(__DIR__ . '/lock'); touch(__DIR__ . '/lock/owner');"
                                     " unlink(__DIR__ . '/lock/owner'); rmdir(__DIR__ . '/lock');", false},
      {"an included script removed", "unlink(__DIR__ . '/part.php');", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    // Saved a minute ago, so that the opcode cache keeps it.
    WriteFile(DocDir + "/part.php", "<?php return 'part';");
    QFile part(DocDir + "/part.php");
    ASSERT_TRUE(part.open(QIODevice::ReadWrite));
    ASSERT_TRUE(part.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    part.close();
    // The script ends by writing its mark, which the folder's watch reports after all that came before it.
    WriteFile(DocDir + "/work.php", "<?php " + c.Work + " file_put_contents(__DIR__ . '/mark', 'x');");
    const std::string before = Curl({"{URL}/page.php"}).Body;
    ASSERT_THAT(before, testing::EndsWith(" part"));
    // The id of the interpreter that served the page.
    const std::string pid = before.substr(0, before.find(' '));

    // The test's own watch on the folder, so it can wait until the changes made by work.php have
    // been reported.
    TScriptChangeWatch watch;
    ASSERT_TRUE(watch.Watch(DocDir));
    ASSERT_EQ(Curl({"{URL}/work.php"}).Status, 200);
    QStringList seen;
    ASSERT_TRUE(ProcessEventsUntil([&] {
      bool lost = false;
      seen += watch.TakeChanges(lost);
      // The wait ends when the mark arrives or the watch says it lost changes.
      return lost || seen.contains(DocDir + "/mark");
    }, 10000));
    // Three requests after the changes all reach the same interpreter, which includes part.php
    // unless it was removed.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Curl({"{URL}/page.php"}).Body, pid + (c.PartRemoved ? " none" : " part")) << "request " << i;
    // A removed part.php is no longer served as a script.
    EXPECT_EQ(Curl({"{URL}/part.php"}).Status, c.PartRemoved ? 404 : 200);
    // Only the one interpreter runs: none was added and none was replaced.
    EXPECT_EQ(Gateway.Interpreters().ChildProcessIds(), QList<qint64>{std::stoll(pid)}) << "no other interpreter";
  }
}

// An interpreter whose cache relied on a folder's watch ends once the folder has grown too large to watch; its
// scripts go to one that looks at every file.
TEST_P(CgiGatewayTest, InterpreterRelyingOnAWatchGivenUpEnds) {
  if (!GetParam())
    GTEST_SKIP() << "concerns the resident interpreters";
  WriteFile(DocDir + "/pid.php", "<?php echo getmypid();");
  // The interpreter first serving, whose cache relies on the folder's watch.
  const qint64 watched = QByteArray::fromStdString(Curl({"{URL}/pid.php"}).Body).toLongLong();
  ASSERT_GT(watched, 0);
  const QString staging = Root + "/staging";
  // The oversized tree is built elsewhere and renamed into place, so it appears in the document
  // folder all at once.
  for (int i = 0; i <= TScriptChangeWatch::MaxFolders; ++i)
    ASSERT_TRUE(QDir().mkpath(staging + "/many/" + QString::number(i)));
  ASSERT_TRUE(QDir().rename(staging + "/many", DocDir + "/many"));
  // The first request after the move may still go to the watched one, which learns of it only then.
  Curl({"{URL}/pid.php"});
  // The interpreter serving now must be a different one.
  const qint64 looking = QByteArray::fromStdString(Curl({"{URL}/pid.php"}).Body).toLongLong();
  EXPECT_GT(looking, 0);
  EXPECT_NE(looking, watched);
  // The watched interpreter ends, leaving the new one as the only child.
  EXPECT_TRUE(ProcessEventsUntil([&] { return ProcessEnded(watched); }, 10000));
  EXPECT_EQ(Gateway.Interpreters().ChildProcessIds(), QList<qint64>{looking});
}

TEST_P(CgiGatewayTest, KilledOrCrashedInterpreterIsReplaced) {
  if (!GetParam())
    GTEST_SKIP() << "each request has a process of its own";
  WriteFile(DocDir + "/pid.php", "<?php echo getmypid();");
  // crash.php kills its own interpreter with SIGKILL in the middle of a request.
  WriteFile(DocDir + "/crash.php", "<?php posix_kill(getmypid(), 9);");
  const auto servingPid = [&] { return QByteArray::fromStdString(Curl({"{URL}/pid.php"}).Body).toLongLong(); };
  const qint64 first = servingPid();
  ASSERT_GT(first, 0);
  // A second request goes to the same resident process.
  EXPECT_EQ(servingPid(), first) << "the same interpreter serves the next request";

  ::kill(pid_t(first), SIGKILL);
  // A killed interpreter is dropped from the pool, and the next request gets a new one.
  EXPECT_TRUE(ProcessEventsUntil([&] { return !Gateway.Interpreters().ChildProcessIds().contains(first); }, 10000));
  const qint64 second = servingPid();
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);

  // A crash during a request gives 502, and a new interpreter serves after it.
  EXPECT_EQ(Curl({"{URL}/crash.php"}).Status, 502);
  const qint64 third = servingPid();
  EXPECT_GT(third, 0);
  EXPECT_NE(third, second);

  // A script held past the limit loses its interpreter too, and a new one serves the next request.
  Gateway.SetCgiTimeOutMs(2000);
  WriteSleeper("slow.php");
  EXPECT_EQ(Curl({"{URL}/slow.php"}).Status, 504);
  const qint64 fourth = servingPid();
  EXPECT_GT(fourth, 0);
  EXPECT_NE(fourth, third);
  // Through the kill, the crash and the timeout, the pool never holds more children than its
  // maximum.
  EXPECT_LE(Gateway.Interpreters().ChildCount(), Gateway.Interpreters().MaxChildren());
}

// A script that never ends holds its interpreter only until its time runs out; a request waiting for one is
// served then.
TEST_P(CgiGatewayTest, ScriptThatNeverEndsCannotHoldTheInterpreters) {
  if (!GetParam())
    GTEST_SKIP() << "each request has a process of its own";
  // A single interpreter, so the second request has to wait for it.
  Gateway.Interpreters().SetMaxChildren(1);
  Gateway.SetCgiTimeOutMs(2000);
  WriteSleeper("slow.php");
  WriteFile(DocDir + "/quick.php", "<?php echo 'quick';");
  const auto get = [&](const char* path) {
    return RawExchangeBlocking(Port, std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) +
                                         "\r\nCookie: " + TokenCookie() + "\r\n\r\n");
  };
  TRawReply slow;
  TRawReply quick;
  RunBesideEventLoop([&] {
    auto first = std::async(std::launch::async, get, "/slow.php");
    // The sleeper holds the only interpreter before the second request comes.
    for (int i = 0; i < 1000 && ScriptPid() == 0; ++i)
      ::usleep(10000);
    // The quick request arrives while slow.php holds the only interpreter, and is served once the
    // 2-second limit frees it.
    auto second = std::async(std::launch::async, get, "/quick.php");
    slow = first.get();
    quick = second.get();
  });
  EXPECT_THAT(slow.Bytes, StartsWith("HTTP/1.1 504 "));
  EXPECT_THAT(quick.Bytes, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(Body(quick.Bytes), "quick");
}

TEST_P(CgiGatewayTest, InterpreterWithoutFastCgiServesEachRequestInAProcessOfItsOwn) {
  if (!GetParam())
    GTEST_SKIP() << "concerns the resident interpreters";
  // A wrapper that exits when its standard input is a socket, as a FastCGI server's is, and
  // otherwise runs the real php-cgi.
  const QString plain = Root + "/plain/php-cgi";
  WriteFile(plain, "#!/bin/sh\n# A php-cgi that does not serve FastCGI: it refuses a socket as its input.\n"
                   "if [ -S /dev/stdin ]; then exit 1; fi\nexec /usr/bin/php-cgi \"$@\"\n");
  QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Gateway.SetPhpPath(plain);
  // The first request falls back to a process of its own and still gets the body, the query and
  // the working folder right.
  const QJsonObject first = Dump({"-d", "a=1", "{URL}/dump.php?x=2"});
  EXPECT_EQ(At(first, "post/a"), "1");
  EXPECT_EQ(At(first, "get/x"), "2");
  EXPECT_EQ(At(first, "cwd"), DocDir);
  // The fallback is reported once, as a script message.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_THAT(Messages[0].toStdString(), HasSubstr("could not be kept running as a FastCGI server"));
  EXPECT_EQ(At(Dump({"{URL}/dump.php"}), "server/REQUEST_METHOD"), "GET");
  EXPECT_EQ(Messages.size(), 1) << "said once";
  // No resident interpreter is kept.
  EXPECT_TRUE(Gateway.Interpreters().ChildProcessIds().isEmpty());
}

// Finds a line such as "VmRSS:   12345 kB" in the process's status and returns 12345, the size in
// kB, or -1 when the field is missing.
qint64 StatusKb(const char* field) {
  for (const QByteArray& line : ReadFile("/proc/self/status").split('\n'))
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The answer goes on as the script writes it, and the script waits while the client has not taken it.
TEST_P(CgiGatewayTest, LargeAnswerToASlowReaderKeepsMemoryBounded) {
  // 768 pieces of 64 KiB make 50331648 bytes in all.
  constexpr qint64 pieces = 768;
  constexpr qint64 answerBytes = pieces * 65536;
  WriteFile(DocDir + "/large.php", "<?php $piece = str_repeat('z', 65536); for ($i = 0; $i < " +
                                       QByteArray::number(pieces) + "; ++$i) { echo $piece; flush(); }");
  // 60 seconds, so the slow reader is not cut off.
  Gateway.SetCgiTimeOutMs(60000);
  // A small answer first, so that starting an interpreter and the client thread do not count.
  WriteFile(DocDir + "/small.php", "<?php echo 'small';");
  ASSERT_EQ(Curl({"{URL}/small.php"}).Body, "small");
  // The peak is counted from here.
  WriteFile("/proc/self/clear_refs", "5");
  const qint64 startKb = StatusKb("VmRSS:");
  // Only the head and the end are kept: the client's memory counts too.
  std::string head;
  std::string tail;
  qint64 received = 0;
  RunBesideEventLoop([&] {
    // The client reads on a thread beside the event loop, pausing 1 ms after each read.
    const int fd = ConnectLoopback(Port);
    const std::string request = "GET /large.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) + "\r\nCookie: " +
                                TokenCookie() + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    ssize_t n = 0;
    // A slow client: a piece, then a pause.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
      // head keeps at least the first 4 KiB, enough for the status line and the headers.
      if (head.size() < 4096)
        head.append(buffer, std::min<std::size_t>(std::size_t(n), 4096));
      // tail keeps the last 16 bytes seen: with 16 kept and 65536 read, the substring starts 65536
      // bytes into their concatenation.
      tail = (tail + std::string(buffer, std::size_t(n))).substr(std::max<qint64>(0, qint64(tail.size()) + n - 16));
      received += n;
      ::usleep(1000);
    }
    ::close(fd);
  });
  // The peak since the reset covers server and client alike, since both live in this process.
  const qint64 peakKb = StatusKb("VmHWM:");
  EXPECT_THAT(head, StartsWith("HTTP/1.1 200 OK\r\n"));
  // The answer goes out chunked, since its length is not known while the script is still writing.
  EXPECT_THAT(Head(head), HasSubstr("\r\nTransfer-Encoding: chunked\r\n"));
  // A final zero-size chunk ends the answer.
  EXPECT_THAT(tail, testing::EndsWith("\r\n0\r\n\r\n"));
  // More than the body alone, since headers and chunk sizes come on top.
  EXPECT_GT(received, answerBytes);
  // Held whole, the answer alone would take the whole of answerBytes, and more while it is copied.
  EXPECT_LT((peakKb - startKb) * 1024, answerBytes / 3) << "peak " << peakKb << " kB from " << startKb << " kB";
}

// Runs each test with resident interpreters and with one process per request, named Resident and
// OwnProcess.
INSTANTIATE_TEST_SUITE_P(Interpreters, CgiGatewayTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Resident" : "OwnProcess");
                         });

} // namespace
