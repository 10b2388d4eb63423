// Projects.ini: every project is one section holding its name, comment, current mark and numbered files.
#pragma once

#include "platform/core/ProfileFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// GetAppDataDir() + "Projects.ini", fixed when first asked.
const std::string& ProjectsIniPath();

// Backslashes become \S, then CR LF pairs become \n, so a comment fits on one profile line.
std::string CommentCript(const std::string& text);
// \n becomes CR LF, then \S becomes a backslash.
std::string CommentDeCript(const std::string& text);
// The stored comment shown on one line: \n becomes a blank, \S a backslash.
std::string CommentToOneLine(const std::string& stored);
// Every line break (CR LF, LF or CR alone) as CR LF, which is the form comments are escaped from.
std::string LineBreaksToCrLf(const std::string& text);

// The form a value is stored in so that reading gives it back whole: the profile rules trim values and strip one
// pair of quotes, so a value with blanks at either end or quotes around it is wrapped in one more pair.
std::string ProtectProfileValue(const std::string& value);

// One project as its tab shows it.
struct TProjectTab {
  std::string Section;
  std::string Caption;
  bool operator==(const TProjectTab&) const = default;
};

struct TProjectFileEntry {
  std::string Name;
  std::string Comments; // as stored (escaped)
  bool operator==(const TProjectFileEntry&) const = default;
};

// Each operation opens the file by name, so the list worker, which reads the same file, sees every change at
// once; the file is replaced safely by each write.
class TProjectsFile {
public:
  explicit TProjectsFile(std::string fileName);

  const std::string& FileName() const { return Path; }
  TProfileFile Open() const { return TProfileFile(Path); }

  std::vector<std::string> Sections() const;
  // Absent keys give nothing; an empty value is a value.
  std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;
  // Raises EPlatformError for a value holding a line break, which would break the file's lines apart.
  void WriteValue(const std::string& section, const std::string& key, const std::string& value);
  // Several keys in one write of the file; nothing is written when any value holds a line break.
  void WriteValues(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);
  void DeleteValue(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);

  // "Proj" + this number names a new project: one more than the number of the last section; when that is no
  // number or is taken, one more than the highest "Proj<n>".
  int NewSectionNumber() const;
  // Writes a new current project "Proj<n>" named "Project<n>".
  TProjectTab AddProjectSection();
  // A new current project named "Copy of " + the source's caption, with its comment and files as stored.
  TProjectTab CloneProjectSection(const TProjectTab& source);

  // File1, File2, ... up to the first missing File<k>Name.
  std::vector<TProjectFileEntry> ReadFileEntries(const std::string& section) const;

  // The comment box's text (any line breaks) saved as the project's or file k's comment when it differs from
  // what is stored; false when nothing was written. A file comment is only written for a listed file.
  bool SaveProjectComments(const std::string& section, const std::string& text);
  bool SaveFileComments(const std::string& section, int fileNumber, const std::string& text);

  static std::string FileNameKey(int k) { return "File" + std::to_string(k) + "Name"; }
  static std::string FileCommentsKey(int k) { return "File" + std::to_string(k) + "Comments"; }

private:
  bool SaveComments(const std::string& section, const std::string& key, const std::string& text);

  std::string Path;
};
