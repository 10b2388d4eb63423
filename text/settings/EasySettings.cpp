// The settings file, settings objects and the registry of global settings classes.
#include "text/settings/EasySettings.h"

#include <optional>

#include <unistd.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/StrUtils.h"
#include "text/base/EasyPaths.h"
#include "text/base/EasyUtils.h"

namespace {

constexpr const char* EasySettingsFile = "EasySettings.txt";
// Dialog positions, search and print options: a few kilobytes. Far beyond that the file is not one of ours.
constexpr std::size_t MaxMovedSettingsSize = 4 * 1024 * 1024;

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

struct TGlobalSettingsEntry {
  TEasySettingsClass Class;
  std::unique_ptr<TEasySettings> Instance;
};

std::vector<TGlobalSettingsEntry>& GlobalSettingsRegistry() {
  static std::vector<TGlobalSettingsEntry> registry;
  return registry;
}

} // namespace

std::string PlaceEasySettingsFile(const std::string& settingsFolder, const std::string& oldFolder) {
  if (!ForceDirectoryPath(settingsFolder))
    return {};
  const std::string fileName = AddTrailingPathDelimiter(settingsFolder) + EasySettingsFile;
  if (oldFolder.empty() || FileExists(fileName))
    return fileName;
  // The old place is emptied at logout, so its file is moved across once; the next start finds the new one.
  // Only a plain file of a settings file's size is taken: anything else there (a FIFO, a link to a device or to
  // another file) is left alone, and the settings start from their defaults.
  const std::string oldFileName = AddTrailingPathDelimiter(oldFolder) + EasySettingsFile;
  const std::optional<std::string> old = ReadRegularFile(oldFileName, MaxMovedSettingsSize);
  if (old && WriteStringToFile(fileName, *old, TNewFileMode::Private))
    unlink(oldFileName.c_str());
  return fileName;
}

const std::string& EasySettingsFileName() {
  // Never freed: settings objects save themselves while statics are being destroyed at exit.
  static const std::string* fileName = new std::string([] {
    std::string oldFolder;
    try {
      oldFolder = GetTempDirectory();
    } catch (const EPlatformError&) {
      // An unsafe temporary folder is not read; the settings folder does not depend on it.
    }
    return PlaceEasySettingsFile(GetConfigDir(), oldFolder);
  }());
  return *fileName;
}

TEasyIniFile::TEasyIniFile(std::string fileName) : FFileName(std::move(fileName)) {
  if (!FFileName.empty() && FileExists(FFileName))
    FLines = SplitLines(ReadFileToString(FFileName));
}

TEasyIniFile::~TEasyIniFile() {
  // Only a changed file is written; reading leaves the file alone.
  if (FModified)
    UpdateFile();
}

int TEasyIniFile::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const std::string_view line = FLines[i];
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && SameTextAscii(line.substr(0, equals), name))
      return static_cast<int>(i);
  }
  return -1;
}

void TEasyIniFile::WriteString(std::string_view name, std::string_view value) {
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append("=").append(value);
  const int index = IndexOfName(name);
  if (index >= 0) {
    if (FLines[static_cast<std::size_t>(index)] == line)
      return;
    FLines[static_cast<std::size_t>(index)] = std::move(line);
  } else {
    FLines.push_back(std::move(line));
  }
  FModified = true;
}

std::string TEasyIniFile::ReadString(std::string_view name, std::string_view defaultValue) const {
  const int index = IndexOfName(name);
  if (index < 0)
    return std::string(defaultValue);
  const std::string& line = FLines[static_cast<std::size_t>(index)];
  return line.substr(line.find('=') + 1);
}

bool TEasyIniFile::UpdateFile() {
  if (FFileName.empty())
    return false;
  std::string text;
  for (const std::string& line : FLines)
    text.append(line).append("\n");
  // Search texts are the user's own: a new file, also one made through a link, is readable by its owner only.
  if (!WriteStringToFile(FFileName, text, TNewFileMode::Private))
    return false;
  FModified = false;
  return true;
}

bool SaveToSettingsFile(TEasyPersistent& object, std::string_view name, const std::string& fileName) {
  TEasyIniFile file(fileName);
  file.WriteString(name, StrToHex(WritePersistent(object)));
  return file.UpdateFile();
}

bool LoadFromSettingsFile(TEasyPersistent& object, std::string_view name, const std::string& fileName) {
  const TEasyIniFile file(fileName);
  const std::string hex = file.ReadString(name, "");
  if (hex.empty())
    return false;
  try {
    ReadPersistent(HexToStr(hex), object);
    return true;
  } catch (const EEasyError&) {
    // A damaged value counts as missing; the object keeps its values and the next save replaces the line.
    return false;
  }
}

void TEasySettings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    Changed();
}

const std::string& TEasySettings::SettingsFileName() const {
  return FSettingsFileName.empty() ? EasySettingsFileName() : FSettingsFileName;
}

void TEasySettings::Load() {
  BeginUpdate();
  LoadFromSettingsFile(*this, GetName(), SettingsFileName());
  EndUpdate();
}

bool TEasySettings::Save() { return SaveToSettingsFile(*this, GetName(), SettingsFileName()); }

void RegisterGlobalSettingsClass(TEasySettingsClass settingsClass) {
  GlobalSettingsRegistry().push_back({std::move(settingsClass), nullptr});
}

TEasySettings* GetGlobalSettings(TEasySettingsTarget& target) {
  for (TGlobalSettingsEntry& entry : GlobalSettingsRegistry()) {
    if (!entry.Class.Accepts(target))
      continue;
    if (!entry.Instance)
      entry.Instance = entry.Class.Create();
    return entry.Instance.get();
  }
  return nullptr;
}

void FreeGlobalSettings() {
  std::vector<TGlobalSettingsEntry>& registry = GlobalSettingsRegistry();
  for (TGlobalSettingsEntry& entry : registry)
    entry.Instance.reset();
  registry.clear();
}
