/*
 * Exercises a file-backed store of registry-style keys and values. Each test writes through
 * TSettingsStore or the Reg* routines, then checks the .reg text or reads it back through a fresh
 * store on the same file, so values must reach the disk and not only stay in memory. Helpers give
 * each test its own file and a strict parse that reports every skipped line. Forked writers check
 * concurrent and killed writes, and further tests measure CPU time and peak memory for damaged or
 * very large files against their size.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/CostGrowth.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared key path, written without a hive; the round-trip test shows it in the file under
// HKEY_CURRENT_USER.
const std::string Key = "Software\\Brelix\\DIR Azarod\\Editor Settings";

// The move cases call this once per case and expect nothing left from the case before, so each
// call must give a file no earlier call used.
std::string StoreFile(const std::string& label) {
  return testsupport::MakeScratchDir(label) + "/registry.reg";
}

// Parses the file strictly: any line the reader had to skip is a corruption.
std::vector<std::string> ParseErrors(const std::string& fileName) {
  std::vector<std::string> errors;
  // Parse collects skipped lines instead of failing, so an empty vector means every line was
  // understood.
  TRegistryData::Parse(ReadFileToString(fileName), &errors);
  return errors;
}

} // namespace

TEST(SettingsStore, RoundTripsEveryTypeThroughTheFile) {
  const std::string file = StoreFile("roundtrip");
  // Ten bytes built with an explicit length so the leading NUL and what follows survive; the
  // C-string constructor would stop at the NUL.
  const std::string bytes("\x00\x01\xFF\x7F state", 10);
  // Line breaks, quotes and a backslash exercise the escaping of string values in the file.
  const std::string history = "first\r\nsecond \"quoted\" \\ back\r\nthird";
  {
    TSettingsStore store(file);
    store.WriteValue(Key, "WordWrap", TRegValue::FromInteger(1));
    store.WriteValue(Key, "TabSize", TRegValue::FromInteger(-4));
    store.WriteValue(Key, "Font", TRegValue::FromString("Courier New \xC3\xA9"));
    store.WriteValue(Key + "\\History", "Find", TRegValue::FromString(history));
    store.WriteValue(Key, "State", TRegValue::FromBytes(bytes));
    store.WriteValue(Key, "", TRegValue::FromString("default"));
  }
  EXPECT_TRUE(ParseErrors(file).empty());
  const std::string text = ReadFileToString(file);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brelix\\DIR Azarod\\Editor Settings]"), std::string::npos);
  // -4 is stored as its 32-bit two's complement, fffffffc, and still reads back as -4 below.
  EXPECT_NE(text.find("\"TabSize\"=dword:fffffffc"), std::string::npos);

  // A second store on the same file sees only what reached the disk.
  TSettingsStore reader(file);
  EXPECT_EQ(reader.ReadValue(Key, "WordWrap"), TRegValue::FromInteger(1));
  EXPECT_EQ(reader.ReadValue(Key, "TabSize"), TRegValue::FromInteger(-4));
  EXPECT_EQ(reader.ReadValue(Key, "Font"), TRegValue::FromString("Courier New \xC3\xA9"));
  EXPECT_EQ(reader.ReadValue(Key + "\\History", "Find"), TRegValue::FromString(history));
  EXPECT_EQ(reader.ReadValue(Key, "State"), TRegValue::FromBytes(bytes));
  EXPECT_EQ(reader.ReadValue(Key, ""), TRegValue::FromString("default"));
  // Only full paths were written; their ancestors must still count as existing keys.
  EXPECT_TRUE(reader.KeyExists("Software\\Brelix")) << "parents exist";
}

TEST(SettingsStore, NamesAreCaseInsensitiveAndKeepTheirCase) {
  TSettingsStore store(StoreFile("case"));
  store.WriteValue("SOFTWARE\\Brelix\\DIR Azarod\\Main Window", "Left", TRegValue::FromInteger(10));
  // The same key and value names in other case overwrite 10 with 20 instead of adding a second
  // value.
  store.WriteValue("Software\\brelix\\dir azarod\\main window", "LEFT", TRegValue::FromInteger(20));
  // Lookup ignores case and a trailing backslash on the key path.
  EXPECT_EQ(store.ReadValue("software\\BRELIX\\DIR AZAROD\\Main Window\\", "left"), TRegValue::FromInteger(20));
  // Names keep the case of their first writing: Left, not LEFT, and DIR Azarod for the key.
  EXPECT_EQ(store.GetValueNames("Software\\Brelix\\DIR Azarod\\Main Window"), std::vector<std::string>{"Left"});
  EXPECT_EQ(store.GetKeyNames("software\\brelix"), std::vector<std::string>{"DIR Azarod"});
}

TEST(SettingsStore, RegRoutinesGiveTheDefaultForMissingOrOtherTypes) {
  RegWriteString(HKEY_CURRENT_USER, Key, "Text", "abc");
  RegWriteInteger(HKEY_CURRENT_USER, Key, "Number", 7);
  RegWriteBool(HKEY_CURRENT_USER, Key, "Flag", true);
  RegWriteBytes(HKEY_CURRENT_USER, Key, "Blob", "xyz");
  // These routines go to the default store, whose file sits in the config directory.
  EXPECT_EQ(TSettingsStore::Default().FileName(), GetConfigDir() + "registry.reg");

  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "Text", "d"), "abc");
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "Number", 0), 7);
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, Key, "Flag", false));
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, Key, "Number", false)) << "an integer reads as a Boolean";
  EXPECT_EQ(RegReadBytes(HKEY_CURRENT_USER, Key, "Blob", ""), "xyz");

  // A value of another type yields the caller's default; no conversion is tried, except integer to
  // Boolean above.
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "Text", 42), 42);
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "Number", "d"), "d");
  EXPECT_FALSE(RegReadBool(HKEY_CURRENT_USER, Key, "Text", false));
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Key, "Missing", "d"), "d");
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key + "\\Nowhere", "Number", -1), -1);
  // The values live only under HKEY_CURRENT_USER; the same path under HKEY_LOCAL_MACHINE reads as
  // missing.
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, Key, "Text", "d"), "d");
  EXPECT_FALSE(TSettingsStore::Default().KeyExists(Key + "\\Nowhere")) << "reading creates nothing";
}

TEST(SettingsStore, UnwritableStoreRaisesUnableToOpenTheKey) {
  const std::string dir = testsupport::MakeScratchDir("unwritable");
  ASSERT_TRUE(WriteStringToFile(dir + "/file", "x"));
  TSettingsStore store(dir + "/file/registry.reg"); // below a file: fails for root too
  try {
    store.WriteValue(Key, "A", TRegValue::FromInteger(1));
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    // The message names the key path, not the file that could not be written.
    EXPECT_STREQ(e.what(), "Unable to open the Software\\Brelix\\DIR Azarod\\Editor Settings key");
  }
  EXPECT_FALSE(store.ValueExists(Key, "A")) << "a failed write is not kept";
  try {
    // A write under HKEY_LOCAL_MACHINE raises the same kind of message.
    RegWriteInteger(HKEY_LOCAL_MACHINE, "Software\\PHP", "X", 1);
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Unable to open the Software\\PHP key");
  }
}

TEST(SettingsStore, TwoProcessesWritingAtOnceBothSurvive) {
  const std::string file = StoreFile("concurrent");
  constexpr int Writes = 60;
  std::vector<pid_t> children;
  // Two forked children write disjoint value names to one file; neither may overwrite the file
  // from its own stale copy.
  for (const char* who : {"first", "second"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TSettingsStore store(file);
      for (int i = 0; i < Writes; ++i)
        store.WriteValue(Key, std::string(who) + std::to_string(i), TRegValue::FromInteger(i));
      // _exit skips the exit handlers and destructors inherited from the parent test process.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TSettingsStore store(file);
  // 2 × 60 = 120 names, so no write of either child was lost.
  EXPECT_EQ(store.GetValueNames(Key).size(), 2u * Writes);
  EXPECT_EQ(store.ReadValue(Key, "first59"), TRegValue::FromInteger(59));
  EXPECT_EQ(store.ReadValue(Key, "second0"), TRegValue::FromInteger(0));
}

TEST(SettingsStore, AKilledWriterNeverLeavesABrokenFile) {
  const std::string file = StoreFile("killed");
  // Written before any writer is killed; every round checks it survived.
  TSettingsStore(file).WriteValue(Key, "Seed", TRegValue::FromString("kept"));
  for (int round = 0; round < 15; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TSettingsStore store(file);
      // Loops until killed, writing 2000-byte values over 50 names, so the file stays large and is
      // being rewritten when the kill lands.
      for (int i = 0;; ++i) {
        store.WriteValue(Key, "Round" + std::to_string(i % 50), TRegValue::FromBytes(std::string(2000, char(i))));
        // Tells the parent only after four writes, so the kill comes while writing is under way.
        if (i == 3)
          (void)!write(ready[1], "x", 1);
      }
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The delay grows by 0.7 ms per round, from 0 to 9.8 ms in round 14, to land the kill at
    // different points of a write.
    usleep(static_cast<useconds_t>(round * 700));
    // SIGKILL cannot be caught, so the child gets no chance to finish or clean up a write.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // After each kill the file must parse with no skipped line.
    EXPECT_EQ(ParseErrors(file), std::vector<std::string>{}) << "round " << round;
    EXPECT_EQ(TSettingsStore(file).ReadValue(Key, "Seed"), TRegValue::FromString("kept"));
  }
}

TEST(SettingsStore, MoveKey) {
  const std::string root = "Software\\Brelix\\DIR Azarod\\";
  struct Case { const char* picture; bool oldExists; bool newExists; bool moved; };
  const Case cases[] = {
      {"old only -> moved with sub-keys", true, false, true},
      {"both -> unchanged", true, true, false},
      {"neither -> nothing", false, false, false},
  };
  for (const Case& c : cases) {
    TSettingsStore store(StoreFile("move"));
    if (c.oldExists) {
      store.WriteValue(root + "Old", "A", TRegValue::FromInteger(1));
      store.WriteValue(root + "Old\\Sub", "B", TRegValue::FromString("b"));
    }
    if (c.newExists)
      store.WriteValue(root + "New", "C", TRegValue::FromInteger(3));
    // The source is named in lower case to show the lookup ignores case; the move happens only
    // when New does not exist yet.
    EXPECT_EQ(store.MoveKey(root + "old", root + "New"), c.moved) << c.picture;
    EXPECT_EQ(store.KeyExists(root + "Old"), c.oldExists && !c.moved) << c.picture;
    if (c.moved) {
      // A fresh store checks that the move, sub-keys included, reached the file.
      TSettingsStore reread(store.FileName());
      EXPECT_EQ(reread.ReadValue(root + "New", "A"), TRegValue::FromInteger(1));
      EXPECT_EQ(reread.ReadValue(root + "New\\Sub", "B"), TRegValue::FromString("b"));
      EXPECT_FALSE(reread.KeyExists(root + "Old\\Sub"));
    }
    if (c.newExists) {
      // When New already exists, nothing from Old is merged into it.
      EXPECT_FALSE(store.ValueExists(root + "New", "A")) << c.picture;
    }
  }
}

TEST(SettingsStore, BatchWritesOnceAndDeletesMerge) {
  const std::string file = StoreFile("batch");
  TSettingsStore store(file);
  TSettingsStore other(file);
  store.WriteValue(Key, "Gone", TRegValue::FromInteger(1));
  store.WriteValue(Key + "\\History", "Find", TRegValue::FromString("x"));
  {
    // While the batch lives, writes through store are held back; other still writes straight to
    // the file.
    TSettingsBatch batch(store);
    store.WriteValue(Key, "A", TRegValue::FromInteger(1));
    store.WriteValue(Key, "B", TRegValue::FromInteger(2));
    EXPECT_FALSE(other.ValueExists(Key, "A")) << "nothing written before the batch ends";
    EXPECT_TRUE(store.ValueExists(Key, "A")) << "the writer sees its own changes";
    other.WriteValue(Key, "FromOther", TRegValue::FromInteger(3));
    store.DeleteValue(Key, "Gone");
    store.DeleteKey(Key + "\\History");
    // Commit merges the held changes with the file as it is now, so FromOther, written during the
    // batch, is kept and both deletes apply.
    batch.Commit();
  }
  TSettingsStore reread(file);
  // FromOther comes first because it reached the file before the batch committed; Gone is deleted.
  EXPECT_EQ(reread.GetValueNames(Key), (std::vector<std::string>{"FromOther", "A", "B"}));
  EXPECT_FALSE(reread.KeyExists(Key + "\\History"));
  // other sees B without being reopened.
  EXPECT_TRUE(other.ValueExists(Key, "B")) << "another store sees the new file";
}

// Each damaged file loads at a quarter of its size and at its size: the sound keys are kept in both, and the
// cost grows with the size, not with its square.
TEST(SettingsStore, DamagedFilesLoadInLinearTimeAndKeepTheirSoundKeys) {
  // A sound key before the damage, checked after every load.
  const std::string header = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + Key + "]\n\"Kept\"=\"yes\"\n";
  // Builds one key line with levels extra \a segments, two bytes each: 20,000 levels make about 40
  // KB.
  auto deepKey = [](int levels) {
    std::string line = "[HKEY_CURRENT_USER\\Software";
    for (int i = 0; i < levels; ++i)
      line += "\\a";
    return line + "]\n\"Deep\"=\"x\"\n";
  };
  // One key holding count dword values named Value0 upwards.
  auto manyValues = [](int count) {
    std::string body = "[HKEY_CURRENT_USER\\" + Key + "\\Many]\n";
    for (int i = 0; i < count; ++i)
      body += "\"Value" + std::to_string(i) + "\"=dword:00000001\n";
    return body;
  };
  struct Case {
    const char* Picture;
    std::function<std::string(int)> Body;
    int Size;
    bool ManyValuesKept;
  };
  const Case cases[] = {
      {"40 KB: one key 20,000 levels deep", deepKey, 20000, false},
      {"200 KB: one key 100,000 levels deep", deepKey, 100000, false},
      {"20,000 values in one key", manyValues, 20000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    double seconds[2] = {0, 0};
    for (const int size : {c.Size / 4, c.Size}) {
      SCOPED_TRACE(size);
      const std::string file = StoreFile("damaged");
      // A sound key after the damaged body shows the reader recovers and goes on.
      ASSERT_TRUE(WriteStringToFile(file, header + c.Body(size) + "[HKEY_CURRENT_USER\\" + Key +
                                              "\\After]\n\"Also\"=\"yes\"\n"));
      // CPU time covering the load, the reads and one write.
      const testsupport::TCpuStopwatch clock;
      TSettingsStore store(file);
      EXPECT_EQ(store.ReadValue(Key, "Kept"), TRegValue::FromString("yes"));
      EXPECT_EQ(store.ReadValue(Key + "\\After", "Also"), TRegValue::FromString("yes"));
      // The deep-key bodies have no Many key, so zero names there; the many-values body keeps all
      // size of them.
      EXPECT_EQ(store.GetValueNames(Key + "\\Many").size(), c.ManyValuesKept ? static_cast<size_t>(size) : 0u);
      // Lower-case value against stored Value also checks case-insensitive lookup on the last
      // name.
      EXPECT_EQ(store.ReadValue(Key + "\\Many", "value" + std::to_string(size - 1)).has_value(), c.ManyValuesKept);
      // A write re-reads, merges and writes the whole file.
      store.WriteValue(Key, "Written", TRegValue::FromInteger(1));
      // Index 0 for the quarter size, 1 for the full size.
      seconds[size == c.Size] = clock.Seconds();
    }
    EXPECT_TRUE(testsupport::GrowsLinearly(seconds[0], seconds[1])) << "a quadratic load took from 10 s to minutes";
  }
}

// Many keys as deep as allowed, each on a path of its own from the top, and a file of nothing but line ends: a
// key that stored its whole path, or a list of all lines, made these cost 30 to 100 times the file's size.
TEST(SettingsStore, LargeFilesLoadInMemoryProportionalToTheirSize) {
  // 2,000 keys under top names k0 to k1999, each 59 further levels deep; V cycles 0 to 9, so k1999
  // holds 9.
  std::string deepKeys = "Windows Registry Editor Version 5.00\n";
  for (int key = 0; key < 2000; ++key) {
    deepKeys += "\n[HKEY_CURRENT_USER\\k" + std::to_string(key);
    for (int level = 1; level < 60; ++level)
      deepKeys += "\\Level" + std::to_string(level);
    deepKeys += "]\n\"V\"=dword:0000000" + std::to_string(key % 10) + "\n";
  }
  // Path to the last key in other case, read below with a lower-case value name.
  std::string deepPath = "K1999";
  for (int level = 1; level < 60; ++level)
    deepPath += "\\LEVEL" + std::to_string(level);
  const struct {
    const char* Picture;
    std::string Text;
    std::string LastKey;
  } cases[] = {
      {"2,000 keys 60 levels deep", deepKeys, deepPath},
      {"2 MB of line ends",
       "Windows Registry Editor Version 5.00\n" + std::string(2 << 20, '\n') + "[HKEY_CURRENT_USER\\k1]\n\"V\"=dword:00000009\n",
       "K1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    const std::string file = StoreFile("large");
    ASSERT_TRUE(WriteStringToFile(file, c.Text));
    // The lambda throws when the last value is wrong; the message below reads a growth of -1 as
    // that failure.
    const long long growth = testsupport::PeakMemoryGrowth([&] {
      if (TSettingsStore(file).ReadValue(c.LastKey, "v") != TRegValue::FromInteger(9))
        throw std::runtime_error("the last key was not read");
    });
    EXPECT_GT(growth, 0) << "-1: the store did not read the last key";
    // Under ten bytes of peak growth per byte of file.
    EXPECT_LT(growth, 10LL * static_cast<long long>(c.Text.size())) << "bytes for a file of " << c.Text.size();
  }
  // What is kept survives a write, which re-reads and writes the whole file.
  const std::string file = StoreFile("large-written");
  ASSERT_TRUE(WriteStringToFile(file, deepKeys));
  // A write on the deepest path re-reads and rewrites the whole file.
  TSettingsStore(file).WriteValue(deepPath, "W", TRegValue::FromInteger(1));
  TSettingsStore reread(file);
  EXPECT_EQ(reread.ReadValue(deepPath, "v"), TRegValue::FromInteger(9));
  EXPECT_EQ(reread.ReadValue(deepPath, "w"), TRegValue::FromInteger(1));
  // A lower-case path still lists the child under its stored case.
  EXPECT_EQ(reread.GetKeyNames("k17\\level1"), std::vector<std::string>{"Level2"});
  EXPECT_EQ(ParseErrors(file), std::vector<std::string>{});
}

TEST(SettingsStore, KeysUpToTheLimitsLoad) {
  std::string path = "Software";
  // Adds two characters per \b until the next one would pass the length limit or the depth limit,
  // so the key ends at whichever limit comes first.
  while (path.size() + 2 <= MaxRegKeyPathLength && std::count(path.begin(), path.end(), '\\') + 1 < int(MaxRegKeyDepth))
    path += "\\b";
  const std::string file = StoreFile("limits");
  ASSERT_TRUE(WriteStringToFile(file, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + path +
                                          "]\n\"" + std::string(MaxRegValueNameLength, 'n') + "\"=\"v\"\n"));
  EXPECT_EQ(ParseErrors(file), std::vector<std::string>{});
  // Read back with upper-case N to check case-insensitive matching at full length.
  EXPECT_EQ(TSettingsStore(file).ReadValue(path, std::string(MaxRegValueNameLength, 'N')), TRegValue::FromString("v"));
  EXPECT_TRUE(TSettingsStore(file).KeyExists("Software\\b\\b"));
}
