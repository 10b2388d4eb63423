// The built-in HTTP server driven over real loopback sockets.
#include "run/server/HttpServer.h"
#include "run/launch/RunError.h"
#include "tests/run/HttpTestClient.h"
#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

using runtest::WriteFile;

// The head up to and including the blank line. This lets a HEAD reply be compared byte for byte
// with the head of a GET reply.
std::string Header(const std::string& reply) {
  return reply.substr(0, reply.find("\r\n\r\n") + 4);
}

// Everything after the first blank line, or empty if the reply has no blank line.
std::string Body(const std::string& reply) {
  const auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

// Each test gets a fresh folder. secret.txt sits outside DocDir, and everything the server may
// serve is inside it. Port "0" lets the system choose the port, which is read back so that Host
// carries the right value.
class HttpServerTest : public testing::Test {
protected:
  void SetUp() override {
    const QString root = QString::fromStdString(testsupport::MakeScratchDir("http"));
    DocDir = root + "/www";
    WriteFile(root + "/secret.txt", "secret");
    WriteFile(DocDir + "/index.htm", "<p>home</p>");
    WriteFile(DocDir + "/a b.html", "<p>blank</p>");
    WriteFile(DocDir + "/style.css", "p{}");
    WriteFile(DocDir + "/data.less", "a { color: red; }\n");
    // The length is passed explicitly so the embedded zero bytes stay in the content.
    WriteFile(DocDir + "/blob.unknownext", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    WriteFile(DocDir + "/sub/index.htm", "<p>sub</p>");
    WriteFile(DocDir + "/html/index.html", "<p>html</p>");
    WriteFile(DocDir + "/html/index.php", "<?php");
    WriteFile(DocDir + "/php/index.php", "<?php");
    // A name in another encoding than UTF-8: "\xff" is a y with diaeresis in Latin-1.
    if (FILE* latin1 = std::fopen(QFile::encodeName(DocDir + "/").append("\xff.html").constData(), "w")) {
      std::fputs("<p>latin-1</p>", latin1);
      std::fclose(latin1);
    }
    // Three links: one to a file outside DocDir, one to the parent folder (so /up leads outside),
    // and one to a file inside DocDir.
    QFile::link(root + "/secret.txt", DocDir + "/secret-link.txt");
    QFile::link(root, DocDir + "/up");
    QFile::link(DocDir + "/style.css", DocDir + "/style-link.css");
    Server.DocDir = DocDir;
    Server.DefaultDoc = "index.htm";
    Server.SetPort("0");
    Server.Start();
    Port = Server.ListeningPort();
    Host = "Host: 127.0.0.1:" + std::to_string(Port) + "\r\n";
  }

  // A complete GET with a valid Host line, followed by any extra header lines and the blank line.
  TRawReply Get(const std::string& target, const std::string& extraHeaders = "") {
    return RawExchange(Port, "GET " + target + " HTTP/1.1\r\n" + Host + extraHeaders + "\r\n");
  }

  QString DocDir;
  TKwPhpHttpServer Server;
  quint16 Port = 0;
  std::string Host;
};

struct TRequestCase {
  const char* Picture;
  // The fields: the request to send, the exact status line, header lines that must each appear at
  // the start of a line, and an optional body check.
  std::string Request; // "{HOST}" stands for a valid Host line
  std::string StatusLine;
  std::vector<std::string> HeaderLines;
  std::string Body; // compared when not empty
};

// Every request uses its own connection. Whatever the outcome, the reply must carry "Connection:
// close" and the server must close the connection. A reply uses the request's version when it is
// 1.0 or 1.1. A request line that cannot be parsed, or that has no version, is answered as
// HTTP/1.0.
TEST_F(HttpServerTest, AnswersRawRequestsAndAlwaysCloses) {
  // 9000 characters, enough to exceed both the request-line and the header-line limits.
  const std::string longLine(9000, 'a');
  std::string flood;
  // Many short header lines, each harmless on its own, so that only the line count can refuse
  // them.
  for (int i = 0; i < 101; ++i)
    flood += "X-" + std::to_string(i) + ": 1\r\n";
  std::string bulk;
  // Twenty lines of about 4000 bytes each, about 80 KB in total. Each line is shorter than
  // longLine, so only the total size is at stake.
  for (int i = 0; i < 20; ++i)
    bulk += "X-" + std::to_string(i) + ": " + std::string(4000, 'b') + "\r\n";

  // Some outcomes worth noting. "//etc/hostname" is looked up under DocDir, so it is not found. An
  // encoded slash, "%2e%2e%2f", is still refused. The overlong form "%c0%af" is not taken as a
  // slash. "%ff" reaches the Latin-1 file name byte for byte.
  const std::vector<TRequestCase> cases = {
      {"/ -> default document", "GET / HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK",
       {"Content-Type: text/html", "Content-Length: 11", "Cache-Control: no-cache", "Expires: 0"}, "<p>home</p>"},
      {"%20 and a query", "GET /a%20b.html?x=1&y=2 HTTP/1.0\r\n{HOST}\r\n", "HTTP/1.0 200 OK", {}, "<p>blank</p>"},
      {"no version", "GET /index.htm\r\n{HOST}\r\n", "HTTP/1.0 200 OK", {}, "<p>home</p>"},
      {"lower-case method", "get /index.htm HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "<p>home</p>"},
      {"/sub/./.. -> default document", "GET /sub/./.. HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "<p>home</p>"},
      {"/sub/ -> its default document", "GET /sub/ HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "<p>sub</p>"},
      {"mime.conf type", "GET /style.css HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {"Content-Type: text/css"}, "p{}"},
      {"unlisted text file", "GET /data.less HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK",
       {"Content-Type: text/plain\r\n"}, "a { color: red; }\n"},
      {"unlisted binary file", "GET /blob.unknownext HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK",
       {"Content-Type: application/octet-stream\r\n"}, ""},
      {"folder: index.html when there is no default document", "GET /html/ HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK",
       {}, "<p>html</p>"},
      {"folder: then index.php", "GET /php/ HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "<?php"},
      {"link to a file outside", "GET /secret-link.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"folder link leading outside", "GET /up/secret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"missing file behind a link", "GET /up/nothing.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"link inside the folder", "GET /style-link.css HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "p{}"},
      {"HEAD", "HEAD /index.htm HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {"Content-Length: 11"}, ""},
      {"PUT", "PUT /index.htm HTTP/1.1\r\n{HOST}Content-Length: 2\r\n\r\nab", "HTTP/1.1 404 Not Found", {}, ""},
      {"DELETE", "DELETE /index.htm HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 404 Not Found", {}, ""},
      {"missing file", "GET /nothing.html HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 404 Not Found",
       {"Content-Type: text/html; charset=utf-8\r\n"}, ""},
      {"folder without slash", "GET /sub HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 404 Not Found", {}, ""},
      {"/../x", "GET /../secret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"/%2e%2e/x", "GET /%2e%2e/secret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"/a/%2e%2e/%2e%2e/x", "GET /a/%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"/%2e%2e%2fx", "GET /%2e%2e%2fsecret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"relative ../x", "GET ../secret.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"%00", "GET /index.htm%00.txt HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 400 Bad Request", {}, ""},
      {"absolute path stays inside", "GET //etc/hostname HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 404 Not Found", {}, ""},
      {"bad escape", "GET /a%zzb HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 400 Bad Request", {}, ""},
      {"a name that is not UTF-8", "GET /%ff.html HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 200 OK", {}, "<p>latin-1</p>"},
      {"an overlong slash is no slash", "GET /sub%c0%afindex.htm HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.1 404 Not Found", {}, ""},
      {"foreign Host", "GET / HTTP/1.1\r\nHost: example.com\r\n\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"Host with another port", "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", "HTTP/1.1 403 Forbidden", {}, ""},
      {"no Host", "GET / HTTP/1.0\r\n\r\n", "HTTP/1.0 403 Forbidden", {}, ""},
      {"unknown version", "GET / HTTP/2.0\r\n{HOST}\r\n", "HTTP/1.0 400 Bad Request", {}, ""},
      {"garbage version", "GET / <b>\r\n{HOST}\r\n", "HTTP/1.0 400 Bad Request", {}, ""},
      {"over-long request line", "GET /" + longLine + " HTTP/1.1\r\n{HOST}\r\n", "HTTP/1.0 400 Bad Request", {}, ""},
      {"over-long header line", "GET / HTTP/1.1\r\n{HOST}X: " + longLine + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large", {}, ""},
      {"101 header lines", "GET / HTTP/1.1\r\n{HOST}" + flood + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large", {}, ""},
      {"80 KB of headers", "GET / HTTP/1.1\r\n{HOST}" + bulk + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large", {}, ""},
      {"huge Content-Length", "POST / HTTP/1.1\r\n{HOST}Content-Length: 99999999999\r\n\r\n", "HTTP/1.1 413 Payload Too Large", {}, ""},
      {"negative Content-Length", "POST / HTTP/1.1\r\n{HOST}Content-Length: -5\r\n\r\n", "HTTP/1.1 400 Bad Request", {}, ""},
      {"non-numeric Content-Length", "POST / HTTP/1.1\r\n{HOST}Content-Length: 1e3\r\n\r\n", "HTTP/1.1 400 Bad Request",
       {"Content-Type: text/html; charset=utf-8\r\n"}, ""},
      {"unknown transfer coding", "POST / HTTP/1.1\r\n{HOST}Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 Not Implemented", {}, ""},
      {"POST without a handler", "POST /index.htm HTTP/1.1\r\n{HOST}Content-Length: 3\r\n\r\na=1", "HTTP/1.1 404 Not Found", {}, ""},
  };
  for (const TRequestCase& c : cases) {
    SCOPED_TRACE(c.Picture);
    std::string request = c.Request;
    // Only the first "{HOST}" is replaced; 6 is the length of that marker.
    const auto at = request.find("{HOST}");
    if (at != std::string::npos)
      request.replace(at, 6, Host);
    const TRawReply reply = RawExchange(Port, request);
    EXPECT_TRUE(reply.Closed);
    EXPECT_THAT(reply.Bytes, StartsWith(c.StatusLine + "\r\n"));
    EXPECT_THAT(Header(reply.Bytes), HasSubstr("\r\nConnection: close\r\n"));
    for (const std::string& line : c.HeaderLines)
      EXPECT_THAT(Header(reply.Bytes), HasSubstr("\r\n" + line));
    if (!c.Body.empty()) {
      EXPECT_EQ(Body(reply.Bytes), c.Body);
    }
  }
  // Once every reply is in, the server must have released all of its connections.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, 10000)) << Server.ClientCount();
}

TEST_F(HttpServerTest, HeadGivesTheHeadersOfGetWithoutBody) {
  const TRawReply get = Get("/style.css");
  const TRawReply head = RawExchange(Port, "HEAD /style.css HTTP/1.1\r\n" + Host + "\r\n");
  // A HEAD reply must equal the GET reply's head exactly, Content-Length included.
  EXPECT_EQ(head.Bytes, Header(get.Bytes));
}

TEST_F(HttpServerTest, ErrorAnswersToHeadHaveNoBody) {
  // Drives HEAD through the owner's handler: one request is refused, and one is answered by the
  // owner itself, with a body that must not reach the client.
  Server.OnHeadDocument = [](THttpConnection& client, THttpGetFlag& flags) {
    if (client.Params() == "refuse") {
      flags = THttpGetFlag::hg404;
    } else if (client.Params() == "own") {
      flags = THttpGetFlag::hgWillSendMySelf;
      client.SendAnswer("HTTP/1.0 504 Gateway Timeout\r\nContent-Length: 4\r\n\r\nlate");
    }
  };
  const struct {
    const char* Target;
    const char* StatusLine;
  } cases[] = {
      {"/nothing.html", "HTTP/1.1 404 Not Found"},
      {"/index.htm?refuse", "HTTP/1.1 404 Not Found"},
      {"/../secret.txt", "HTTP/1.1 403 Forbidden"},
      {"/a%zzb", "HTTP/1.1 400 Bad Request"},
      {"/index.htm?own", "HTTP/1.0 504 Gateway Timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    const TRawReply head = RawExchange(Port, std::string("HEAD ") + c.Target + " HTTP/1.1\r\n" + Host + "\r\n");
    // Every error reply to HEAD keeps its status line and Content-Length, but nothing follows the
    // blank line.
    EXPECT_THAT(head.Bytes, StartsWith(std::string(c.StatusLine) + "\r\n"));
    EXPECT_THAT(head.Bytes, HasSubstr("Content-Length: "));
    EXPECT_THAT(head.Bytes, testing::EndsWith("\r\n\r\n")) << "nothing after the header block";
    EXPECT_TRUE(head.Closed);
  }
  // The foreign-Host refusal of a HEAD request is also its head alone.
  const TRawReply foreign = RawExchange(Port, "HEAD / HTTP/1.1\r\nHost: example.com\r\n\r\n");
  EXPECT_THAT(foreign.Bytes, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_EQ(foreign.Bytes, Header(foreign.Bytes));
}

TEST_F(HttpServerTest, NotFoundPageEscapesThePath) {
  const TRawReply reply = Get("/<script>x.html");
  // The path is echoed in the 404 page with < and > escaped, so markup from the request never
  // appears in the reply.
  EXPECT_THAT(reply.Bytes, HasSubstr("The requested URL /&lt;script&gt;x.html was not found on this server."));
  EXPECT_THAT(reply.Bytes, Not(HasSubstr("<script>")));
}

TEST_F(HttpServerTest, BuiltInTypesApplyWithoutMimeConf) {
  // The variable is saved so it can be restored later. isNull tells an unset variable from one set
  // to an empty value.
  const QByteArray programDir = qgetenv("AZAROD_PROGRAM_DIR");
  // With the variable pointing at an empty folder, .css drops to text/plain, while .htm keeps
  // text/html and unknown files keep application/octet-stream.
  qputenv("AZAROD_PROGRAM_DIR", testsupport::MakeScratchDir("no-mime").c_str());
  EXPECT_THAT(Header(Get("/style.css").Bytes), HasSubstr("Content-Type: text/plain\r\n"));
  EXPECT_THAT(Header(Get("/blob.unknownext").Bytes), HasSubstr("Content-Type: application/octet-stream\r\n"));
  EXPECT_THAT(Header(Get("/index.htm").Bytes), HasSubstr("Content-Type: text/html\r\n"));
  if (programDir.isNull())
    qunsetenv("AZAROD_PROGRAM_DIR");
  else
    qputenv("AZAROD_PROGRAM_DIR", programDir);
}

// A request read whole lets its connection go with the answer, without waiting for the client to close. A body
// the server did not take may still be on its way: closing then would answer the late bytes with a reset, so
// that connection drains them first and ends cleanly.
TEST_F(HttpServerTest, AConnectionGoesWithItsAnswerUnlessTheClientMayStillSend) {
  // GoesAtOnce states whether the server lets the connection go right after answering, or keeps it
  // to drain a body that may still come.
  struct TCase {
    const char* Picture;
    std::string Head;
    std::string Late;
    std::string StatusLine;
    bool GoesAtOnce;
  };
  const std::vector<TCase> cases = {
      {"GET", "GET /index.htm HTTP/1.1\r\n" + Host + "\r\n", "", "HTTP/1.1 200 OK", true},
      {"PUT whose body comes after the answer", "PUT /index.htm HTTP/1.1\r\n" + Host + "Content-Length: 5\r\n\r\n",
       "hello", "HTTP/1.1 404 Not Found", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Picture);
    std::string answer;
    bool cleanEnd = false;
    int fd = -1;
    // The client uses blocking calls. The server has to answer during the blocking poll and recv
    // inside this lambda.
    RunBesideEventLoop([&] {
      fd = ConnectLoopback(Port);
      ::send(fd, c.Head.data(), c.Head.size(), MSG_NOSIGNAL);
      pollfd ready{fd, POLLIN, 0};
      ::poll(&ready, 1, 5000);
      if (!c.Late.empty())
        ::send(fd, c.Late.data(), c.Late.size(), MSG_NOSIGNAL);
      // Gives the server time to react to the late bytes before reading.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      char buffer[4096];
      for (;;) {
        pollfd more{fd, POLLIN, 0};
        if (::poll(&more, 1, 5000) <= 0)
          break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          // recv returning 0 is an orderly close. A negative result, such as a reset, leaves
          // cleanEnd false.
          cleanEnd = n == 0;
          break;
        }
        answer.append(buffer, std::size_t(n));
      }
    });
    EXPECT_THAT(answer, StartsWith(c.StatusLine + "\r\n"));
    EXPECT_TRUE(cleanEnd) << "the connection was reset";
    // The result must equal GoesAtOnce. A GET must be gone within 1 s, while the PUT connection
    // must still be held after 300 ms, even though its answer is complete.
    EXPECT_EQ(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, c.GoesAtOnce ? 1000 : 300), c.GoesAtOnce)
        << (c.GoesAtOnce ? "kept until the client closes" : "let go while the client may still send");
    ::close(fd);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, 10000)) << Server.ClientCount();
  }
}

// Each byte of the head may come just in time for an idle timer; the head as a whole has a deadline.
TEST_F(HttpServerTest, ClientTricklingItsHeadIsClosedAtTheDeadline) {
  // Each byte is followed by up to 50 ms of waiting for a close. The head of 250-odd bytes would
  // take seconds, far beyond the 300 ms deadline, but no single gap is long.
  Server.RequestHeadTimeoutMs = 300;
  const std::string head = "GET / HTTP/1.1\r\n" + Host + "X-Slow: " + std::string(200, 'z') + "\r\n\r\n";
  std::size_t sent = 0;
  bool closed = false;
  RunBesideEventLoop([&] {
    const int fd = ConnectLoopback(Port);
    for (; sent < head.size() && !closed; ++sent) {
      ::send(fd, head.data() + sent, 1, MSG_NOSIGNAL);
      closed = WaitForServerClose(fd, 50);
    }
    ::close(fd);
  });
  EXPECT_TRUE(closed);
  // Fewer bytes sent than the head holds proves the server closed before the head was complete.
  EXPECT_LT(sent, head.size());
}

// Forty connections each send only "G" and then stall. A complete request made after them must
// still get its answer. The grace is shortened so the test does not wait long.
TEST_F(HttpServerTest, ClientsThatPassedNoCheckCannotCrowdOutRequests) {
  Server.EvictionGraceMs = 100;
  std::string status;
  RunBesideEventLoop([&] {
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
      slow.push_back(ConnectLoopback(Port));
      ::send(slow.back(), "G", 1, MSG_NOSIGNAL);
    }
    // The blocking variant is used because this code runs inside RunBesideEventLoop.
    const TRawReply reply = RawExchangeBlocking(Port, "GET /index.htm HTTP/1.1\r\n" + Host + "\r\n");
    status = reply.Bytes.substr(0, reply.Bytes.find("\r\n"));
    for (int fd : slow)
      ::close(fd);
  });
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
  EXPECT_TRUE(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, 10000)) << Server.ClientCount();
}

// Beyond the limit a newcomer waits in the system's queue, neither taken nor reset, until an answer makes room.
TEST_F(HttpServerTest, NewcomerBeyondTheLimitWaitsForRoom) {
  // Two slots, both held: the handler keeps each client with hgWillSendMySelf and does not answer.
  // QPointer turns null if a held connection is deleted in the meantime.
  Server.MaxConnections = 2;
  QList<QPointer<THttpConnection>> waiting;
  Server.OnGetDocument = [&](THttpConnection& client, THttpGetFlag& flags) {
    flags = THttpGetFlag::hgWillSendMySelf;
    waiting.append(&client);
  };
  std::vector<int> fds;
  const std::string request = "GET /index.htm HTTP/1.1\r\n" + Host + "\r\n";
  for (int i = 0; i < 3; ++i) {
    fds.push_back(ConnectLoopback(Port));
    ASSERT_GE(fds.back(), 0);
    ::send(fds.back(), request.data(), request.size(), MSG_NOSIGNAL);
    if (i < 2) {
      // Waits until the first, and then the second, request has reached the handler.
      ASSERT_TRUE(ProcessEventsUntil([&] { return waiting.size() == i + 1; }, 10000));
    }
  }
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents();
  // After twenty rounds of the event loop, the third connection must still be waiting outside the
  // server.
  EXPECT_EQ(Server.ClientCount(), 2) << "the third is not taken while both wait";
  // With the handler removed, the third request is served from the file once a slot is free.
  Server.OnGetDocument = nullptr;
  for (const auto& client : waiting)
    if (client)
      client->SendAnswer("HTTP/1.0 200 OK\r\n\r\nlate");
  std::string third;
  RunBesideEventLoop([&] {
    char buffer[4096];
    // Reads until the server closes. This blocks, so it runs beside the event loop, which must
    // serve the third request meanwhile.
    for (ssize_t n; (n = ::recv(fds[2], buffer, sizeof buffer, 0)) > 0;)
      third.append(buffer, std::size_t(n));
  });
  EXPECT_EQ(Body(third), "<p>home</p>");
  for (int fd : fds)
    ::close(fd);
}

// Clients that all connect before any sends its request, far more than the limits take at once: the server
// takes some before their requests arrive, and still every request is answered.
TEST_F(HttpServerTest, BurstOfConnectionsIsAnsweredWhole) {
  // 48 clients against 8 connections, of which 4 may be unchecked. All 48 connect before any of
  // them sends, and then all send their requests.
  Server.MaxConnections = 8;
  Server.MaxUncheckedConnections = 4;
  constexpr int kClients = 48;
  std::vector<std::string> replies(kClients);
  RunBesideEventLoop([&] {
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i)
      fds.push_back(ConnectLoopback(Port));
    const std::string request = "GET /index.htm HTTP/1.1\r\n" + Host + "\r\n";
    for (int fd : fds)
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    for (int i = 0; i < kClients; ++i) {
      pollfd ready{fds[i], POLLIN, 0};
      char buffer[4096];
      // Reads until the server closes or there has been 10 s of silence. Then the client closes
      // and moves on to the next.
      while (::poll(&ready, 1, 10000) > 0) {
        const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, 0);
        if (n <= 0)
          break;
        replies[i].append(buffer, std::size_t(n));
      }
      ::close(fds[i]);
    }
  });
  for (int i = 0; i < kClients; ++i)
    EXPECT_EQ(Body(replies[i]), "<p>home</p>") << "client " << i;
}

// A client that has its answer closes its end and opens the next connection at once; the server may see
// the new connection before the old one's close, which must not count against the limit.
TEST_F(HttpServerTest, ClientsAtTheLimitAreNeverReset) {
  // Eight threads each run 25 exchanges one after another, 200 in total, and every one must return
  // the full page.
  Server.MaxConnections = 8;
  std::atomic<int> failures{0};
  RunBesideEventLoop([&] {
    std::vector<std::thread> clients;
    for (int c = 0; c < Server.MaxConnections; ++c)
      clients.emplace_back([&] {
        for (int i = 0; i < 25; ++i)
          if (Body(RawExchangeBlocking(Port, "GET /index.htm HTTP/1.1\r\n" + Host + "\r\n").Bytes) != "<p>home</p>")
            ++failures;
      });
    for (std::thread& client : clients)
      client.join();
  });
  EXPECT_EQ(failures, 0);
}

TEST_F(HttpServerTest, OwnerSeesTheRequestAndDecidesTheAnswer) {
  QByteArray path, params;
  QString document;
  QList<QByteArray> headers;
  Server.OnGetDocument = [&](THttpConnection& client, THttpGetFlag& flags) {
    // The owner sees the path still percent-encoded, Params as the part after "?", and Document as
    // the decoded path of the file under DocDir.
    path = client.Path();
    params = client.Params();
    document = client.Document();
    headers = client.Request().RequestHeaders;
    if (params == "stream") {
      auto buffer = std::make_unique<QBuffer>();
      // In stream mode the buffer holds the whole reply, status line included. The client gets
      // exactly these bytes.
      buffer->setData("HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\nfrom the owner");
      client.SetDocStream(std::move(buffer));
      flags = THttpGetFlag::hgSendStream;
    } else if (params == "later") {
      flags = THttpGetFlag::hgWillSendMySelf;
      // The timer is parented to the client, so it is dropped if the connection goes first. The
      // answer comes 20 ms after the handler returns.
      QTimer::singleShot(20, &client, [&client] { client.SendAnswer("HTTP/1.0 200 OK\r\n\r\nlater"); });
    } else if (params == "refuse") {
      flags = THttpGetFlag::hg404;
    }
  };

  EXPECT_EQ(Body(Get("/a%20b.html?x=1&y=%20", "Cookie: a=1\r\n").Bytes), "<p>blank</p>");
  EXPECT_EQ(path, "/a%20b.html");
  EXPECT_EQ(params, "x=1&y=%20");
  EXPECT_EQ(document, DocDir + "/a b.html");
  // The header lines come trimmed of their line ends, in the order sent, without the request line.
  EXPECT_EQ(headers, (QList<QByteArray>{QByteArray::fromStdString(Host).trimmed(), "Cookie: a=1"}));

  // Sends only the Host line, so the list must not keep the Cookie line from the request before.
  Get("/index.htm?x");
  EXPECT_EQ(headers.size(), 1) << "each request starts with its own header lines";

  EXPECT_EQ(Get("/index.htm?stream").Bytes, "HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\nfrom the owner");
  // The answer comes from the owner even though the .php file does not exist.
  EXPECT_EQ(Get("/no-such.php?later").Bytes, "HTTP/1.0 200 OK\r\n\r\nlater");
  EXPECT_THAT(Get("/index.htm?refuse").Bytes, StartsWith("HTTP/1.1 404 Not Found\r\n"));
}

// A script run waits in a nested event loop; the client may go away meanwhile.
TEST_F(HttpServerTest, ClientLeavingDuringAHandlerIsReleasedAfterIt) {
  // The handler runs a nested event loop for 200 ms, and the client closes during it. The
  // disconnect must be reported once, and only after the handler has returned.
  bool inHandler = false;
  bool disconnectedInHandler = false;
  int disconnects = 0;
  Server.OnClientDisconnect = [&](THttpConnection&, int) {
    ++disconnects;
    disconnectedInHandler = disconnectedInHandler || inHandler;
  };
  Server.OnGetDocument = [&](THttpConnection& client, THttpGetFlag& flags) {
    inHandler = true;
    QEventLoop wait;
    QTimer::singleShot(200, &wait, &QEventLoop::quit);
    wait.exec();
    inHandler = false;
    flags = THttpGetFlag::hgWillSendMySelf;
    client.SendAnswer("HTTP/1.0 200 OK\r\n\r\ntoo late");
  };
  RunBesideEventLoop([&] {
    const int fd = ConnectLoopback(Port);
    const std::string request = "GET /x.php HTTP/1.1\r\n" + Host + "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
  QEventLoop settle;
  QTimer poll;
  // Checks every millisecond for the disconnect, giving up after 5 s.
  QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
    if (disconnects > 0)
      settle.quit();
  });
  poll.start(1);
  QTimer::singleShot(5000, &settle, &QEventLoop::quit);
  settle.exec();
  EXPECT_FALSE(disconnectedInHandler);
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(Server.ClientCount(), 0);
}

TEST_F(HttpServerTest, AcceptedPostBodyArrivesWhole) {
  Server.OnPostDocument = [](THttpConnection&, THttpGetFlag& flags) { flags = THttpGetFlag::hgAcceptData; };
  int notifications = 0;
  // Called as body bytes arrive. The answer is sent once PostedDataComplete is true.
  Server.OnPostedData = [&](THttpConnection& client, int) {
    ++notifications;
    if (client.PostedDataComplete())
      client.SendAnswer("HTTP/1.0 200 OK\r\n\r\n[" + client.PostedData() + "]");
  };
  const std::string body(200000, 'q');
  const TRawReply reply = RawExchange(
      Port, "POST /x.php HTTP/1.1\r\n" + Host + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + "extra");
  EXPECT_EQ(Body(reply.Bytes), "[" + body + "]");
  EXPECT_TRUE(reply.Closed);

  notifications = 0;
  const TRawReply empty = RawExchange(Port, "POST /x.php HTTP/1.1\r\n" + Host + "Content-Length: 0\r\n\r\n");
  EXPECT_EQ(Body(empty.Bytes), "[]");
  // An empty body is complete at once, with one notification.
  EXPECT_EQ(notifications, 1);

  const TRawReply chunked = RawExchange(Port, "POST /x.php HTTP/1.1\r\n" + Host +
                                                  "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n"
                                                  "X-Trailer: 1\r\n\r\n");
  EXPECT_EQ(Body(chunked.Bytes), "[hello world]");
  // The chunk declares 5 bytes but carries 7, so the body is refused with 400.
  const TRawReply broken = RawExchange(Port, "POST /x.php HTTP/1.1\r\n" + Host +
                                                 "Transfer-Encoding: chunked\r\n\r\n5\r\nhello!!\r\n0\r\n\r\n");
  EXPECT_THAT(broken.Bytes, StartsWith("HTTP/1.1 400 Bad Request\r\n"));
}

// A client that asks to be told before it sends a body gets "100 Continue" once the body is wanted: not when the
// request is refused, when the body came with the head, or when the client speaks HTTP/1.0.
TEST_F(HttpServerTest, ExpectContinueIsAnsweredWhenTheBodyIsWanted) {
  // Only /refused.php is refused. Every other POST accepts its body.
  Server.OnPostDocument = [](THttpConnection& client, THttpGetFlag& flags) {
    flags = client.Path() == "/refused.php" ? THttpGetFlag::hg404 : THttpGetFlag::hgAcceptData;
  };
  Server.OnPostedData = [](THttpConnection& client, int) {
    if (client.PostedDataComplete())
      client.SendAnswer("HTTP/1.1 200 OK\r\n\r\n[" + client.PostedData() + "]");
  };
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  const std::string answer = "HTTP/1.1 200 OK\r\n\r\n[a=1]";
  const struct {
    const char* Picture;
    std::string Head; // "{HOST}" stands for a valid Host line
    bool BodyWithHead;
    std::string Reply; // the start of the reply
  } cases[] = {
      {"asked", "POST /x.php HTTP/1.1\r\n{HOST}Expect: 100-continue\r\nContent-Length: 3\r\n\r\n", false,
       interim + answer},
      {"asked in capitals, chunked", "POST /x.php HTTP/1.1\r\n{HOST}EXPECT: 100-Continue\r\nTransfer-Encoding: chunked\r\n\r\n",
       false, interim + "HTTP/1.1 200 OK"},
      {"not asked", "POST /x.php HTTP/1.1\r\n{HOST}Content-Length: 3\r\n\r\n", false, answer},
      {"body came with the head", "POST /x.php HTTP/1.1\r\n{HOST}Expect: 100-continue\r\nContent-Length: 3\r\n\r\n",
       true, answer},
      {"HTTP/1.0 client", "POST /x.php HTTP/1.0\r\n{HOST}Expect: 100-continue\r\nContent-Length: 3\r\n\r\n", false,
       answer},
      {"refused", "POST /refused.php HTTP/1.1\r\n{HOST}Expect: 100-continue\r\nContent-Length: 3\r\n\r\n", false,
       "HTTP/1.1 404 Not Found\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    std::string head = c.Head;
    // Every case contains "{HOST}", which is 6 characters long.
    head.replace(head.find("{HOST}"), 6, Host);
    const bool chunked = head.find("chunked") != std::string::npos;
    // Both framings carry "a=1": as one 3-byte chunk, or under Content-Length 3.
    const std::string body = chunked ? "3\r\na=1\r\n0\r\n\r\n" : "a=1";
    const TRawReply reply =
        c.BodyWithHead ? ExchangeInPieces(Port, {head + body}) : ExchangeInPieces(Port, {head, body});
    EXPECT_THAT(reply.Bytes, StartsWith(c.Reply));
    // Where no interim reply is expected, "100 Continue" must not appear anywhere in the reply.
    if (c.Reply.find(interim) == std::string::npos) {
      EXPECT_THAT(reply.Bytes, Not(HasSubstr("100 Continue")));
    }
  }
}

// However the body is cut into reads, the request ends the same: a size line split in two, a "1" then a "0"
// of one size, and a last chunk that comes on its own.
TEST_F(HttpServerTest, PostBodyGivesTheSameAnswerHoweverItsBytesArrive) {
  // Each cut sends the head with the start of the body, then the rest. Cut 0 sends the head alone.
  // For "0\r\n\r\n" the cuts run from 0 to 4.
  Server.OnPostDocument = [](THttpConnection&, THttpGetFlag& flags) { flags = THttpGetFlag::hgAcceptData; };
  Server.OnPostedData = [](THttpConnection& client, int) {
    if (client.PostedDataComplete())
      client.SendAnswer("HTTP/1.0 200 OK\r\n\r\n[" + client.PostedData() + "]");
  };
  const std::string sixteen = "0123456789abcdef";
  const struct {
    const char* Picture;
    std::string Framing;
    std::string Body;
    std::string Decoded;
  } cases[] = {
      {"chunks of 5 and 16 bytes", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n10\r\n" + sixteen + "\r\n0\r\n\r\n",
       "hello" + sixteen},
      {"extension and trailer, bare LF", "Transfer-Encoding: chunked\r\n", "3;x=y\nabc\n0\nX-T: 1\n\n", "abc"},
      {"no chunks", "Transfer-Encoding: chunked\r\n", "0\r\n\r\n", ""},
      {"Content-Length", "Content-Length: 7\r\n", "a=1&b=2", "a=1&b=2"},
  };
  for (const auto& c : cases) {
    const std::string head = "POST /x.php HTTP/1.1\r\n" + Host + c.Framing + "\r\n";
    for (std::size_t cut = 0; cut < c.Body.size(); ++cut) {
      SCOPED_TRACE(std::string(c.Picture) + ", cut before " + std::to_string(cut));
      const TRawReply reply = ExchangeInPieces(Port, {head + c.Body.substr(0, cut), c.Body.substr(cut)});
      EXPECT_EQ(reply.Bytes, "HTTP/1.0 200 OK\r\n\r\n[" + c.Decoded + "]");
    }
  }
}

TEST_F(HttpServerTest, RequiredCookieAndOwnRefusalPage) {
  class TOwnConnection : public THttpConnection {
  public:
    using THttpConnection::THttpConnection;
    // Called in place of the built-in 403 answer.
    void Answer403() override { SendAnswer("HTTP/1.0 403 Forbidden\r\n\r\nown page"); }
  };
  // The server builds each connection through this factory, so every connection uses
  // TOwnConnection.
  Server.SetClientClass([](THttpSocket* socket, TKwPhpHttpServer& server) { return new TOwnConnection(socket, server); });
  Server.SetRequiredCookie("token", "s3cret");

  EXPECT_EQ(Body(Get("/index.htm").Bytes), "own page");
  EXPECT_EQ(Body(Get("/index.htm", "Cookie: token=wrong\r\n").Bytes), "own page");
  // The required cookie is found among several in the same header.
  EXPECT_EQ(Body(Get("/index.htm", "Cookie: a=b; token=s3cret\r\n").Bytes), "<p>home</p>");
  // For HEAD, the owner's refusal page is cut down to its head.
  EXPECT_EQ(RawExchange(Port, "HEAD /index.htm HTTP/1.1\r\n" + Host + "\r\n").Bytes, "HTTP/1.0 403 Forbidden\r\n\r\n")
      << "the refusal of a HEAD request is its head alone";
}

TEST_F(HttpServerTest, StartStopAndPortChange) {
  int started = 0, stopped = 0;
  // Set after SetUp's Start, so the counts cover only this test's calls.
  Server.OnServerStarted = [&] { ++started; };
  Server.OnServerStopped = [&] { ++stopped; };

  TKwPhpHttpServer other;
  other.SetPort(QString::number(Port));
  // A second server cannot take a port already in use, and Start throws.
  EXPECT_THROW(other.Start(), ERunError) << "the port is taken";

  Server.SetPort("0");
  Server.Stop();
  EXPECT_FALSE(Server.IsListening());
  // No one listens on the old port any more, so the exchange never sees a server close it.
  EXPECT_FALSE(RawExchange(Port, "GET / HTTP/1.0\r\n\r\n").Closed) << "nobody answers any more";
  Server.Start();
  EXPECT_TRUE(Server.IsListening());
  const quint16 port = Server.ListeningPort();
  // A port the system just handed out and took back: the one next to ours may belong to another test.
  quint16 freePort = 0;
  {
    // The probe closes at the end of the scope, freeing the port just before the server takes it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    freePort = probe.serverPort();
  }
  Server.SetPort(QString::number(freePort));
  EXPECT_TRUE(Server.IsListening());
  // Changing the port of a listening server moves it to the new port and keeps it listening.
  EXPECT_NE(Server.ListeningPort(), port);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(stopped, 1);
}

TEST_F(HttpServerTest, CurlFetchesLargeFilesIntactAndConcurrently) {
  QByteArray big(50 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator generator(42);
  // Fills size/4 32-bit words, which is all of the 50 MiB. The fixed seed makes the content the
  // same on every run.
  generator.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
  WriteFile(DocDir + "/big.bin", big);
  const QByteArray expected = QCryptographicHash::hash(big, QCryptographicHash::Sha256);
  // Frees the 50 MiB before the fetches start; only the hash is needed from here on.
  big.clear();

  const QString url = QString("http://127.0.0.1:%1/big.bin").arg(Port);
  std::vector<std::unique_ptr<QProcess>> fetches;
  const QString outDir = QString::fromStdString(testsupport::MakeScratchDir("curl"));
  for (int i = 0; i < 3; ++i) {
    auto curl = std::make_unique<QProcess>();
    curl->start("curl", {"-sS", "--fail", "-o", outDir + QString("/big%1.bin").arg(i), url});
    fetches.push_back(std::move(curl));
  }
  auto small = std::make_unique<QProcess>();
  // Addressed by "localhost", so the server must also accept a Host line with that name and the
  // port.
  small->start("curl", {"-sS", "--fail", "-o", outDir + "/index.htm", QString("http://localhost:%1/").arg(Port)});
  fetches.push_back(std::move(small));

  QEventLoop loop;
  int running = int(fetches.size());
  for (auto& curl : fetches)
    QObject::connect(curl.get(), &QProcess::finished, &loop, [&] {
      if (--running == 0)
        loop.quit();
    });
  // Caps the wait at 60 s if a fetch hangs.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fetches[i]->exitCode(), 0) << fetches[i]->readAllStandardError().toStdString();
    QFile file(outDir + QString("/big%1.bin").arg(i));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    EXPECT_EQ(hash.result(), expected);
  }
  QFile index(outDir + "/index.htm");
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_EQ(index.readAll(), "<p>home</p>");
}

// An owner's answer far larger than the socket takes at once goes out through the send queue, in order,
// to a client with a small receive window.
TEST_F(HttpServerTest, LargeOwnerAnswerArrivesWholeThroughTheSendQueue) {
  QByteArray body(6 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < body.size(); ++i)
    body[i] = char('a' + (i * 7 + i / 4093) % 26);
  const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
  Server.OnGetDocument = [&](THttpConnection& client, THttpGetFlag& flags) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(head + body);
    client.SetDocStream(std::move(buffer));
    flags = THttpGetFlag::hgSendStream;
  };
  std::string received;
  RunBesideEventLoop([&] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /stream HTTP/1.0\r\n" + Host + "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char piece[1000];
    for (ssize_t n; (n = ::recv(fd, piece, sizeof piece, 0)) > 0;)
      received.append(piece, std::size_t(n));
    ::close(fd);
  });
  ASSERT_EQ(received.size(), std::size_t(head.size() + body.size()));
  // EXPECT_TRUE on == avoids printing megabytes of data on failure.
  EXPECT_TRUE(received == (head + body).toStdString());
}

// A client that stops reading a large answer and goes, and a FIFO that must not be opened for reading.
TEST_F(HttpServerTest, ClientLeavingALargeAnswerAndAFifoLeaveTheServerServing) {
  WriteFile(DocDir + "/big.bin", QByteArray(8 * 1024 * 1024, 'z'));
  // A FIFO named like a page. Opening it for reading could block, and it must get a 404.
  ASSERT_EQ(::mkfifo(QFile::encodeName(DocDir + "/pipe.html").constData(), 0600), 0);
  const int fd = ConnectLoopback(Port);
  ASSERT_GE(fd, 0);
  const std::string request = "GET /big.bin HTTP/1.1\r\n" + Host + "\r\n";
  ASSERT_EQ(::send(fd, request.data(), request.size(), 0), ssize_t(request.size()));
  char some[4096];
  // MSG_DONTWAIT lets the event loop keep serving while the check waits for the first bytes of the
  // large answer.
  ASSERT_TRUE(ProcessEventsUntil([&] { return ::recv(fd, some, sizeof some, MSG_DONTWAIT) > 0; }, 10000));
  ::close(fd);
  // The client left partway through the answer, and the server must drop it.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Server.ClientCount() == 0; }, 10000)) << Server.ClientCount();

  EXPECT_THAT(Get("/pipe.html").Bytes, StartsWith("HTTP/1.1 404 Not Found\r\n"));
  // After both, the server still serves ordinary requests.
  EXPECT_EQ(Body(Get("/index.htm").Bytes), "<p>home</p>");
}

} // namespace
