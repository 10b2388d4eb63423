// The transfer window's decisions apart from any widget: reading its entries ("[connection]" mode
// character "ftp://host/folder/file{sheet index}"), where a download lands, and the texts it shows.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "ftp/accounts/FtpAccounts.h"

// The text between the first "[" and the first "]"; empty when there is none.
QString EntryConnectionName(const QString& entry);

// The table slot (0-based) whose trimmed name equals the entry's connection name without regard to case,
// or -1. Records with a blank name are deleted ones and never found.
int FindConnection(const std::vector<TFtpConnection>& connections, const QString& entry);

// The document name: the entry without its trailing "{sheet index}", so a file name holding "{" stays
// whole. Binary unless the mode character after "]" is the character 30 (ASCII).
QString ParseEntry(const QString& entry, bool& binary);

// The sheet index of the trailing "{...}", -1 when there is none.
int EntrySheetIndex(const QString& entry);

// The remote file: the last part of the path after the host, "\" counting as a separator too.
QString ExtractRemoteFile(const QString& entry);
// The folder that holds it: "/" first, no trailing "/", "/" for the server's top folder.
QString ExtractRemoteDir(const QString& entry);

// Where a remote file is kept while it moves: FtpCacheFolder() + file. Empty when the name is not one
// plain entry of a folder (IsPlainRemoteName), so no server or entry can lead the file elsewhere.
QString FtpCachePath(const QString& file);
// The dated copy an upload leaves in the cache folder: stamp + "-" + file.
QString FtpDatedCopyPath(const QString& file, const std::string& stamp);

// "%d Bps", "%d KBps" or "%d MBps" for count bytes in elapsedMs; empty when nothing can be said yet.
QString FtpRateText(qint64 count, qint64 elapsedMs);

// Status panel 1 for the log's last line: transfer complete after a 226 reply, failed after a 4xx or 5xx
// reply, else what the window is doing (loading a file or uploading one).
QString FtpTransferStatusText(const QString& lastLogLine, bool uploading);

// The text of a failed upload: what failed (the reply code when there is one), that the file was not
// saved, and what to try.
QString FtpUploadWarningText(const QString& message, const QString& remotePath);

// The text of a download the server stopped for a reason of the moment (a 4xx reply: "426 Failure writing
// network stream."): the file is there, so the server's own words say what went wrong.
QString FtpDownloadFailureText(const QString& file, const QString& message);

// The error when the copy to upload is missing, naming where to report it.
QString FtpInternalErrorText();
