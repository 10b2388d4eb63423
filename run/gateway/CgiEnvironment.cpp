// The CGI environment of a script request and the running-file decisions.
#include "run/gateway/CgiEnvironment.h"

#include "platform/qt/FileNameBytes.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

const char* const CgiServerSoftware = "Brelix DIR Azarod/4.2.5.1";

namespace {

// Ordered name=value entries, as the block is written; "Set" replaces in place.
class TEnvironmentList {
public:
  // Only the first entry of a name counts, so a later duplicate line in the extra variables is
  // ignored.
  void Add(const QString& name, const QString& value) {
    if (!Has(name))
      FEntries.emplace_back(name, value);
  }

  // A replaced entry keeps its position, and a new name is appended at the end.
  void Set(const QString& name, const QString& value) {
    for (auto& entry : FEntries) {
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    }
    FEntries.emplace_back(name, value);
  }

  void Remove(const QString& name) {
    std::erase_if(FEntries, [&](const auto& entry) { return entry.first == name; });
  }

  bool Has(const QString& name) const {
    for (const auto& entry : FEntries)
      if (entry.first == name)
        return true;
    return false;
  }

  // Values are trimmed here, and entries with an empty name or an empty trimmed value are dropped.
  // Setting a variable to an empty value therefore keeps it out of the block, as happens with a
  // POST that has no content type.
  QStringList Block() const {
    QStringList block;
    for (const auto& [name, value] : FEntries) {
      const QString trimmed = value.trimmed();
      if (!name.isEmpty() && !trimmed.isEmpty())
        block.append(name + u'=' + trimmed);
    }
    return block;
  }

private:
  std::vector<std::pair<QString, QString>> FEntries;
};

// The trailing "/" keeps "/srv/docs" from matching "/srv/docs2/a.php" as a prefix. For "/",
// cleanPath already ends with "/", so it is not doubled.
QString Folder(const QString& path) {
  QString folder = QDir::cleanPath(path);
  if (!folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}

// Underscore is not accepted, because "-" becomes "_" and "X_Foo" would otherwise collide with
// "X-Foo" as HTTP_X_FOO.
bool IsHeaderNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// HTTP_NAME for a header name, or empty for a name that cannot become one unambiguously.
QString HeaderVariableName(const QByteArray& header) {
  if (header.isEmpty())
    return {};
  for (char c : header)
    if (!IsHeaderNameChar(c))
      return {};
  // For example, "Accept-Language" becomes HTTP_ACCEPT_LANGUAGE.
  QByteArray name = "HTTP_" + header.toUpper();
  name.replace('-', '_');
  return QString::fromLatin1(name);
}

// Headers that have their own CGI variables, "Transfer-Encoding" (the script gets the body decoded, with
// its length), and "Proxy", whose HTTP_PROXY would steer the script's outgoing requests through a server
// the request names.
bool IsPassedAsHttpVariable(const QByteArray& lowerName) {
  return lowerName != "cookie" && lowerName != "content-type" && lowerName != "content-length" &&
         lowerName != "transfer-encoding" && lowerName != "proxy";
}

void SetHeaderVariables(TEnvironmentList& environment, const QList<QByteArray>& headerLines) {
  // Header order follows each name's first appearance, and repeated headers are joined. For
  // example, "Accept: a" and "Accept: b" give "a, b".
  std::vector<std::pair<QString, QByteArray>> headers;
  for (const QByteArray& line : headerLines) {
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or one with nothing before it, has no name and is skipped.
    if (colon <= 0)
      continue;
    const QByteArray name = line.left(colon).trimmed();
    if (!IsPassedAsHttpVariable(name.toLower()))
      continue;
    const QString variable = HeaderVariableName(name);
    if (variable.isEmpty())
      continue;
    const QByteArray value = line.mid(colon + 1).trimmed();
    auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == variable; });
    if (found == headers.end())
      headers.emplace_back(variable, value);
    else
      found->second += ", " + value;
  }
  // A header fills only a name the user's extra variables leave free: what the user set is what the script sees.
  for (const auto& [name, value] : headers)
    environment.Add(name, QString::fromUtf8(value));
}

