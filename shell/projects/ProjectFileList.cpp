// The current project's file list without widgets: rows and the File<k> entries of Projects.ini.
#include "shell/projects/ProjectFileList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct TImageExtensions {
  int Image;
  std::vector<std::string_view> Extensions;
};

// The table is searched in order and the first group holding the extension gives the icon; the PHP
// extensions have icons 4 to 11 of their own.
const std::array<TImageExtensions, 10>& ImageTable() {
  static const std::array<TImageExtensions, 10> table{{
      {4, {".php"}},
      {5, {".php2"}},
      {6, {".php3"}},
      {7, {".php4"}},
      {8, {".php5"}},
      {9, {".inc"}},
      {10, {".phtml"}},
      {11, {".pimg"}},
      {FileImageText, {".txt", ".bat", ".ini", ".pas"}},
      {FileImageMedia, {".psd", ".ppd", ".bmp", ".rle", ".dib", ".gif", ".eps", ".flm", ".jpg", ".jpeg", ".jpe",
                        ".pdf", ".pdp", ".ai", ".ai3", ".ai4", ".ai5", ".ai6", ".ai7", ".ai8", ".ai9", ".pcx",
                        ".pcd", ".pct", ".pxr", ".pict", ".raw", ".sct", ".tga", ".vda", ".icb", ".vst", ".tif",
                        ".tiff", ".wbm", ".wbmp", ".wma", ".wav", ".mp3", ".mid", ".avi", ".mpg", ".exe", ".mpeg",
                        ".com", ".dll"}},
  }};
  return table;
}

// Only ASCII letters change, as the table's extensions are ASCII.
QString LowerAscii(const QString& text) {
  // Non-ASCII letters stay as they are, so an extension such as .PHÉ keeps its É.
  QString lower = text;
  for (QChar& c : lower)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  return lower;
}

// The extension with its dot, taken from the name only, so a dot in a folder name does not count.
QString FileExtension(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // For /a.b/file the dot at 2 lies before the slash at 4, giving empty. A name with neither
  // character gives -1 for both and is also empty, and /x/.hidden gives .hidden.
  return dot > slash ? fileName.mid(dot) : QString();
}

} // namespace

int GetFileImage(const QString& extension, const QStringList& scriptExtensions) {
  // The table wins over the script list, so .php from the script list keeps icon 4; both sides are
  // lowered before comparing.
  const std::string lower = LowerAscii(extension).toStdString();
  for (const TImageExtensions& entry : ImageTable())
    if (std::find(entry.Extensions.begin(), entry.Extensions.end(), lower) != entry.Extensions.end())
      return entry.Image;
  for (const QString& script : scriptExtensions)
    if (LowerAscii(script) == QString::fromStdString(lower))
      return FileImageScript;
  return FileImageOther;
}

std::int64_t GetFileSizeKB(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir())
    return 0;
  // Sizes round up: 0 bytes gives 0 and then the minimum 1, and 1025 bytes gives 2048 / 1024 = 2.
  return std::max<std::int64_t>(1, (info.size() + 1023) / 1024);
}

QString GetFileDateText(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir())
    return {};
  const QDateTime modified = info.lastModified();
  if (!modified.isValid())
    return {};
  // Formatted with the default locale at call time.
  return QLocale().toString(modified, QLocale::ShortFormat);
}

TProjectFileRow MakeProjectFileRow(const std::string& fileName, const std::string& storedComments,
                                   const QStringList& scriptExtensions) {
  const QString name = QString::fromStdString(fileName);
  // A name without a slash gives -1, so Name is the whole text and Path is empty.
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  TProjectFileRow row;
  row.Name = name.mid(slash + 1);
  row.Path = name.left(slash + 1);
  row.ImageIndex = GetFileImage(FileExtension(name), scriptExtensions);
  row.Size = QString::number(GetFileSizeKB(name)) + QStringLiteral("KB");
  row.Modified = GetFileDateText(name);
  row.Comments = QString::fromStdString(CommentToOneLine(storedComments));
  return row;
}

std::vector<TProjectFileRow> ReadProjectFileRows(const TProjectsFile& file, const std::string& section,
                                                 const QStringList& scriptExtensions) {
  std::vector<TProjectFileRow> rows;
  for (const TProjectFileEntry& entry : file.ReadFileEntries(section))
    rows.push_back(MakeProjectFileRow(entry.Name, entry.Comments, scriptExtensions));
  return rows;
}

