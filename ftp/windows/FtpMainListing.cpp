// The FTP browser's filters, item images, listing rows and names.
#include "ftp/windows/FtpMainListing.h"

#include "platform/core/LangStrings.h"
#include "platform/core/Paths.h"

QStringList FtpFileFilters() {
  return {
      QStringLiteral("All supported files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc; *.html; *.htm; "
                     "*.txt; *.xml; *.xsl)"),
      QStringLiteral("PHP files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc)"),
      QStringLiteral("HTML files (*.htm; *.html)"),
      QStringLiteral("Plain Text files (*.txt)"),
      QStringLiteral("XML files (*.xml; *.xsl)"),
      QStringLiteral("All files (*.*)"),
  };
}

// Walks the filter text one "*." at a time. For "HTML files (*.htm; *.html)", the first pass takes
// the text after the first "." up to ";", giving "htm", and keeps only the text after that ";".
// The second pass takes "html" up to ")". A "*.*" still left in the text passes the name at once.
// With neither ";" nor ")" after the dot, three characters are taken.
bool MatchesFileFilter(const QString& filter, const QString& name) {
  QString rest = filter;
  while (rest.contains(QLatin1String("*."))) {
    if (rest.contains(QLatin1String("*.*"))) return true;
    QString extension = rest.trimmed();
    extension = extension.mid(extension.indexOf(QLatin1Char('.')) + 1);
    qsizetype end = extension.indexOf(QLatin1Char(';'));
    if (end < 0) end = extension.indexOf(QLatin1Char(')'));
    extension = extension.left(end < 0 ? 3 : end).trimmed();
    const qsizetype separator = rest.indexOf(QLatin1Char(';'));
    rest = separator < 0 ? QString() : rest.mid(separator + 1);
    if (!extension.isEmpty() && name.contains(extension, Qt::CaseSensitive)) return true;
  }
  return false;
}

int FtpFileImage(const QString& name) {
  // A name shorter than four characters is compared whole, so it gets the plain file image.
  const QString ending = name.right(4).toUpper();
  static const QStringList programs{".EXE", ".COM", ".BAT"};
  static const QStringList archives{".ZIP", ".ARJ", ".TGZ", ".TAR", ".LZH", ".LZA"};
  if (programs.contains(ending)) return fiiProgram;
  if (ending == QLatin1String(".TXT")) return fiiText;
  if (archives.contains(ending)) return fiiArchive;
  return fiiFile;
}

namespace {

bool IsDotEntry(const QString& name) { return name == QLatin1String(".") || name == QLatin1String(".."); }

TFtpListRow EntryRow(const TFtpListEntry& entry, int image, bool unix) {
  TFtpListRow row;
  row.Caption = entry.Name;
  row.Image = image;
  row.Size = QString::number(entry.Size);
  row.Date = entry.Date;
  // DOS listings carry no permissions.
  if (unix) row.Permissions = FtpPermissionsText(entry.Permissions);
  return row;
}

} // namespace

// The parent row comes first even for an empty or unknown listing, and items are numbered from 1.
// Two passes put every folder before the links and files. The filter only thins the files, never
// folders or links, and entry types are compared in upper case.
std::vector<TFtpListRow> MakeListingRows(const IListEntries& listing, const QString& directory,
                                         const QString& filter) {
  std::vector<TFtpListRow> rows;
  TFtpListRow parent;
  parent.Image = fiiParent;
  rows.push_back(parent);
  if (listing.Format() == ftpListUnknown) return rows;
  const bool unix = listing.Format() == ftpListUnix;

  for (int i = 1; i <= listing.Count(); ++i) {
    const TFtpListEntry& entry = listing.Item(i);
    if (entry.EntryType.toUpper() == QLatin1String("D") && !IsDotEntry(entry.Name))
      rows.push_back(EntryRow(entry, fiiFolder, unix));
  }
  for (int i = 1; i <= listing.Count(); ++i) {
    const TFtpListEntry& entry = listing.Item(i);
    if (IsDotEntry(entry.Name) || entry.EntryType.toUpper() == QLatin1String("D")) continue;
    if (entry.EntryType.toUpper() == QLatin1String("L")) {
      TFtpListRow row = EntryRow(entry, fiiLink, unix);
      row.Data = entry.LinkTarget;
      rows.push_back(row);
    } else if (MatchesFileFilter(filter, entry.Name)) {
      TFtpListRow row = EntryRow(entry, FtpFileImage(entry.Name), unix);
      row.Data = JoinRemotePath(directory, entry.Name);
      rows.push_back(row);
    }
  }
  return rows;
}

// Each of the nine bits from 0400 down sets its "rwx" letter in turn. A set-id or sticky bit then
// replaces the execute slot of its group, in lower case when that slot held "x": 04755 gives
// "rwsr-xr-x", 04644 gives "rwSr--r--", 01777 gives "rwxrwxrwt".
QString FtpPermissionsText(int mode) {
  QString text(9, QLatin1Char('-'));
  static const char letters[] = "rwx";
  for (int bit = 0; bit < 9; ++bit)
    if (mode & (0400 >> bit)) text[bit] = QLatin1Char(letters[bit % 3]);
  const auto special = [&](int index, int flag, char withExecute, char withoutExecute) {
    if (mode & flag) text[index] = QLatin1Char(text[index] == QLatin1Char('x') ? withExecute : withoutExecute);
  };
  special(2, 04000, 's', 'S');
  special(5, 02000, 's', 'S');
  special(8, 01000, 't', 'T');
  return text;
}

QString InvalidListingText() {
  return QString::fromStdString(GetLangString(
      "const_InvalidList", "Some non-UNIX or non-DOS listing were encountered. \r\n"
                           "This application only supports UNIX and DOS listings. \r\n"
                           "Here are some of the lines that failed: \r\n\r\n"));
}

// "/" and "a" give "/a"; "/pub" and "a" give "/pub/a".
QString JoinRemotePath(const QString& directory, const QString& name) {
  return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

QString FtpDocumentName(const QString& connection, QChar modeChar, const QString& host, const QString& directory,
                        const QString& file) {
  return QLatin1Char('[') + connection + QLatin1Char(']') + modeChar + QLatin1String("ftp://") + host + directory +
         QLatin1Char('/') + file;
}

// The four characters after "(*" are the extension: ".php" for the PHP filter, ".htm" for HTML and
// ".txt" for plain text. A name with a "." anywhere, or a filter without "(*", stays as typed,
// only trimmed.
QString CompleteUploadName(const QString& name, const QString& filter) {
  const QString trimmed = name.trimmed();
  const qsizetype start = filter.indexOf(QLatin1String("(*"));
  if (trimmed.contains(QLatin1Char('.')) || filter.contains(QLatin1String("*.*")) || start < 0) return trimmed;
  return trimmed + filter.mid(start + 2, 4);
}

bool IsPlainRemoteName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // The transfer window reads "\" as a folder separator too.
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

QStringList FtpTransferModes() { return {QStringLiteral("Binary Mode"), QStringLiteral("ASCII Mode")}; }

// Only index 1 chooses ASCII; any other index, including -1 from an empty box, gives binary.
TFtpTransferMode FtpTransferMode(int modeIndex) {
  if (modeIndex == 1) return {0, QChar(30)};
  return {1, QChar(u' ')};
}

// The result always ends in "/", so file names can be appended directly.
QString FtpCacheFolder() { return QString::fromStdString(GetAppDataDir()) + QStringLiteral("FTPTMP/"); }