// Cookie values are joined with "; " and empty values are skipped, so "a=1" and "b=2" give "a=1;
// b=2".
QByteArray CookieHeader(const QList<QByteArray>& headerLines) {
  QByteArray cookies;
  for (const QByteArray& line : headerLines) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.left(colon).trimmed().toLower() != "cookie")
      continue;
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (value.isEmpty())
      continue;
    if (!cookies.isEmpty())
      cookies += "; ";
    cookies += value;
  }
  return cookies;
}

} // namespace

// The file name is cleaned before the prefix test. For example, with docDir "/srv/www",
// "/srv/www/sub/../a.php" becomes "a.php", while "/srv/www" itself or any path outside it gives an
// empty result.
QString PathBelowDocDir(const QString& docDir, const QString& fileName) {
  if (fileName.isEmpty())
    return {};
  if (!fileName.contains(u'/'))
    return fileName;
  const QString root = Folder(docDir);
  const QString clean = QDir::cleanPath(fileName);
  if (!clean.startsWith(root) || clean.size() == root.size())
    return {};
  return clean.mid(root.size());
}

// An empty path below docDir never matches, so a document outside docDir is never taken as the
// running one.
bool CheckIfThisIsRunningFilename(const QString& docDir, const QString& document, const QString& runningFileName) {
  const QString requested = PathBelowDocDir(docDir, document);
  return !requested.isEmpty() && requested == PathBelowDocDir(docDir, runningFileName);
}

// Only the last path part is compared, without regard to case, so a request for the copy's own
// name from any folder runs the copy.
QString FileToRunFor(const QString& document, bool isRunning, const QString& tempRunFileName) {
  if (tempRunFileName.isEmpty())
    return document;
  const bool sameName =
      QFileInfo(tempRunFileName).fileName().compare(QFileInfo(document).fileName(), Qt::CaseInsensitive) == 0;
  return isRunning || sameName ? tempRunFileName : document;
}

// A pair without "=" is matched by its whole text, and an empty cookieName removes nothing. For
// example, "a=1; azarod_run=x; b" without azarod_run gives "a=1; b".
QByteArray RemoveCookie(const QByteArray& cookies, const QByteArray& cookieName) {
  QList<QByteArray> kept;
  for (const QByteArray& pair : cookies.split(';')) {
    const QByteArray trimmed = pair.trimmed();
    if (trimmed.isEmpty())
      continue;
    const qsizetype equals = trimmed.indexOf('=');
    const QByteArray name = (equals < 0 ? trimmed : trimmed.left(equals)).trimmed();
    if (!cookieName.isEmpty() && name == cookieName)
      continue;
    kept.append(trimmed);
  }
  return kept.join("; ");
}

