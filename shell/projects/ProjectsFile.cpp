// Projects.ini: every project is one section holding its name, comment, current mark and numbered files.
#include "shell/projects/ProjectsFile.h"

#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/StrUtils.h"

#include <algorithm>
#include <charconv>

namespace {

const std::string ProjectNameKey = "ProjectName";
const std::string ProjectCommentsKey = "ProjectComments";
const std::string ActiveKey = "Active";

bool IsBlank(char c) {
  // Line breaks are not counted as blanks; WriteValues refuses them anyway.
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The number after the first four characters of a section name ("Proj12" gives 12), when there is one.
std::optional<int> SectionNumber(const std::string& section) {
  if (section.size() <= 4)
    return std::nullopt;
  // Trim lets "Proj 12" give 12. The first four characters are not checked here, and from_chars
  // takes a leading "-", so "Proj-3" gives -3; callers check the prefix and the sign themselves.
  const std::string digits = Trim(std::string_view(section).substr(4));
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return value;
}

} // namespace

const std::string& ProjectsIniPath() {
  // A function-local static, built on the first call and kept for the rest of the run.
  static const std::string path = GetAppDataDir() + "Projects.ini";
  return path;
}

std::string CommentCript(const std::string& text) {
  // Backslashes are escaped first, so a typed backslash followed by "n" becomes "\Sn" and is never
  // read back as a line break.
  return StringReplaceAll(StringReplaceAll(text, "\\", "\\S"), "\r\n", "\\n");
}

std::string CommentDeCript(const std::string& text) {
  // "\n" is undone before "\S", so "\Sn" stays as a backslash and "n" instead of turning into a
  // line break.
  return StringReplaceAll(StringReplaceAll(text, "\\n", "\r\n"), "\\S", "\\");
}

std::string CommentToOneLine(const std::string& stored) {
  return StringReplaceAll(StringReplaceAll(stored, "\\n", " "), "\\S", "\\");
}

std::string LineBreaksToCrLf(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\r\nb" keeps one break, "a\rb" and "a\nb" both become "a\r\nb", and "\n\r" counts as two
    // breaks.
    if (text[i] == '\r') {
      result += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else if (text[i] == '\n') {
      result += "\r\n";
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string ProtectProfileValue(const std::string& value) {
  if (value.empty())
    return value;
  const bool blankAtEnd = IsBlank(value.front()) || IsBlank(value.back());
  // " x" is stored as "\" x\"" and "'a'" as "\"'a'\"", so stripping one pair on reading gives the
  // value back; a lone quote character is left as it is.
  const bool quoted = value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
  return blankAtEnd || quoted ? "\"" + value + "\"" : value;
}

TProjectsFile::TProjectsFile(std::string fileName) : Path(std::move(fileName)) {}

std::vector<std::string> TProjectsFile::Sections() const {
  return Open().ReadSections();
}

std::optional<std::string> TProjectsFile::ReadValue(const std::string& section, const std::string& key) const {
  const TProfileFile ini = Open();
  if (!ini.ValueExists(section, key))
    return std::nullopt;
  return ini.ReadString(section, key, "");
}

void TProjectsFile::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
  WriteValues(section, {{key, value}});
}

void TProjectsFile::WriteValues(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<std::pair<std::string, std::string>> stored;
  stored.reserve(values.size());
  for (const auto& [key, value] : values) {
    // Every value is checked before anything is written, so a throw leaves the file as it was.
    if (value.find_first_of("\r\n") != std::string::npos)
      throw EPlatformError("A line break cannot be stored in " + Path);
    stored.emplace_back(key, ProtectProfileValue(value));
  }
  Open().WriteStrings(section, stored);
}

void TProjectsFile::DeleteValue(const std::string& section, const std::string& key) {
  Open().DeleteKey(section, key);
}

void TProjectsFile::EraseSection(const std::string& section) {
  Open().EraseSection(section);
}

int TProjectsFile::NewSectionNumber() const {
  const std::vector<std::string> sections = Sections();
  if (sections.empty())
    return 1;
  const TProfileFile ini = Open();
  // With sections Proj1 and Proj2 this gives 3. The check below INT32_MAX keeps the +1 from
  // overflowing, and the existence check catches a "Proj3" that appears earlier in the file.
  if (const std::optional<int> last = SectionNumber(sections.back());
      last && *last >= 0 && *last < INT32_MAX && !ini.SectionExists("Proj" + std::to_string(*last + 1)))
    return *last + 1;
  // A hand-edited file: go past every numbered project, so no existing section is written over.
  int highest = 0;
  for (const std::string& section : sections)
    if (SameTextAscii(std::string_view(section).substr(0, 4), "Proj"))
      if (const std::optional<int> number = SectionNumber(section))
        highest = std::max(highest, *number);
  if (highest == INT32_MAX)
    throw EPlatformError("No number is left for a new project in " + Path);
  return highest + 1;
}

TProjectTab TProjectsFile::AddProjectSection() {
  const std::string number = std::to_string(NewSectionNumber());
  const TProjectTab tab{"Proj" + number, "Project" + number};
  // Any other project's "Active" mark is left as it is; TProjectPages::SwitchTo removes it
  // afterwards.
  Open().WriteStrings(tab.Section, {{ProjectNameKey, tab.Caption}, {ProjectCommentsKey, ""}, {ActiveKey, "1"}});
  return tab;
}

TProjectTab TProjectsFile::CloneProjectSection(const TProjectTab& source) {
  const TProjectTab tab{"Proj" + std::to_string(NewSectionNumber()), "Copy of " + source.Caption};
  TProfileFile ini = Open();
  // Values are copied as stored, quotes included, so they read back exactly as in the source.
  std::vector<std::pair<std::string, std::string>> values{
      {ProjectNameKey, ProtectProfileValue(tab.Caption)},
      {ProjectCommentsKey, ProtectProfileValue(ini.ReadString(source.Section, ProjectCommentsKey, ""))},
      {ActiveKey, "1"}};
  // Copying stops at the first missing File<k>Name, matching ReadFileEntries.
  for (int k = 1; ini.ValueExists(source.Section, FileNameKey(k)); ++k) {
    values.emplace_back(FileNameKey(k), ProtectProfileValue(ini.ReadString(source.Section, FileNameKey(k), "")));
    values.emplace_back(FileCommentsKey(k),
                        ProtectProfileValue(ini.ReadString(source.Section, FileCommentsKey(k), "")));
  }
  ini.WriteStrings(tab.Section, values);
  return tab;
}

std::vector<TProjectFileEntry> TProjectsFile::ReadFileEntries(const std::string& section) const {
  const TProfileFile ini = Open();
  std::vector<TProjectFileEntry> entries;
  for (int k = 1; ini.ValueExists(section, FileNameKey(k)); ++k)
    entries.push_back({ini.ReadString(section, FileNameKey(k), ""), ini.ReadString(section, FileCommentsKey(k), "")});
  return entries;
}

bool TProjectsFile::SaveProjectComments(const std::string& section, const std::string& text) {
  return SaveComments(section, ProjectCommentsKey, text);
}

bool TProjectsFile::SaveFileComments(const std::string& section, int fileNumber, const std::string& text) {
  // An unlisted file number writes nothing and returns false.
  if (!ReadValue(section, FileNameKey(fileNumber)))
    return false;
  return SaveComments(section, FileCommentsKey(fileNumber), text);
}

bool TProjectsFile::SaveComments(const std::string& section, const std::string& key, const std::string& text) {
  // Breaks are first made CR LF, so text with LF-only breaks and text with CR LF breaks escape to
  // the same string and an unchanged comment matches what is stored.
  const std::string escaped = CommentCript(LineBreaksToCrLf(text));
  // An absent key never equals the string, so even an empty comment is written the first time.
  if (ReadValue(section, key) == escaped)
    return false;
  WriteValue(section, key, escaped);
  return true;
}
