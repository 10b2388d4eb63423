// Which file a script request runs, and the CGI/1.1 environment the interpreter gets for it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the environment of one script request is made from.
struct TCgiRequest {
  QByteArray Method;             // "GET" or "POST"
  QByteArray Target;             // the request target as the client sent it
  QByteArray Query;              // the URL's query, undecoded
  QByteArray Version;            // "HTTP/1.0" or "HTTP/1.1"
  QList<QByteArray> HeaderLines; // as received
  qint64 ContentLength = 0;      // POST: the length of the body
  QByteArray ContentType;        // POST: the request's own
  QString RemoteAddr;
  quint16 ServerPort = 0;
  QString DocDir;
  QString Document;              // the decoded script inside DocDir that the URL names
  QString PathInfo;              // the decoded rest of the URL's path after the script, from its "/"
  QString FileToRun;             // Document, or the temporary copy run in its place
};

// The path of fileName below docDir without a leading "/"; empty when it is not below docDir. A name
// without a folder (the caption of an untitled document) stands for itself.
QString PathBelowDocDir(const QString& docDir, const QString& fileName);

// True when document is the file being run: the same path below docDir, compared exactly.
bool CheckIfThisIsRunningFilename(const QString& docDir, const QString& document, const QString& runningFileName);

// The temporary copy when there is one and the request asks for the running document or for the copy's
// own name; else the document itself.
QString FileToRunFor(const QString& document, bool isRunning, const QString& tempRunFileName);

// The cookie header value without the pairs named cookieName; empty when nothing else is left.
QByteArray RemoveCookie(const QByteArray& cookies, const QByteArray& cookieName);

// The child's whole environment as "NAME=value" entries: the extra variables (NAME=value lines, the first
// of a name counts), then the CGI variables, which replace extra ones of the same name, the request's headers
// as HTTP_* variables where the extra variables do not name them, and PATH unless the extra variables give
// one. Only entries with a name and a non-empty value are kept. hiddenCookie names a cookie that never reaches
// the script. File names, the request's target and its query are read as DecodeFileName reads names, so that
// EncodeFileName gives the interpreter their bytes.
QStringList BuildCgiEnvironment(const QString& extraEnvironment, const TCgiRequest& request,
                                const QByteArray& hiddenCookie);

// The own environment of a resident interpreter, which serves many requests: the extra variables but those
// that name CGI variables or request headers, PATH unless the extra variables give one, and
// PHP_FCGI_MAX_REQUESTS=0 (it serves on) unless they give it. Each request's variables reach it apart from this.
QStringList BuildInterpreterEnvironment(const QString& extraEnvironment);

// The fixed value of SERVER_SOFTWARE.
extern const char* const CgiServerSoftware;
