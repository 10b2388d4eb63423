// The transfer window's decisions.
#include "ftp/windows/FtpTransferEntry.h"

#include <QRegularExpression>

#include "ftp/windows/FtpMainListing.h"
#include "platform/core/Distribution.h"
#include "platform/core/LangStrings.h"

namespace {

// Each translated text is fetched by its identifier, with the given English text used as the
// default.
QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// The entry without its "{sheet index}".
QString DocumentPart(const QString& entry) {
  static const QRegularExpression index(QStringLiteral("\\{-?\\d+\\}\\s*$"));
  QString name = entry;
  const QRegularExpressionMatch match = index.match(name);
  if (match.hasMatch()) name.truncate(match.capturedStart());
  return name;
}

// The path after the host: from the first "/" after "ftp://" to the end of the document name.
QString RemotePath(const QString& entry) {
  const QString name = DocumentPart(entry.trimmed());
  const qsizetype scheme = name.indexOf(QLatin1String("ftp://"));
  const QString rest = scheme < 0 ? name : name.mid(scheme + 6);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  QString path = slash < 0 ? QString() : rest.mid(slash);
  return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

QString EntryConnectionName(const QString& entry) {
  const qsizetype open = entry.indexOf(QLatin1Char('['));
  const qsizetype close = entry.indexOf(QLatin1Char(']'));
  // A "]" before the first "[", or either bracket missing, counts as no connection name.
  if (open < 0 || close < open) return QString();
  return entry.mid(open + 1, close - open - 1);
}

int FindConnection(const std::vector<TFtpConnection>& connections, const QString& entry) {
  const QString name = EntryConnectionName(entry).trimmed();
  // A blank entry name returns before the loop, so blank-named records can never match.
  if (name.isEmpty()) return -1;
  for (size_t i = 0; i < connections.size(); ++i)
    if (QString::localeAwareCompare(connections[i].Name.trimmed().toLower(), name.toLower()) == 0)
      return static_cast<int>(i);
  return -1;
}

QString ParseEntry(const QString& entry, bool& binary) {
  const qsizetype close = entry.indexOf(QLatin1Char(']'));
  // The mode character must come right after the first "]". A missing "]", or nothing after it,
  // leaves the entry binary.
  binary = !(close >= 0 && close + 1 < entry.size() && entry.at(close + 1) == QChar(30));
  return DocumentPart(entry);
}

int EntrySheetIndex(const QString& entry) {
  const QString name = DocumentPart(entry);
  // The suffix is exactly what DocumentPart cut off. For example "{12}" gives the inner "12",
  // which becomes 12. An explicit "{-1}" therefore reads the same as no index.
  const QString suffix = entry.mid(name.size()).trimmed();
  if (suffix.size() < 3) return -1;
  bool ok = false;
  const int index = suffix.mid(1, suffix.size() - 2).toInt(&ok);
  return ok ? index : -1;
}

// Takes the text after the last "/". An empty path gives an empty file.
QString ExtractRemoteFile(const QString& entry) { return RemotePath(entry).section(QLatin1Char('/'), -1); }

QString ExtractRemoteDir(const QString& entry) {
  const QString path = RemotePath(entry);
  // "/dir/sub/f.txt" gives "/dir/sub". "/f.txt" gives "", which becomes "/". An empty path has no
  // "/", so left() returns it whole, and it also becomes "/".
  QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (!folder.startsWith(QLatin1Char('/'))) folder.prepend(QLatin1Char('/'));
  return folder;
}

// Only a plain name is allowed, so the joined path stays inside the cache folder.
QString FtpCachePath(const QString& file) { return IsPlainRemoteName(file) ? FtpCacheFolder() + file : QString(); }

QString FtpDatedCopyPath(const QString& file, const std::string& stamp) {
  return FtpCacheFolder() + QString::fromStdString(stamp) + QLatin1Char('-') + file;
}

QString FtpRateText(qint64 count, qint64 elapsedMs) {
  if (elapsedMs <= 0) return QString();
  // Whole bytes per millisecond are counted first, then scaled. For example 5000 bytes in 2000 ms
  // gives 2 × 1000 = 2000, shown as "1 KBps". Under one byte per ms gives 0, so no text is shown.
  const qint64 rate = (count / elapsedMs) * 1000;
  if (rate <= 0) return QString();
  if (rate <= 1000) return QStringLiteral("%1 Bps").arg(rate);
  if (rate <= 1048576) return QStringLiteral("%1 KBps").arg(rate / 1024);
  return QStringLiteral("%1 MBps").arg(rate / 1048576);
}

namespace {

// The code of a server reply line ("226 Done", "550-More"), or 0 for a line that is no reply.
int ReplyCode(const QString& line) {
  // A reply is three digits followed by the end of the line, a space or a "-". "226 Done" gives
  // 226, "550-More" gives 550, and "2265" or "Connecting" give 0.
  if (line.size() < 3 || (line.size() > 3 && line[3] != QLatin1Char(' ') && line[3] != QLatin1Char('-'))) return 0;
  for (int i = 0; i < 3; ++i)
    if (line[i] < QLatin1Char('0') || line[i] > QLatin1Char('9')) return 0;
  return line.left(3).toInt();
}

} // namespace

QString FtpTransferStatusText(const QString& lastLogLine, bool uploading) {
  const QString status = Lang("const_Stat", " Status: ");
  const int reply = ReplyCode(lastLogLine);
  if (reply == 226) return status + Lang("const_Transfer", "Transfer Complete.");
  // Any code from 400 up counts as failed. Codes such as 150 fall through to the in-progress text.
  if (reply >= 400) return status + Lang("const_TransferFailed", "Transfer Failed.");
  return status + (uploading ? Lang("const_Uploading", "Uploading...") : Lang("const_Loading", "Loading..."));
}

QString FtpUploadWarningText(const QString& message, const QString& remotePath) {
  QString code;
  // Only ASCII letters and digits are kept, then the first three are used. "550 Permission denied"
  // gives "550", while a message without a code, such as "Not connected", gives "Not".
  for (const QChar c : message)
    if (c.isLetterOrNumber() && c.unicode() < 128) code += c;
  return QStringLiteral("Saving error (") + code.left(3) +
         QStringLiteral("). The user does not have upload permissions.\nThe file ") + remotePath +
         QStringLiteral(" was not saved\nTry to save this file to another folder or check the connection "
                        "properties.");
}

QString FtpDownloadFailureText(const QString& file, const QString& message) {
  return QStringLiteral("The file ") + file + QStringLiteral(" could not be downloaded from the FTP server.\n") +
         message;
}

QString FtpInternalErrorText() {
  // ReportUploadFailure recognises this exact text, so it must stay the same for every call.
  return QStringLiteral("Internal error: Temporary file doesn't exist. Please report this error to ") +
         QString::fromStdString(GetSupportAddress());
}
