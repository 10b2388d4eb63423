/*
 * Checks the startup helpers by their results. It covers how a command-line switch is matched,
 * which crash action follows from three flags, how escaped exceptions are shown, and how the old
 * styles registry key is moved. The escaped-exception test clears the global ExceptionSeen and
 * AppClosing flags first and clears ExceptionSeen again at the end, because the handler's choice
 * depends on them and other tests share them.
 */
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/startup/CrashPolicy.h"
#include "shell/startup/ProgramStart.h"

// A single leading dash followed by exactly the name matches, in any letter case; a double dash, a
// slash, no dash or a longer name does not.
TEST(ProgramStart, SleepSwitch) {
  struct Case { const char* argument; bool found; };
  const Case cases[] = {{"-sleep", true}, {"-SLEEP", true}, {"--sleep", false}, {"sleep", false},
                        {"-sleepy", false}, {"/sleep", false}};
  for (const Case& c : cases)
    EXPECT_EQ(FindCmdLineSwitch({"a.php", c.argument}, "sleep"), c.found) << c.argument;
}

// While closing, an access violation is Quiet and anything else is Report, whatever seen is;
// outside closing, an unseen exception is reported and a seen one gets ordinary handling.
TEST(ProgramStart, CrashPolicyTable) {
  struct Case { bool seen, closing, accessViolation; TCrashAction action; };
  const Case cases[] = {
      {false, false, false, TCrashAction::Report},  {false, false, true, TCrashAction::Report},
      {false, true, false, TCrashAction::Report},   {false, true, true, TCrashAction::Quiet},
      {true, false, false, TCrashAction::OrdinaryHandling}, {true, false, true, TCrashAction::OrdinaryHandling},
      {true, true, false, TCrashAction::Report},    {true, true, true, TCrashAction::Quiet},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CrashPolicy(c.seen, c.closing, c.accessViolation), c.action)
        << "seen " << c.seen << " closing " << c.closing << " av " << c.accessViolation;
}

TEST(ProgramStart, EscapedErrorsAreReportedOnceThenShownPlainly) {
  // The recorder captures message boxes instead of showing them, so their text and caption can be
  // checked.
  TSeamRecorder seams;
  ExceptionSeen = false;
  AppClosing = false;
  TAzarodApplication::HandleEscapedException("first failure");
  // The first call left ExceptionSeen set, so this one is shown as its bare message under the
  // application title.
  TAzarodApplication::HandleEscapedException("second failure");
  ASSERT_EQ(seams.MessageBoxes.size(), 2u);
  EXPECT_TRUE(seams.MessageBoxes[0].Text.startsWith("An unexpected error occurred:\nfirst failure"));
  EXPECT_EQ(seams.MessageBoxes[1].Text, "second failure");
  EXPECT_EQ(seams.MessageBoxes[1].Caption, AppTitle);
  ExceptionSeen = false;
}

TEST(ProgramStart, MigrateStylesKeyMovesTheOldKeyOnce) {
  TSettingsStore& store = TSettingsStore::Default();
  const std::string oldKey = std::string(MainRegKey) + "\\Main Window.EasyEditorParser1_Styles";
  const std::string newKey = std::string(MainRegKey) + "\\Main Window.SyntaxHighlighting_Styles";
  RegWriteInteger(HKEY_CURRENT_USER, oldKey + "\\Style1", "Color", 255);
  // The value under a subkey of the old key arrives under the same subkey of the new key, and the
  // old key is removed.
  MigrateStylesKey();
  EXPECT_FALSE(store.KeyExists(oldKey));
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, newKey + "\\Style1", "Color", 0), 255);

  // The old key is recreated while the new key now exists, so the second migration must leave both
  // alone and Color never lands directly under the new key.
  RegWriteInteger(HKEY_CURRENT_USER, oldKey, "Color", 1);
  MigrateStylesKey();
  EXPECT_TRUE(store.KeyExists(oldKey)) << "an existing new key is left alone";
  EXPECT_FALSE(store.ValueExists(newKey, "Color"));
}
