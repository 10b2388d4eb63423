// The current project's file list without widgets: the rows as the list shows them and the changes commands make
// to the numbered File<k> entries of Projects.ini.
#pragma once

#include "shell/projects/ProjectsFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Icon indexes of the file list's image list.
enum : int { FileImageOther = 0, FileImageText = 1, FileImageMedia = 2, FileImageScript = 3, FileImageMissing = 12 };

// The icon of a file by its extension with the dot; ASCII letters compare without case. Extensions of the script
// list that have no icon of their own get the script icon.
int GetFileImage(const QString& extension, const QStringList& scriptExtensions);
// Kilobytes rounded up, at least 1 for an existing file (so an empty file shows 1), 0 for a missing one.
std::int64_t GetFileSizeKB(const QString& fileName);
// The last-write time in the locale's short date and time format; empty for a missing file.
QString GetFileDateText(const QString& fileName);

// One row of the list. Its full name is Path + Name; a row without a Modified text is a missing file.
struct TProjectFileRow {
  QString Name;
  QString Path; // with its trailing "/"
  QString Size;
  QString Modified;
  QString Comments; // on one line
  int ImageIndex = FileImageOther;

  QString FullName() const { return Path + Name; }
  bool Missing() const { return Modified.isEmpty(); }
  bool operator==(const TProjectFileRow&) const = default;
};

TProjectFileRow MakeProjectFileRow(const std::string& fileName, const std::string& storedComments,
                                   const QStringList& scriptExtensions);
// Every row of the section from File1 up to the first missing entry. Reads only the file and the disk, so the
// list worker may run it on its own thread.
std::vector<TProjectFileRow> ReadProjectFileRows(const TProjectsFile& file, const std::string& section,
                                                 const QStringList& scriptExtensions);

// Writes File<k>Name and an empty File<k>Comments in one write. Raises EPlatformError for a name holding a line
// break, which the file cannot store.
void WriteProjectFileEntry(TProjectsFile& file, const std::string& section, int k, const QString& fileName);
// The same for names numbered from first on, in one write of the file; nothing is written when a name cannot be
// stored.
void WriteProjectFileEntries(TProjectsFile& file, const std::string& section, int first, const QStringList& fileNames);
// Removes the entry of the row (0-based) and moves the later ones down, so the entries stay numbered without
// gaps; nextFileNumber (one past the last entry) is decreased.
void RemoveProjectFileEntry(TProjectsFile& file, const std::string& section, int row, int& nextFileNumber);

// The rows the remove command takes out, highest first: the selected rows (list order, with their full names)
// except those whose full name occurs exactly once in the keep list.
std::vector<int> RowsToRemove(const std::vector<std::pair<int, QString>>& selectedRows, const QStringList& keepList);

// The missing rows after row `after` whose file name exists in the folder, with the name found there; the locate
// command fixes them all once the user agrees.
std::vector<std::pair<int, QString>> MissingRowsFoundInFolder(const std::vector<TProjectFileRow>& rows, int after,
                                                              const QString& folder);

// The names a drop adds: a file as it is, a folder as the files directly in it, in name order (hidden ones
// included); folders inside it are not entered.
QStringList DroppedProjectFiles(const QStringList& dropped);

// "Copy of " before the name, in the file's own folder.
QString DuplicateFileName(const QString& fullName);
