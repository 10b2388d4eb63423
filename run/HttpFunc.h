// Helpers shared by the HTTP server and the CGI gateway: content types and mapping a URL path to a file.
#pragma once

#include <QByteArray>
#include <QString>

// The content type of a file, by its extension. When "mime.conf" exists (GetDataFilePath), its
// "extension=type" lines decide and an unlisted extension gives an empty type; otherwise a small built-in
// table applies, with "application/binary" for anything it does not know.
QString ContentTypeFromFileName(const QString& fileName);

// The outcome of mapping a request path below a document folder. Status is 0 when FileName is valid,
// else the HTTP status to answer (400 malformed, 403 outside the folder).
struct TUrlPathMapping {
  int Status = 0;
  QString FileName;
};

// Maps the undecoded path of a request (without its query) to a file inside docDir: percent escapes are
// decoded once to bytes, which must be UTF-8 without NUL; "." and ".." segments are resolved and may not
// climb above docDir; a path naming a folder ("/", "/a/", "/a/..") gets defaultDoc appended. Symlinks
// inside the folder are followed when the file is opened.
TUrlPathMapping UrlPathToFileName(const QString& docDir, const QByteArray& path, const QString& defaultDoc);

// Text made safe to put inside HTML.
QByteArray HtmlEscape(const QByteArray& text);