QStringList BuildCgiEnvironment(const QString& extraEnvironment, const TCgiRequest& request,
                                const QByteArray& hiddenCookie) {
  TEnvironmentList environment;
  // A line needs a name before its "=", and the value is trimmed later by Block.
  for (const QString& rawLine : extraEnvironment.split(u'\n')) {
    const QString line = rawLine.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0)
      environment.Add(line.left(equals).trimmed(), line.mid(equals + 1));
  }

  const bool post = request.Method == "POST";
  environment.Set("SERVER_SOFTWARE", CgiServerSoftware);
  environment.Set("SERVER_NAME", "127.0.0.1");
  environment.Set("GATEWAY_INTERFACE", "CGI/1.1");
  environment.Set("REQUEST_METHOD", QString::fromLatin1(request.Method));
  // Only a POST sets these two; for any other method an extra variable of either name stays as
  // given.
  if (post) {
    environment.Set("CONTENT_TYPE", QString::fromUtf8(request.ContentType));
    environment.Set("CONTENT_LENGTH", QString::number(request.ContentLength));
  }
  // When nothing is left after the hidden cookie is taken out, HTTP_COOKIE is removed, even one
  // set by the extra variables.
  const QByteArray cookies = RemoveCookie(CookieHeader(request.HeaderLines), hiddenCookie);
  if (cookies.isEmpty())
    environment.Remove("HTTP_COOKIE");
  else
    environment.Set("HTTP_COOKIE", QString::fromUtf8(cookies));
  const QString query = DecodeFileName(request.Query);
  environment.Set("QUERY_STRING", query);
  environment.Set("SCRIPT_FILENAME", request.FileToRun);
  const QString documentRoot = QDir::cleanPath(request.DocDir);
  environment.Set("DOCUMENT_ROOT", documentRoot);
  // The path info has no "." or ".." segments left, so its translation stays inside the folder too.
  if (request.PathInfo.isEmpty()) {
    environment.Remove("PATH_INFO");
    environment.Set("PATH_TRANSLATED", request.FileToRun);
  } else {
    environment.Set("PATH_INFO", request.PathInfo);
    // With the root "/", its prefix is left out to avoid "//a". A root of "/srv/www" and path info
    // "/a/b" give "/srv/www/a/b".
    environment.Set("PATH_TRANSLATED", (documentRoot == u"/" ? QString() : documentRoot) + request.PathInfo);
  }
  // For example, a Document of "/srv/www/sub/index.php" under "/srv/www" gives "/sub/index.php".
  const QString scriptName = u'/' + PathBelowDocDir(request.DocDir, request.Document);
  environment.Set("SCRIPT_NAME", scriptName);
  // Without a target, the URI is rebuilt from the script name and the decoded query, and the "?"
  // is added only for a non-blank query.
  if (!request.Target.isEmpty())
    environment.Set("REQUEST_URI", DecodeFileName(request.Target));
  else
    environment.Set("REQUEST_URI", query.trimmed().isEmpty() ? scriptName : scriptName + u'?' + query);
  // php-cgi built with force-redirect refuses to run a script unless this variable is set.
  environment.Set("REDIRECT_STATUS", "200");

  environment.Set("SERVER_PORT", QString::number(request.ServerPort));
  environment.Set("SERVER_PROTOCOL", QString::fromLatin1(request.Version));
  environment.Set("REMOTE_ADDR", request.RemoteAddr);
  // The header variables come after the CGI variables and use Add, so no header can replace a CGI
  // variable or one the user set.
  SetHeaderVariables(environment, request.HeaderLines);
  environment.Add("PATH", "/usr/local/bin:/usr/bin:/bin");
  return environment.Block();
}

QStringList BuildInterpreterEnvironment(const QString& extraEnvironment) {
  // Per-request variable names, which belong to each request and not to a resident interpreter's
  // own environment.
  static const QStringList requestNames = {
      "SERVER_SOFTWARE", "SERVER_NAME",   "GATEWAY_INTERFACE", "REQUEST_METHOD", "CONTENT_TYPE",    "CONTENT_LENGTH",
      "QUERY_STRING",    "SCRIPT_FILENAME", "DOCUMENT_ROOT",   "PATH_INFO",      "PATH_TRANSLATED", "SCRIPT_NAME",
      "REQUEST_URI",     "REDIRECT_STATUS", "SERVER_PORT",     "SERVER_PROTOCOL", "REMOTE_ADDR"};
  TEnvironmentList environment;
  for (const QString& rawLine : extraEnvironment.split(u'\n')) {
    const QString line = rawLine.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    const QString name = line.left(equals).trimmed();
    if (equals > 0 && !requestNames.contains(name) && !name.startsWith(QLatin1String("HTTP_")))
      environment.Add(name, line.mid(equals + 1));
  }
  environment.Add("PATH", "/usr/local/bin:/usr/bin:/bin");
  // An interpreter that ends after so many requests takes its compiled files with it; the next one starts cold.
  environment.Add("PHP_FCGI_MAX_REQUESTS", "0");
  return environment.Block();
}
