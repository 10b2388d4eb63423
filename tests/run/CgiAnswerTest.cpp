// The interpreter's output turned into HTTP answers, and the fixed pages.
#include "run/gateway/CgiAnswer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// The whole literal, NUL bytes included.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
  // Taking N - 1 bytes drops only the terminating NUL, so embedded NULs survive; a QByteArray
  // built from a plain char pointer would stop at the first one.
  return QByteArray(text, N - 1);
}

// CgiOutputToHttpAnswer drops the Status header and uses its code as the status line, and fills in
// a standard reason phrase when only a number is given. A Location header without Status gives
// 302. It drops Content-Length, Connection and Transfer-Encoding and writes its own Content-Length
// and Connection: close. It turns bare LF header endings into CRLF and leaves the body byte for
// byte as it is.
TEST(CgiAnswerTest, StatusAndLocationHeadersDecideTheStatusLine) {
  const struct {
    const char* Picture;
    QByteArray Output;
    QByteArray Expected;
  } cases[] = {
      {"plain page", "Content-type: text/html\r\n\r\n<p>x</p>",
       "HTTP/1.1 200 OK\r\nContent-type: text/html\r\nContent-Length: 8\r\nConnection: close\r\n\r\n<p>x</p>"},
      {"Status removed", "Status: 404 Not Found\r\nContent-type: text/html\r\n\r\ngone",
       "HTTP/1.1 404 Not Found\r\nContent-type: text/html\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone"},
      {"Location alone", "Location: /b.php\r\nContent-type: text/html\r\n\r\n",
       "HTTP/1.1 302 Found\r\nLocation: /b.php\r\nContent-type: text/html\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"Location with Status", "status: 301\nLocation: /b.php\n\n",
       "HTTP/1.1 301 Moved Permanently\r\nLocation: /b.php\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"bad Status ignored", "Status: abc\r\nX: 1\r\n\r\nz",
       "HTTP/1.1 200 OK\r\nX: 1\r\nContent-Length: 1\r\nConnection: close\r\n\r\nz"},
      {"framing headers replaced", "Content-Length: 99\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\nab",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nab"},
      {"no empty line", "X-Only: 1\r\n", "HTTP/1.1 200 OK\r\nX-Only: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"binary body untouched", Bytes("Content-type: image/png\n\n\x89PNG\r\n\r\n\0\x01"),
       Bytes("HTTP/1.1 200 OK\r\nContent-type: image/png\r\nContent-Length: 10\r\nConnection: close\r\n\r\n"
             "\x89PNG\r\n\r\n\0\x01")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    EXPECT_EQ(CgiOutputToHttpAnswer("HTTP/1.1", c.Output), c.Expected);
  }
}

TEST(CgiAnswerTest, OutputThatIsNoValidAnswerIsABadGateway) {
  // Each of these is refused: empty output, an informational 1xx status that would let a second
  // answer through, codes outside 100 to 599 or written with a leading zero, a bare CR inside a
  // header, and a NUL inside a header.
  for (const QByteArray& output :
       {QByteArray(), QByteArray("Status: 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nsmuggled"),
        QByteArray("Status: 199\r\n\r\nx"), QByteArray("Status: 600 Beyond\r\n\r\nx"),
        QByteArray("Status: 099\r\n\r\nx"), QByteArray("X-A: 1\rSet-Cookie: evil=1\r\n\r\nx"),
        Bytes("X-A: 1\0\r\n\r\nx")}) {
    SCOPED_TRACE(output.toStdString());
    // The protocol version passed in starts the 502 line too.
    const std::string answer = CgiOutputToHttpAnswer("HTTP/1.0", output).toStdString();
    EXPECT_THAT(answer, StartsWith("HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/html; charset=utf-8\r\n"));
    EXPECT_THAT(answer, Not(HasSubstr("smuggled")));
    EXPECT_THAT(answer, Not(HasSubstr("evil")));
  }
}

TEST(CgiAnswerTest, WithoutBodyTheHeadersStayThoseWithIt) {
  const QByteArray output = "Set-Cookie: a=1\r\nContent-type: text/plain\r\n\r\nhello";
  const QByteArray full = CgiOutputToHttpAnswer("HTTP/1.1", output);
  // Leaving out the body gives exactly the full answer cut after its blank line, so Content-Length
  // still states the body's length.
  EXPECT_EQ(CgiOutputToHttpAnswer("HTTP/1.1", output, false), full.left(full.indexOf("\r\n\r\n") + 4));
  EXPECT_TRUE(full.endsWith("\r\n\r\nhello"));
}

TEST(CgiAnswerTest, OutputOfOnlyAStatusLineBecomesAPage) {
  // A status line alone is wrapped into a page. Its text is HTML-escaped, the part after "Status:"
  // becomes the heading, and the original line, ending in CRLF, appears inside pre.
  const QByteArray page = WrapStatusOnlyOutput("Status: 403 <Forbidden>\n");
  EXPECT_EQ(page, "Status: 403 <Forbidden>\r\nContent-type: text/html; charset=utf-8\r\n\r\n<html><body><h1> 403 &lt;Forbidden&gt;</h1>"
                  "<pre>Status: 403 &lt;Forbidden&gt;\r\n</pre></body></html>");
  EXPECT_THAT(CgiOutputToHttpAnswer("HTTP/1.1", page).toStdString(), StartsWith("HTTP/1.1 403 <Forbidden>\r\n"));

  for (const QByteArray& unchanged :
       {QByteArray("Status:1"), QByteArray("Status: 404\r\n\r\nbody"), QByteArray("X: 1\r\nStatus: 404\r\n"),
        QByteArray("Status: 302 Found\r\nLocation: /b.php\r\nContent-type: text/html\r\n\r\n"),
        QByteArray("Status: " + QByteArray(10000, 'x'))})
    EXPECT_EQ(WrapStatusOnlyOutput(unchanged), unchanged);
}

TEST(CgiAnswerTest, FixedPagesCarryTheirTextsAndLengths) {
  const std::string forbidden = Answer403Text("HTTP/1.1").toStdString();
  EXPECT_THAT(forbidden, StartsWith("HTTP/1.1 403 Forbidden\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "));
  EXPECT_THAT(forbidden, HasSubstr("<!-- " + std::string(100, '-') + " -->\r\n<H1>Forbidden</H1>"));
  const std::string notAllowed = Answer405Text("HTTP/1.0").toStdString();
  EXPECT_THAT(notAllowed, HasSubstr("<p>Cannot POST to a document that is not a PHP script.</p>"));
  for (const std::string& answer : {forbidden, notAllowed}) {
    const auto bodyAt = answer.find("\r\n\r\n") + 4;
    // The Content-Length each fixed answer carries must equal the number of bytes after its blank
    // line.
    EXPECT_THAT(answer, HasSubstr("Content-Length: " + std::to_string(answer.size() - bodyAt) + "\r\n"));
  }
  EXPECT_THAT(const_Answer_PHPPathError().toStdString(), StartsWith("Content-type: text/html; charset=utf-8\r\n\r\n"));
  EXPECT_THAT(const_Answer_PHPPathError().toStdString(), HasSubstr("<h1>PHP Interpreter Not Found</h1>"));
  EXPECT_THAT(const_Answer_PHPCgiExeError().toStdString(), HasSubstr("<h1>PHP Interpreter Not Properly Installed</h1>"));
  EXPECT_THAT(const_Answer_TimeOut().toStdString(), HasSubstr("<h1>Request Timed Out</h1>"));
  // The time-out page, passed through the CGI conversion, produces a 504 answer.
  EXPECT_THAT(CgiOutputToHttpAnswer("HTTP/1.1", const_Answer_TimeOut()).toStdString(),
              StartsWith("HTTP/1.1 504 Gateway Timeout\r\n"));
}

} // namespace
