// Which file a script request runs, and the environment built for it.
#include "run/gateway/CgiEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

using testing::Contains;
using testing::Not;

namespace {

// Each row names a document folder, the requested document and the editor's running file, and
// CheckIfThisIsRunningFilename must accept only the very same path. A doubled slash after
// "/w/site/" still matches. A shorter tail of the name ("/w/site/sub/hp") is refused, and so are a
// tail of the path, the folder itself, a differing letter case and an empty running name. A bare
// caption such as "untitled-1" matches the document of that name directly in the folder.
TEST(CgiEnvironmentTest, RunningFileIsAnExactPathBelowTheDocumentFolder) {
  const struct {
    const char* Picture;
    const char* DocDir;
    const char* Document;
    const char* Running;
    bool Expected;
  } cases[] = {
      {"the running file", "/w/site", "/w/site/sub/index.php", "/w/site/sub/index.php", true},
      {"through a doubled slash", "/w/site/", "/w/site/sub/index.php", "/w/site//sub/index.php", true},
      {"a suffix of its name", "/w/site", "/w/site/sub/hp", "/w/site/sub/index.php", false},
      {"a suffix of its path", "/w/site", "/w/site/index.php", "/w/site/sub/index.php", false},
      {"the folder itself", "/w/site", "/w/site/", "/w/site/index.php", false},
      {"another case", "/w/site", "/w/site/sub/Index.php", "/w/site/sub/index.php", false},
      {"the caption of an untitled sheet", "/tmp/az/", "/tmp/az/untitled-1", "untitled-1", true},
      {"running file outside the folder", "/w/site", "/w/site/index.php", "/elsewhere/index.php", false},
      {"nothing running", "/w/site", "/w/site/index.php", "", false},
  };
  for (const auto& c : cases) {
    // The row's picture goes into any failure message, so a failing row can be told from the
    // others.
    SCOPED_TRACE(c.Picture);
    EXPECT_EQ(CheckIfThisIsRunningFilename(c.DocDir, c.Document, c.Running), c.Expected);
  }
}

// The copy is chosen when the document is the running one, or when the request names the copy
// itself: "/w/sub/PHPAB12.TMP" picks "/w/phpAB12.tmp" though folder and letter case differ. Any
// other document runs as it is, and so does the running one when no copy is set.
TEST(CgiEnvironmentTest, TemporaryCopyRunsForTheRunningDocumentOrItsOwnName) {
  EXPECT_EQ(FileToRunFor("/w/a.php", true, "/w/phpAB12.tmp"), "/w/phpAB12.tmp");
  EXPECT_EQ(FileToRunFor("/w/sub/PHPAB12.TMP", false, "/w/phpAB12.tmp"), "/w/phpAB12.tmp");
  EXPECT_EQ(FileToRunFor("/w/b.php", false, "/w/phpAB12.tmp"), "/w/b.php");
  EXPECT_EQ(FileToRunFor("/w/a.php", true, ""), "/w/a.php");
}

// Every piece with exactly that name goes, whatever spaces surround it, and the rest are trimmed
// and joined with "; ". A longer name that starts with it ("azarod_runner") is kept, and so is a
// piece without "=" ("flag").
TEST(CgiEnvironmentTest, RemovesOneCookieAndKeepsTheRest) {
  EXPECT_EQ(RemoveCookie("a=1; azarod_run=x; b=2", "azarod_run"), "a=1; b=2");
  EXPECT_EQ(RemoveCookie(" azarod_run=x ;azarod_run=y", "azarod_run"), "");
  EXPECT_EQ(RemoveCookie("azarod_runner=1;flag", "azarod_run"), "azarod_runner=1; flag");
}

// A GET for a document answered from a copy. Its headers test merging (two X-Forwarded-For lines
// differing in case) and dropping (Proxy, a name with an underscore, a Content-Type line). The
// run's cookie sits inside a lower-case Cookie line.
TCgiRequest GetRequest() {
  TCgiRequest request;
  request.Method = "GET";
  request.Query = "x=1";
  request.Version = "HTTP/1.1";
  request.HeaderLines = {"Host: 127.0.0.1:8088", "cookie: a=b; azarod_run=secret", "X-Forwarded-For: 1.2.3.4",
                         "x-forwarded-for: 5.6.7.8", "Proxy: http://evil:1", "X_Smuggled: 1", "Content-Type: text/x"};
  request.RemoteAddr = "127.0.0.1";
  request.ServerPort = 8088;
  request.DocDir = "/w/site/";
  request.Document = "/w/site/sub/a b.php";
  request.FileToRun = "/w/site/sub/phpAB12.tmp";
  return request;
}

TEST(CgiEnvironmentTest, GetRequestGivesTheCgiVariablesAndHeadersOnly) {
  // No extra variables, and the name of the cookie to strip.
  const QStringList block = BuildCgiEnvironment("", GetRequest(), "azarod_run");
  // DOCUMENT_ROOT loses the folder's trailing slash, and SCRIPT_NAME is the document below the
  // folder with its space unchanged. Both SCRIPT_FILENAME and PATH_TRANSLATED name the copy, and
  // the two X-Forwarded-For lines become one value joined by ", ".
  for (const char* entry : {"SERVER_SOFTWARE=Brelix DIR Azarod/4.2.5.1", "SERVER_NAME=127.0.0.1",
                            "GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET", "HTTP_COOKIE=a=b", "QUERY_STRING=x=1",
                            "SCRIPT_FILENAME=/w/site/sub/phpAB12.tmp", "PATH_TRANSLATED=/w/site/sub/phpAB12.tmp",
                            "DOCUMENT_ROOT=/w/site", "SCRIPT_NAME=/sub/a b.php", "REQUEST_URI=/sub/a b.php?x=1",
                            "REDIRECT_STATUS=200", "SERVER_PORT=8088", "SERVER_PROTOCOL=HTTP/1.1",
                            "REMOTE_ADDR=127.0.0.1", "HTTP_HOST=127.0.0.1:8088",
                            "HTTP_X_FORWARDED_FOR=1.2.3.4, 5.6.7.8", "PATH=/usr/local/bin:/usr/bin:/bin"})
    EXPECT_THAT(block, Contains(QString(entry)));
  // Exactly 18 entries, so nothing else made it into the block: no HTTP_PROXY, nothing from the
  // underscored header, no CONTENT_TYPE from the header line. On failure the whole block is
  // printed.
  EXPECT_EQ(block.size(), 18) << block.join('\n').toStdString();
}

// The extra text is split into lines, trimming spaces and a trailing carriage return. Lines with
// an empty value or no name are dropped, and names the gateway sets itself keep the gateway's
// values.
TEST(CgiEnvironmentTest, ExtraVariablesGiveWayToTheCgiOnes) {
  TCgiRequest request = GetRequest();
  request.Method = "POST";
  request.Query = "";
  request.ContentLength = 0;
  request.ContentType = "multipart/form-data; boundary=x";
  request.HeaderLines = {"Host: 127.0.0.1:8088", "Cookie: azarod_run=secret"};
  // HTTP_COOKIE from this text is not taken, even though stripping the run's cookie leaves the
  // request with none. PATH is one name the text does replace.
  const QStringList block = BuildCgiEnvironment(
      "SERVER_NAME=foo\n  MY_SETTING = on \r\nSERVER_NAME=bar\nEMPTY=\n=nameless\nPATH=/opt/php/bin\nHTTP_COOKIE=x=1\n"
      "REQUEST_METHOD=GET",
      request, "azarod_run");
  // An empty query leaves REQUEST_URI without a "?" and QUERY_STRING out entirely, while a zero
  // CONTENT_LENGTH is still given.
  for (const char* entry : {"SERVER_NAME=127.0.0.1", "MY_SETTING=on", "PATH=/opt/php/bin", "REQUEST_METHOD=POST",
                            "CONTENT_TYPE=multipart/form-data; boundary=x", "CONTENT_LENGTH=0",
                            "REQUEST_URI=/sub/a b.php"})
    EXPECT_THAT(block, Contains(QString(entry)));
  // SERVER_NAME appears twice in the extra text and is also set by the gateway, yet the block
  // holds it once.
  EXPECT_EQ(block.filter(QRegularExpression("^SERVER_NAME=")).size(), 1);
  for (const char* name : {"EMPTY=", "QUERY_STRING=", "HTTP_COOKIE=", "=nameless"})
    EXPECT_TRUE(block.filter(QRegularExpression(QString("^") + name)).isEmpty()) << name;
}

// HTTP_ variables in the extra text replace those made from the browser's headers, Host included;
// other headers still come through.
TEST(CgiEnvironmentTest, TheUsersHeaderVariablesWinOverTheBrowsersHeaders) {
  TCgiRequest request = GetRequest();
  request.HeaderLines = {"Host: 127.0.0.1:8088", "User-Agent: the browser", "Accept-Language: en-US",
                         "accept-language: en", "Accept: text/html"};
  const QStringList block = BuildCgiEnvironment(
      "HTTP_USER_AGENT=Mozilla/4.0 (compatible; mine)\nHTTP_ACCEPT_LANGUAGE=de\nHTTP_HOST=example.test", request, "");
  for (const char* entry : {"HTTP_USER_AGENT=Mozilla/4.0 (compatible; mine)", "HTTP_ACCEPT_LANGUAGE=de",
                            "HTTP_HOST=example.test", "HTTP_ACCEPT=text/html"})
    EXPECT_THAT(block, Contains(QString(entry)));
  // The two Accept-Language lines and the extra HTTP_ACCEPT_LANGUAGE together give a single entry.
  for (const char* name : {"HTTP_USER_AGENT=", "HTTP_ACCEPT_LANGUAGE=", "HTTP_HOST="})
    EXPECT_EQ(block.filter(QRegularExpression(QString("^") + name)).size(), 1) << name;
}

} // namespace
