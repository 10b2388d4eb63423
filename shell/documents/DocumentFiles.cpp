// The decisions between files and document sheets.
#include "shell/documents/DocumentFiles.h"

#include <QFile>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/core/SafeFile.h"
#include "platform/qt/FileNameBytes.h"
#include "text/encodings/EasyTextEncoding.h"

bool IsFtpDocumentName(const QString& name) {
  // Only the first character is checked, so any name starting with "[" counts as an FTP document.
  return name.startsWith('[');
}

std::string LocalFileName(const QString& fileName) {
  return EncodeFileName(fileName).toStdString();
}

QString FromLocalFileName(const std::string& fileName) {
  return DecodeFileName(fileName);
}

int FindSheetByFileName(const QStringList& sheetHints, const QString& fileName) {
  // The comparison is exact and case-sensitive; the last match wins when several sheets share the
  // hint.
  return static_cast<int>(sheetHints.lastIndexOf(fileName));
}

// A document inside a renamed folder keeps its relative part. For example, oldPath "/a/b", newPath
// "/a/c" and "/a/b/x.php" give "/a/c/x.php". Appending '/' keeps "/a/bc.php" from matching "/a/b".
// FTP documents and empty paths are never renamed.
QString RenamedDocumentName(const QString& documentName, const QString& oldPath, const QString& newPath) {
  if (oldPath.isEmpty() || newPath.isEmpty() || IsFtpDocumentName(documentName))
    return {};
  if (documentName == oldPath)
    return newPath;
  const QString folder = oldPath.endsWith(QLatin1Char('/')) ? oldPath : oldPath + QLatin1Char('/');
  if (!documentName.startsWith(folder))
    return {};
  return (newPath.endsWith(QLatin1Char('/')) ? newPath : newPath + QLatin1Char('/')) + documentName.mid(folder.size());
}

bool CanReuseSheetForOpen(int sheetCount, bool modified, const std::string& sourceFileName, const QString& sheetHint) {
  // A name of only spaces counts as no name, just as in ChooseSaveRoute.
  return sheetCount == 1 && !modified && FromLocalFileName(sourceFileName).trimmed().isEmpty() &&
         !IsFtpDocumentName(sheetHint);
}

TSaveRoute ChooseSaveRoute(const std::string& sourceFileName, const QString& sheetHint) {
  // Without a file name, an FTP sheet goes back to its server, and anything else needs a name from
  // Save As.
  if (FromLocalFileName(sourceFileName).trimmed().isEmpty())
    return IsFtpDocumentName(sheetHint) ? TSaveRoute::Ftp : TSaveRoute::SaveAs;
  // A named file that cannot be written in place, because the file is read-only or its folder is
  // not writable, also goes through Save As.
  if (IsReadOnlyFile(sourceFileName) || !IsFolderWritable(ExtractFilePath(sourceFileName)))
    return TSaveRoute::SaveAs;
  return TSaveRoute::Write;
}

bool SaveAllIncludes(bool modified, const std::string& sourceFileName) {
  // An unmodified named document is still included; only an unmodified new one is left out.
  return modified || !FromLocalFileName(sourceFileName).trimmed().isEmpty();
}

QString FtpTransferEntry(const QString& name, int sheetIndex) {
  // For example, ("x", 2) gives "x{2}" and ("x", -1) gives "x{-1}".
  return QString("%1{%2}").arg(name).arg(sheetIndex);
}

bool CreateBackupFile(const std::string& fileName) {
  struct stat original {};
  // Anything that is not a regular file, or that stat cannot reach, gets no backup.
  if (stat(fileName.c_str(), &original) != 0 || !S_ISREG(original.st_mode))
    return false;
  // Read exactly, so that an unreadable file never replaces a good older copy with nothing.
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() after the whole read catches a read error part-way through, which would otherwise write
  // a cut copy.
  if (in.bad())
    return false;

  // Only the permission bits are taken, with no type or setuid bits.
  const std::string backup = fileName + ".bak";
  // The atomic write keeps the mode of the file it replaces, so a placeholder made with the original's mode
  // keeps a private file's copy private from its first byte.
  const mode_t mode = original.st_mode & 0777;
  // O_EXCL creates the placeholder only when no backup exists yet. An existing backup keeps its
  // own mode, and created records whether this call made the file.
  const int placeholder = open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  const bool created = placeholder >= 0;
  if (created)
    close(placeholder);
  try {
    WriteFileAtomically(backup, bytes);
  } catch (const std::exception&) {
    // On failure only a placeholder made by this call is removed, so an older backup stays
    // untouched.
    if (created)
      unlink(backup.c_str());
    return false;
  }
  return true;
}

QString SaveErrorText(const QString& fileName, const QString& reason) {
  QString text = "Cannot save the file to " + fileName;
  if (!reason.isEmpty())
    text += "\n" + reason;
  return text;
}

QString OpenErrorText(const QString& fileName, const QString& reason) {
  // The text may be translated; every "%s" in it is replaced by the file name.
  QString text = QString::fromStdString(GetLangString("const_CanNotOpenFile", "Error opening the %s file."));
  text.replace("%s", fileName);
  if (!reason.isEmpty())
    text += "\n" + reason;
  return text;
}

std::vector<TFileDialogFilter> OpenDialogFilters() {
  return {
      {"All supported files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc; *.html; *.htm; *.txt; *.xml; "
       "*.xsl)",
       "*.php;*.php2;*.php3;*.php4;*.phtml;*.pimg;*.inc;*.html;*.htm;*.txt;*.xml;*.xsl"},
      {"PHP files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc)",
       "*.php;*.php2;*.php3;*.php4;*.phtml;*.pimg;*.inc"},
      {"HTML files (*.html; *.htm)", "*.html;*.htm"},
      {"Plain Text files (*.txt)", "*.txt"},
      {"XML files (*.xml; *.xsl)", "*.xml;*.xsl"},
      {"Bak files (*.bak)", "*.bak"},
      {"All files (*.*)", "*.*"},
  };
}

std::vector<TFileDialogFilter> SaveDialogFilters() {
  std::vector<TFileDialogFilter> open = OpenDialogFilters();
  // The Save dialog offers the first two Open entries (all supported files, PHP files) and the
  // last one (all files).
  return {open[0], open[1], open.back()};
}

TEncodingMenuState EncodingMenuState(int loadedEncoding, int encoding, bool japanese, bool loadedAscii) {
  TEncodingMenuState state;
  // Only values from teAnsi to teEucJp inclusive can be ticked and make the menu usable.
  const bool known = encoding >= teAnsi && encoding <= teEucJp;
  // The loaded encoding decides the shape. Any value not listed returns the default state: nothing
  // visible, disabled, nothing ticked.
  switch (loadedEncoding) {
  case teAnsi:
    state.AnsiVisible = true;
    break;
  case teUtf8:
  case teUtf8Bom:
  case teShiftJis:
  case teEucJp:
    break;
  case teUtf16:
    state.Utf16Visible = true;
    break;
  default:
    return state;
  }
  // ANSI is shown for text loaded as ANSI, and also when the loaded bytes were all ASCII.
  state.AnsiVisible = state.AnsiVisible || loadedAscii;
  state.Utf8BomVisible = true;
  state.Utf8Visible = true;
  state.JapaneseVisible = japanese;
  state.Enabled = known;
  // An encoding outside the known range leaves the menu disabled with no item ticked, though the
  // items still show.
  state.Checked = known ? encoding : -1;
  return state;
}
