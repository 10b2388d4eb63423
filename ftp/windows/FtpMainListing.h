// What the FTP browser lists and how it names what was picked: the file-type filters, the item images,
// the rows made from a folder listing, and the remote paths and document names built from them.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "ftp/control/FtpListing.h"

// The images of the list's items; the browser's actions depend on them.
enum TFtpItemImage {
  fiiFolder = 0,
  fiiFolderLink = 1, // a link known to lead to a folder
  fiiLink = 2,
  fiiParent = 3,     // the row that leads to the parent folder
  fiiProgram = 4,
  fiiFile = 5,
  fiiText = 6,
  fiiArchive = 7,
};

// The six entries of "Files of type:", the first being the default.
QStringList FtpFileFilters();

// Whether the name passes the filter text: "*.*" passes everything; else each extension of the filter is
// looked for anywhere in the name, case-sensitively ("inc" lets "since.txt" through).
bool MatchesFileFilter(const QString& filter, const QString& name);

// The image of a file by its last four characters (".EXE", ".TXT", ".ZIP", ...), in any case.
int FtpFileImage(const QString& name);

struct TFtpListRow {
  QString Caption;
  int Image = fiiFile;
  QString Size;
  QString Date;
  QString Permissions;
  // Files: the full remote path; links: the link's target.
  QString Data;
};

// The list for a parsed folder: the parent row, the folders, then links and the files the filter passes,
// each in the server's order; "." and ".." are left out. An unknown listing gives the parent row alone.
std::vector<TFtpListRow> MakeListingRows(const IListEntries& listing, const QString& directory,
                                         const QString& filter);

// The text shown when the server's listing could not be read, before the raw lines.
QString InvalidListingText();

// A numeric file mode as "ls -l" shows it: 493 (0755) gives "rwxr-xr-x", set-id and sticky bits included.
QString FtpPermissionsText(int mode);

// The folder and the name joined by one "/".
QString JoinRemotePath(const QString& directory, const QString& name);

// The name of an FTP document: "[connection]" + mode character + "ftp://" + host + folder + "/" + file.
QString FtpDocumentName(const QString& connection, QChar modeChar, const QString& host, const QString& directory,
                        const QString& file);

// An upload name without "." gets the first extension of the filter (".php" for the first filter), unless
// the filter passes every file.
QString CompleteUploadName(const QString& name, const QString& filter);

// True for a name that is one entry of a folder: not empty, not "." or "..", without "/" and without control
// characters. Only such names are picked, so a name sent by a server never leads a file elsewhere.
bool IsPlainRemoteName(const QString& name);

// The transfer types of "Transfer mode:" ("Binary Mode", "ASCII Mode") and their mode characters.
QStringList FtpTransferModes();
struct TFtpTransferMode {
  int Type = 1;                 // the control's type_: 1 binary, 0 ASCII
  QChar ModeChar = QChar(u' '); // a space for binary, the character 30 for ASCII
};
TFtpTransferMode FtpTransferMode(int modeIndex);

// The FTP cache folder, GetAppDataDir() + "FTPTMP", with a trailing "/".
QString FtpCacheFolder();