void WriteProjectFileEntry(TProjectsFile& file, const std::string& section, int k, const QString& fileName) {
  WriteProjectFileEntries(file, section, k, {fileName});
}

void WriteProjectFileEntries(TProjectsFile& file, const std::string& section, int first, const QStringList& fileNames) {
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(static_cast<std::size_t>(fileNames.size()) * 2);
  // Each name gets the next number, so three names from first 5 become entries 5, 6 and 7, each
  // with an empty comment.
  int k = first;
  for (const QString& fileName : fileNames) {
    values.emplace_back(TProjectsFile::FileNameKey(k), fileName.toStdString());
    values.emplace_back(TProjectsFile::FileCommentsKey(k), "");
    ++k;
  }
  file.WriteValues(section, values);
}

void RemoveProjectFileEntry(TProjectsFile& file, const std::string& section, int row, int& nextFileNumber) {
  const int last = nextFileNumber - 1;
  // last is the highest entry number and row 0 maps to entry 1, so a row past last, or a negative
  // one, changes nothing.
  if (row < 0 || row + 1 > last)
    return;
  std::vector<std::pair<std::string, std::string>> moved;
  {
    // Every later entry is read before anything is written; a number with no name value is skipped
    // rather than moved.
    const TProfileFile ini = file.Open();
    // With entries 1 to 4 and row 1, entries 3 and 4 move to 2 and 3, entry 4 is deleted and
    // nextFileNumber drops from 5 to 4.
    for (int k = row + 2; k <= last; ++k) {
      if (!ini.ValueExists(section, TProjectsFile::FileNameKey(k)))
        continue;
      moved.emplace_back(TProjectsFile::FileNameKey(k - 1), ini.ReadString(section, TProjectsFile::FileNameKey(k), ""));
      moved.emplace_back(TProjectsFile::FileCommentsKey(k - 1),
                         ini.ReadString(section, TProjectsFile::FileCommentsKey(k), ""));
    }
  }
  // One write for the whole shift keeps a long list from rewriting the file once per entry.
  if (!moved.empty())
    file.WriteValues(section, moved);
  // The highest number is freed even when nothing moved, which is the case when the last row is
  // removed.
  file.DeleteValue(section, TProjectsFile::FileNameKey(last));
  file.DeleteValue(section, TProjectsFile::FileCommentsKey(last));
  --nextFileNumber;
}

std::vector<int> RowsToRemove(const std::vector<std::pair<int, QString>>& selectedRows, const QStringList& keepList) {
  std::vector<int> rows;
  for (const auto& [row, fullName] : selectedRows)
    if (keepList.count(fullName) != 1)
      rows.push_back(row);
  // Highest first, so taking out one row never shifts the indexes of rows still to be removed.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  return rows;
}

std::vector<std::pair<int, QString>> MissingRowsFoundInFolder(const std::vector<TProjectFileRow>& rows, int after,
                                                              const QString& folder) {
  std::vector<std::pair<int, QString>> found;
  const QDir dir(folder);
  // Passing -1 for after scans every row.
  for (int r = after + 1; r < static_cast<int>(rows.size()); ++r) {
    const TProjectFileRow& row = rows[static_cast<size_t>(r)];
    if (!row.Missing())
      continue;
    // Only the file name is carried over; the row's old path plays no part.
    const QString candidate = dir.filePath(row.Name);
    if (QFileInfo(candidate).isFile())
      found.emplace_back(r, candidate);
  }
  return found;
}

QString DuplicateFileName(const QString& fullName) {
  const qsizetype slash = fullName.lastIndexOf(QLatin1Char('/'));
  // /p/a.php becomes /p/Copy of a.php, and a name without a slash gets the prefix alone.
  return fullName.left(slash + 1) + QStringLiteral("Copy of ") + fullName.mid(slash + 1);
}

QStringList DroppedProjectFiles(const QStringList& dropped) {
  QStringList names;
  for (const QString& name : dropped) {
    // Anything that is not a folder, a nonexistent path included, is kept as given.
    if (!QFileInfo(name).isDir()) {
      names << name;
      continue;
    }
    const QDir folder(name);
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
      names << folder.filePath(file);
  }
  return names;
}
