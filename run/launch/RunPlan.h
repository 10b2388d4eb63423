// The decisions of a run that need no window: which document runs, whether it is saved or copied first,
// which folder the server serves and which URL the preview opens.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The sheet a run uses: the last one carrying the start-script mark, else the active one.
int ChooseRunSheet(const std::vector<bool>& startScriptMarks, int activeIndex);

// With an external server the document must be saved first: when it is modified or has no file name.
bool MustSaveBeforeExternalRun(bool modified, bool hasFileName);

// Whether the root folder (trimmed, any case) occurs anywhere in the folder of the running file. A root
// that is only part of a longer path passes too, as it always has.
bool IsInsideRoot(const QString& root, const QString& runningFileName);

// A modified document, or one whose folder does not exist (untitled), runs from a temporary copy.
bool NeedsTempCopy(bool modified, bool folderExists);

// The folder the built-in server serves: the fixed root, else the running file's folder when it exists,
// else the temporary copy's folder. Each ends in "/".
QString RunDocDir(const QString& root, const QString& runningFileName, const QString& tempRunFileName);

// "name=value" pairs of the non-empty input parameter lines, trimmed around the "=" and joined by "&";
// a line without "=" gives "=" alone. Nothing is encoded: the user types the query as it is to be sent.
QString RunQuery(const QStringList& parameterLines);

// The address of the running document on the built-in server at 127.0.0.1:port. A file inside docDir is
// named by its path below it, each segment URL-encoded; an untitled document by its caption.
QString BuiltInRunUrl(const QString& port, const QString& docDir, const QString& runningFileName);
// The address on an external server: host, then the running file's path from the root's last "/".
QString ExternalRunUrl(const QString& host, const QString& root, const QString& runningFileName);

// The message boxes of a run, with the user's text filled in.
QString SaveAtRunText(const QString& fileName);
QString RootDirErrorText(const QString& root);
QString CanNotStartHttpServerText(const QString& port);
// What the preview shows after the output went to a new window.
QString NewBrowserWindowHtml();
QString RunHintText();
QString StopHintText();
