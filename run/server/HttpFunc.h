// Helpers shared by the HTTP server and the CGI gateway: content types and mapping a URL path to a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The content type of a file, by its extension. When "mime.conf" exists (GetDataFilePath), its
// "extension=type" lines decide; otherwise a small built-in table applies. Empty when the table in use does
// not list the extension.
QString ContentTypeFromFileName(const QString& fileName);

// The type of a file no table lists, from its first bytes: "text/plain" for text (UTF-8 without control
// characters other than blanks and line ends), else "application/octet-stream".
QString ContentTypeOfUnlistedFile(const QByteArray& start);

// The outcome of mapping a request path below a document folder. Status is 0 when FileName is valid,
// else the HTTP status to answer (400 malformed, 403 outside the folder).
struct TUrlPathMapping {
  int Status = 0;
  QString FileName;
  QString Root;         // docDir ending in "/"
  QStringList Segments; // the decoded path below Root, "." and ".." resolved
  bool NamesFolder = false;
};

// Maps the undecoded path of a request (without its query) to a file inside docDir: percent escapes are
// decoded once to bytes, which must hold no NUL and become a name as DecodeFileName reads one (docDir is one
// too); "." and ".." segments are resolved and may not
// climb above docDir; a path naming a folder ("/", "/a/", "/a/..") gets the first of defaultDocs that
// exists in that folder appended, or the first of them when none does.
TUrlPathMapping UrlPathToFileName(const QString& docDir, const QByteArray& path, const QStringList& defaultDocs);

// True when fileName, with every symlink resolved, lies inside folder (itself resolved). A name that does
// not exist yet is judged by its nearest existing parent.
bool IsInsideFolder(const QString& folder, const QString& fileName);

// IsInsideFolder, and the file opened for reading (non-blocking) by the same resolution, so that what is
// checked is what is read. Descriptor is -1 when the file could not be opened that way; the caller closes it.
struct TInsideFile {
  bool Inside = false;
  int Descriptor = -1;
};
TInsideFile OpenInsideFolder(const QString& folder, const QString& fileName);

// Text made safe to put inside HTML.
QByteArray HtmlEscape(const QByteArray& text);
