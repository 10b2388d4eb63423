/*
 * Tests the settings layer: TEasyIniFile reads and rewrites name=value lines, and TEasySettings
 * stores each object as one line under its name, holding the hex of its persistent stream. It
 * reloads that line inside one update and falls back to defaults when the value is damaged.
 * Further tests cover where the shared file lives, taking over a file from an old folder, private
 * file modes, nested updates, and the global registry that makes one instance of the first
 * registered class accepting a target. A fixture gives each test a fresh scratch file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "tests/support/TestEnvironment.h"
#include "text/settings/EasySettings.h"
#include "text/base/EasyPaths.h"
#include "text/base/EasyUtils.h"

namespace {

// A settings object with a few options and a count of Changed calls.
class TSampleSettings : public TEasySettings {
public:
  // The constructor applies the defaults, so a new object holds them before any Load.
  explicit TSampleSettings(std::string name = "SampleSettings") : Name(std::move(name)) { SetDefaults(); }
  std::string GetName() const override { return Name; }
  void SetDefaults() override {
    Enabled = true;
    Width = 80;
    Label = u"default";
  }
  // Each property is a name with a getter and a setter capturing this; values are written from,
  // and loaded back through, these lambdas.
  void GetProperties(TEasyPropertyList& list) override {
    list.Boolean("Enabled", [this] { return Enabled; }, [this](bool v) { Enabled = v; });
    list.Integer("Width", [this] { return Width; }, [this](std::int64_t v) { Width = v; });
    list.String("Label", [this] { return Label; }, [this](const WideString& v) { Label = v; });
  }
  static bool Accepts(TEasySettingsTarget& target);

  std::string Name;
  bool Enabled = true;
  std::int64_t Width = 80;
  WideString Label;
  int ChangedCount = 0;

protected:
  // Counting Changed calls lets tests see when an update ends and how often Load reports a change.
  void Changed() override { ++ChangedCount; }
};

struct TSampleEditor : TEasySettingsTarget {};
struct TSampleParser : TEasySettingsTarget {};

// Only TSampleEditor targets are accepted. TCountingSettings inherits this, so both registered
// classes accept editors and neither accepts a TSampleParser.
bool TSampleSettings::Accepts(TEasySettingsTarget& target) { return dynamic_cast<TSampleEditor*>(&target); }

struct TCountingSettings : TSampleSettings {
  TCountingSettings() : TSampleSettings("CountingSettings") { ++Made; }
  ~TCountingSettings() override { ++Freed; }
  // The counters are static and last for the whole test program.
  static inline int Made = 0;
  static inline int Freed = 0;
};

class EasySettingsFile : public ::testing::Test {
protected:
  void SetUp() override { FileName = testsupport::MakeScratchDir("settings") + "/EasySettings.txt"; }
  // Pointing the object at the fixture's file keeps Save and Load away from the shared settings
  // file.
  std::unique_ptr<TSampleSettings> Make(std::string name = "SampleSettings") {
    auto settings = std::make_unique<TSampleSettings>(std::move(name));
    settings->SetSettingsFileName(FileName);
    return settings;
  }
  std::string FileName;
};

} // namespace

TEST_F(EasySettingsFile, IniLinesFollowTheProfileRules) {
  // The line ends \r\n, \n and \r all split lines; noequals has no '=', so it names nothing.
  WriteStringToFile(FileName, "Alpha=1\r\nnoequals\nEmpty=\rBeta=x=y\n");
  {
    TEasyIniFile file(FileName);
    EXPECT_EQ(file.ReadString("alpha", "d"), "1");
    EXPECT_EQ(file.ReadString("EMPTY", "d"), "") << "a name with '=' and no value reads empty";
    EXPECT_EQ(file.ReadString("Beta", "d"), "x=y") << "the value is what follows the first '='";
    EXPECT_EQ(file.ReadString("noequals", "d"), "d");
    EXPECT_EQ(file.ReadString("Missing", "d"), "d");
    // Names match regardless of case. ALPHA replaces Alpha in place and takes the new spelling,
    // and gamma replaces the Gamma just appended; every line is written back ending in \n.
    file.WriteString("ALPHA", "2");
    file.WriteString("Gamma", "3");
    file.WriteString("gamma", "4");
  }
  EXPECT_EQ(ReadFileToString(FileName), "ALPHA=2\nnoequals\nEmpty=\nBeta=x=y\ngamma=4\n");

  TEasyIniFile missing(FileName + ".none");
  EXPECT_TRUE(missing.Lines().empty());
  EXPECT_EQ(missing.ReadString("Alpha", "d"), "d");
}

// A file that is only read keeps its \r\n, and reading a missing file does not create it.
TEST_F(EasySettingsFile, ReadingDoesNotRewriteTheFile) {
  WriteStringToFile(FileName, "A=1\r\n");
  { TEasyIniFile file(FileName); }
  EXPECT_EQ(ReadFileToString(FileName), "A=1\r\n");
  { TEasyIniFile none(FileName + ".none"); }
  EXPECT_FALSE(FileExists(FileName + ".none"));
}

TEST_F(EasySettingsFile, SettingsSurviveSaveAndLoad) {
  auto written = Make();
  written->Enabled = false;
  written->Width = 132;
  written->Label = u"\u0416\u65e5";
  ASSERT_TRUE(written->Save());
  // Save writes the hex of the object's persistent stream under its name; saving a changed value
  // gives a different line.
  const std::string hex = TEasyIniFile(FileName).ReadString("SampleSettings", "");
  EXPECT_EQ(hex, StrToHex(WritePersistent(*written)));

  auto read = Make();
  read->Load();
  EXPECT_FALSE(read->Enabled);
  EXPECT_EQ(read->Width, 132);
  EXPECT_EQ(read->Label, u"\u0416\u65e5");
  EXPECT_EQ(read->ChangedCount, 1) << "Load runs inside one update";

  written->Width = 133;
  written->Save();
  EXPECT_NE(TEasyIniFile(FileName).ReadString("SampleSettings", ""), hex);
}

// Saving one object rewrites only its own line, so First's second save leaves Second's width of 2
// in place.
TEST_F(EasySettingsFile, TwoObjectsKeepEachOthersLines) {
  auto first = Make("First");
  auto second = Make("Second");
  first->Width = 1;
  second->Width = 2;
  first->Save();
  second->Save();
  first->Width = 11;
  first->Save();
  auto firstRead = Make("First");
  auto secondRead = Make("Second");
  firstRead->Load();
  secondRead->Load();
  EXPECT_EQ(firstRead->Width, 11);
  EXPECT_EQ(secondRead->Width, 2);
}

TEST_F(EasySettingsFile, DamagedValuesGiveDefaultsAndAreReplacedOnSave) {
  auto good = Make();
  good->Width = 7;
  const std::string goodHex = StrToHex(WritePersistent(*good));
  // Each case spoils the value a different way. Dropping the first digit leaves an odd count, ZZ
  // is not hex, and dropping six digits cuts three bytes off the stream. hello is hex for bytes
  // that form no stream, and the last two cases are streams with an unknown property or a string
  // where Width holds an integer.
  const struct {
    const char* picture;
    std::string value;
  } cases[] = {
      {"odd number of digits", goodHex.substr(1)},
      {"not hexadecimal", "ZZ" + goodHex.substr(2)},
      {"cut-off stream", goodHex.substr(0, goodHex.size() - 6)},
      {"not a stream", StrToHex("hello")},
      {"property of another object", StrToHex(WriteComponentStream(
                                         {"TEasyHolder", "", {{"P.Width", TEasyStreamValue::Integer(5)},
                                                              {"P.Colour", TEasyStreamValue::Integer(1)}}}))},
      {"wrong value type", StrToHex(WriteComponentStream(
                               {"TEasyHolder", "", {{"P.Width", TEasyStreamValue::String(u"wide")}}}))},
  };
  for (const auto& c : cases) {
    WriteStringToFile(FileName, "Other=AB\nSampleSettings=" + c.value + "\n");
    auto read = Make();
    // LoadFromSettingsFile reports false for each case, Load then keeps every default, and Save
    // replaces the spoiled value while the Other line stays.
    EXPECT_FALSE(LoadFromSettingsFile(*read, "SampleSettings", FileName)) << c.picture;
    read->Load();
    EXPECT_EQ(read->Width, 80) << c.picture;
    EXPECT_TRUE(read->Enabled) << c.picture;
    ASSERT_TRUE(read->Save()) << c.picture;
    EXPECT_EQ(ReadFileToString(FileName), "Other=AB\nSampleSettings=" + StrToHex(WritePersistent(*read)) + "\n")
        << c.picture;
  }
}

// The temporary folder is emptied at logout; the settings must outlive it.
TEST(EasySettings, TheSharedFileLivesBesideTheRegistryAndOutlivesTheTemporaryFolder) {
  EXPECT_EQ(EasySettingsFileName(), GetConfigDir() + "EasySettings.txt");
  TSampleSettings settings("Shared");
  settings.Width = 99;
  ASSERT_TRUE(settings.Save());
  EXPECT_FALSE(FileExists(GetTempFolder() + "EasySettings.txt"));
  struct stat info {};
  ASSERT_EQ(stat(EasySettingsFileName().c_str(), &info), 0);
  // Masking with 0077 keeps only the group and other permission bits, and these must all be clear.
  EXPECT_EQ(info.st_mode & 0077, 0u) << "no other user may read the search texts";

  // A new start after a logout finds the same file.
  const std::string nextStart = PlaceEasySettingsFile(GetConfigDir(), testsupport::MakeScratchDir("emptied"));
  EXPECT_EQ(nextStart, EasySettingsFileName());
  TSampleSettings read("Shared");
  read.SetSettingsFileName(nextStart);
  read.Load();
  EXPECT_EQ(read.Width, 99);
}

TEST(EasySettings, AFileAtTheOldPlaceIsTakenOverOnce) {
  const struct {
    const char* picture;
    const char* oldText; // nullptr: no file there
    const char* newText;
    const char* expectedNew;
    bool oldStays;
  } cases[] = {
      {"only the old file: moved", "A=1\n", nullptr, "A=1\n", false},
      {"both: the new one wins, the old one is left alone", "A=1\n", "B=2\n", "B=2\n", true},
      {"none: no file yet", nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string oldFolder = testsupport::MakeScratchDir("old");
    // The nested config folder exists only when a new file is written, so in the move case
    // PlaceEasySettingsFile must create the folders itself.
    const std::string settingsFolder = testsupport::MakeScratchDir("config") + "/Brelix/DIR Azarod";
    const std::string oldFile = oldFolder + "/EasySettings.txt";
    const std::string newFile = settingsFolder + "/EasySettings.txt";
    if (c.oldText) {
      ASSERT_TRUE(WriteStringToFile(oldFile, c.oldText));
    }
    if (c.newText) {
      ASSERT_TRUE(ForceDirectoryPath(settingsFolder));
      ASSERT_TRUE(WriteStringToFile(newFile, c.newText));
    }
    // The first argument is the new folder and the second the old one; the new file's path comes
    // back even when no file exists.
    EXPECT_EQ(PlaceEasySettingsFile(settingsFolder, oldFolder), newFile);
    EXPECT_EQ(FileExists(newFile), c.expectedNew != nullptr);
    if (c.expectedNew) {
      EXPECT_EQ(ReadFileToString(newFile), c.expectedNew);
    }
    EXPECT_EQ(FileExists(oldFile), c.oldStays);
    if (c.oldStays) {
      EXPECT_EQ(ReadFileToString(oldFile), c.oldText);
    }
    // A second start changes nothing more.
    if (c.oldText && !c.oldStays) {
      ASSERT_TRUE(WriteStringToFile(oldFile, "C=3\n"));
      EXPECT_EQ(PlaceEasySettingsFile(settingsFolder, oldFolder), newFile);
      EXPECT_EQ(ReadFileToString(newFile), c.expectedNew);
    }
  }
}

// Anything at the old place but a plain file of a settings file's size is left there; the start goes on with
// the defaults and never waits for a FIFO's writer or reads a device without end.
TEST(EasySettings, OnlyAPlainFileAtTheOldPlaceIsTakenOver) {
  const std::string elsewhere = testsupport::MakeScratchDir("elsewhere") + "/EasySettings.txt";
  ASSERT_TRUE(WriteStringToFile(elsewhere, "Secret=1\n"));
  const struct {
    const char* picture;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0600) == 0; }},
      {"a link to /dev/zero", [](const std::string& at) { return symlink("/dev/zero", at.c_str()) == 0; }},
      {"a link to another file", [&](const std::string& at) { return symlink(elsewhere.c_str(), at.c_str()) == 0; }},
      {"a file far too large", [](const std::string& at) { return WriteStringToFile(at, std::string(5 << 20, 'x')); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string oldFolder = testsupport::MakeScratchDir("old");
    const std::string settingsFolder = testsupport::MakeScratchDir("config");
    const std::string oldFile = oldFolder + "/EasySettings.txt";
    ASSERT_TRUE(c.make(oldFile));
    // Placing runs on its own thread, so a blocking read can be timed out after 60 seconds.
    auto placed = std::async(std::launch::async, [&] { return PlaceEasySettingsFile(settingsFolder, oldFolder); });
    if (placed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      // A reader stuck on the FIFO is let go, so that the failure is reported rather than hung.
      const int writer = open(oldFile.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0)
        close(writer);
      ADD_FAILURE() << "the start waited for what lies at the old place";
    }
    EXPECT_EQ(placed.get(), settingsFolder + "/EasySettings.txt");
    EXPECT_FALSE(FileExists(settingsFolder + "/EasySettings.txt"));
    struct stat left {};
    // lstat inspects the entry itself, not what a link points to.
    EXPECT_EQ(lstat(oldFile.c_str(), &left), 0) << "left where it was";
  }
  EXPECT_EQ(ReadFileToString(elsewhere), "Secret=1\n");
}

// The settings file may be a link the user keeps elsewhere; the file it makes there holds search texts.
TEST(EasySettings, ASettingsFileMadeThroughADanglingLinkIsPrivate) {
  // With umask 022 a plain create would give 0644, so the 0600 checked below must come from the
  // code that makes the file.
  const mode_t umaskBefore = umask(022);
  const struct {
    const char* picture;
    std::function<void(const std::string& settingsFolder, const std::string& link)> make;
  } cases[] = {
      {"taken over from the old place",
       [](const std::string& settingsFolder, const std::string&) {
         const std::string oldFolder = testsupport::MakeScratchDir("old");
         ASSERT_TRUE(WriteStringToFile(oldFolder + "/EasySettings.txt", "A=1\n"));
         PlaceEasySettingsFile(settingsFolder, oldFolder);
         EXPECT_FALSE(FileExists(oldFolder + "/EasySettings.txt"));
       }},
      {"written by the first save",
       [](const std::string&, const std::string& link) {
         // Writing once through the dangling link creates its target, and UpdateFile reports
         // success.
         TEasyIniFile file(link);
         file.WriteString("A", "1");
         EXPECT_TRUE(file.UpdateFile());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string settingsFolder = testsupport::MakeScratchDir("config");
    const std::string target = testsupport::MakeScratchDir("kept") + "/settings.txt";
    const std::string link = settingsFolder + "/EasySettings.txt";
    // The link dangles: the target's folder exists, but settings.txt does not yet.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    c.make(settingsFolder, link);
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileToString(target), "A=1\n");
  }
  umask(umaskBefore);
}

TEST(EasySettings, UpdatesNestAndChangedRunsOnceAtTheEnd) {
  TSampleSettings settings;
  settings.BeginUpdate();
  settings.BeginUpdate();
  settings.EndUpdate();
  EXPECT_EQ(settings.ChangedCount, 0);
  settings.EndUpdate();
  EXPECT_EQ(settings.ChangedCount, 1);
  settings.EndUpdate(); // an unmatched end does not go below zero
  EXPECT_EQ(settings.UpdateCount(), 0);
  EXPECT_EQ(settings.ChangedCount, 1);
}

TEST(EasySettings, GlobalRegistryGivesTheFirstAcceptingClassesOneInstance) {
  // The first registered class wins for editors. It is made on the first GetGlobalSettings and
  // reused afterwards, while a parser gets nullptr. FreeGlobalSettings deletes the instance and
  // empties the registry.
  RegisterGlobalSettingsClass<TCountingSettings>();
  RegisterGlobalSettingsClass<TSampleSettings>(); // accepts editors too, but comes second
  TSampleEditor editor;
  TSampleParser parser;
  EXPECT_EQ(TCountingSettings::Made, 0) << "made on first use only";
  TEasySettings* settings = GetGlobalSettings(editor);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetName(), "CountingSettings");
  EXPECT_EQ(GetGlobalSettings(editor), settings);
  EXPECT_EQ(TCountingSettings::Made, 1);
  EXPECT_EQ(GetGlobalSettings(parser), nullptr);
  FreeGlobalSettings();
  EXPECT_EQ(TCountingSettings::Freed, 1);
  EXPECT_EQ(GetGlobalSettings(editor), nullptr) << "the registry is gone after shut-down";
}
