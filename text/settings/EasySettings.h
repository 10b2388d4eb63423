// Settings objects of the editor family and their storage in "EasySettings.txt" in the per-user settings
// folder, as lines "name=hex" holding each object's component stream; and the registry of global settings
// classes that finds the one settings object configuring an editor, a source or a parser.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/settings/EasyPersistent.h"

// The full name of "EasySettings.txt" in the settings folder beside registry.reg, fixed on first use; empty
// when that folder cannot be made, so nothing is read or written.
const std::string& EasySettingsFileName();
// "EasySettings.txt" in settingsFolder, which is created when missing; empty when it cannot be. While that
// folder has no such file, the one found in oldFolder (where earlier versions kept it) is moved there.
std::string PlaceEasySettingsFile(const std::string& settingsFolder, const std::string& oldFolder);

// The settings file as lines "name=value". Names compare without regard to case; a line without "=" is
// kept but never matches.
class TEasyIniFile {
public:
  // Loads the lines when the file exists; a missing or unreadable file is an empty one.
  explicit TEasyIniFile(std::string fileName);
  // Writes the lines back when they changed and the file name is not empty; a failure is swallowed.
  ~TEasyIniFile();
  TEasyIniFile(const TEasyIniFile&) = delete;
  TEasyIniFile& operator=(const TEasyIniFile&) = delete;

  // Replaces the line of that name, or appends one.
  void WriteString(std::string_view name, std::string_view value);
  // The text after the first "=" of the line of that name ("name=" gives ""), else the default.
  std::string ReadString(std::string_view name, std::string_view defaultValue) const;
  // Writes the file now (safely: temporary file, then rename); false when it could not be written.
  bool UpdateFile();

  const std::vector<std::string>& Lines() const { return FLines; }

private:
  int IndexOfName(std::string_view name) const;

  std::string FFileName;
  std::vector<std::string> FLines;
  bool FModified = false;
};

// Streams the object under the name; false when the file could not be written.
bool SaveToSettingsFile(TEasyPersistent& object, std::string_view name,
                        const std::string& fileName = EasySettingsFileName());
// Reads the object back from the line of that name. A missing line, or a value that cannot be read
// (damaged hexadecimal, a stream that does not fit the object), leaves the object as it was and gives
// false; the next save replaces the damaged line.
bool LoadFromSettingsFile(TEasyPersistent& object, std::string_view name,
                          const std::string& fileName = EasySettingsFileName());

// An object that a global settings object can configure: an editor, an edit source or a syntax parser.
class TEasySettingsTarget {
public:
  virtual ~TEasySettingsTarget() = default;
};

// The base of the family's settings objects. Changed runs when the outermost update ends.
class TEasySettings : public TEasyPersistent {
public:
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Reads the object from the settings file under GetName, inside one update.
  virtual void Load();
  // Writes the object to the settings file under GetName; false when the file could not be written.
  virtual bool Save();
  // The name of the object's line in the settings file ("SearchSettings", "EditorSettings", ...).
  virtual std::string GetName() const = 0;
  virtual void SetDefaults() {}
  // Copies the values into an object this class accepts.
  virtual void ApplyTo(TEasySettingsTarget& target) { (void)target; }

  // The settings file this object reads and writes; the shared one unless set (tests use their own).
  const std::string& SettingsFileName() const;
  void SetSettingsFileName(std::string fileName) { FSettingsFileName = std::move(fileName); }

protected:
  virtual void Changed() {}

private:
  int FUpdateCount = 0;
  std::string FSettingsFileName;
};

// A settings class in the global registry: which objects it configures and how its one instance is made.
struct TEasySettingsClass {
  std::function<bool(TEasySettingsTarget&)> Accepts;
  std::function<std::unique_ptr<TEasySettings>()> Create;
};

void RegisterGlobalSettingsClass(TEasySettingsClass settingsClass);

// Registers T, which names what it configures in a static Accepts and is default-constructible.
template <class T>
void RegisterGlobalSettingsClass() {
  RegisterGlobalSettingsClass(TEasySettingsClass{[](TEasySettingsTarget& target) { return T::Accepts(target); },
                                                 [] { return std::unique_ptr<TEasySettings>(new T()); }});
}

// The instance of the first registered class that accepts the object, made on first use; null when none does.
TEasySettings* GetGlobalSettings(TEasySettingsTarget& target);

// Frees every instance (each saves itself as it goes), then the registry; the shell calls it at shut-down.
void FreeGlobalSettings();
