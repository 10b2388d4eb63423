/*
 * Checks the rule that decides when the update reminder appears, and the calls that apply it to a
 * hidden menu action and to the stored last-check day. Days are plain integers counted from 30
 * December 1899, as BuiltDaysAgo computes them, and Today fixes the current day so every case is
 * exact. The last check lives in the current user's registry key and is read back with -99 as the
 * default, so a missing value differs from a stored 0. Each test writes its own starting value
 * because the key is shared between tests. TSeamRecorder collects in OpenedUrls the addresses a
 * click asks to open.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/help/BuildDate.h"
#include "shell/help/UpdatesCheck.h"

namespace {

constexpr int Today = 45500;

// The build date falls at noon of the day that many days before Today; for example, 100 gives day
// 45400.
TLCDate BuiltDaysAgo(int days) {
  return TLCDate(QDateTime(QDate(1899, 12, 30).addDays(Today - days), QTime(12, 0)));
}

int LastCheck() {
  return RegReadInteger(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, -99);
}

void SetLastCheck(int day) {
  RegWriteInteger(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, day);
}

} // namespace

TEST(UpdatesCheck, ReminderNeedsMoreThanFortyFiveDaysSinceBothTheBuildAndTheLastCheck) {
  struct Case {
    const char* Picture;
    int LastCheck;
    int BuildDay;
    bool Show;
    bool Record;
  };
  // Record is true only when the last check is 0 or below, which counts as never checked. Showing
  // needs both gaps above 45: 46 and 46 shows, while a 45-day gap on either side does not. A
  // future last check does neither.
  const Case cases[] = {
      {"no check yet", 0, Today - 100, false, true},
      {"unreadable counts as none", -3, Today - 100, false, true},
      {"built 100, checked 46 days ago", Today - 46, Today - 100, true, false},
      {"built 100, checked 45 days ago", Today - 45, Today - 100, false, false},
      {"built 45, checked 100 days ago", Today - 100, Today - 45, false, false},
      {"built 46, checked 46 days ago", Today - 46, Today - 46, true, false},
      {"last check in the future", Today + 10, Today - 100, false, false},
  };
  for (const Case& c : cases) {
    const TUpdateReminder reminder = DecideUpdateReminder(c.LastCheck, Today, c.BuildDay);
    EXPECT_EQ(reminder.ShowReminder, c.Show) << c.Picture;
    EXPECT_EQ(reminder.RecordToday, c.Record) << c.Picture;
  }
}

TEST(UpdatesCheck, FirstStartRecordsTodayAndShowsNoReminder) {
  SetLastCheck(0);
  QAction root;
  root.setVisible(false);
  // With a stored 0 this start records Today instead of reminding, even though the build is 100
  // days old.
  ApplyUpdateReminder(true, BuiltDaysAgo(100), &root, Today);
  EXPECT_EQ(LastCheck(), Today);
  EXPECT_FALSE(root.isVisible());

  // A value of another type cannot be read as a day and is replaced the same way.
  RegWriteString(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, "soon");
  ApplyUpdateReminder(true, BuiltDaysAgo(100), &root, Today);
  EXPECT_EQ(LastCheck(), Today);
}

TEST(UpdatesCheck, ReminderStaysOffWhenTheEditionDisablesUpdateChecks) {
  SetLastCheck(0);
  QAction root;
  root.setVisible(false);
  // A disabled edition records nothing, so the stored 0 stays. Even 100 days after the last check
  // the action stays hidden.
  ApplyUpdateReminder(false, BuiltDaysAgo(100), &root, Today);
  EXPECT_EQ(LastCheck(), 0);
  SetLastCheck(Today - 100);
  ApplyUpdateReminder(false, BuiltDaysAgo(100), &root, Today);
  EXPECT_FALSE(root.isVisible());
}

TEST(UpdatesCheck, ModeCodeNamesThemeIconsAndKeyboardScheme) {
  struct Case {
    TUpdatesCheckMode Mode;
    const char* Code;
  };
  // In the expected codes the first letter is A when the first flag is set, else B when the second
  // is, else C. The second letter follows the third and fourth flags the same way. The number
  // becomes a letter counted from A at 0, and -1 gives G like 6.
  const Case cases[] = {
      {{true, false, true, false, 4}, "AAE"},
      {{true, true, true, true, 0}, "AAA"},
      {{false, true, false, true, 5}, "BBF"},
      {{false, false, false, false, 6}, "CCG"},
      {{false, false, false, false, -1}, "CCG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdatesCheckModeCode(c.Mode), c.Code);
}

TEST(UpdatesCheck, CheckOpensTheUpdatePageAndHidesTheReminderForAnotherFortySixDays) {
  TSeamRecorder seams;
  SetLastCheck(Today - 200);
  QAction root;
  root.setVisible(false);
  ApplyUpdateReminder(true, BuiltDaysAgo(300), &root, Today);
  ASSERT_TRUE(root.isVisible());

  // The click adds the mode code to the address, hides the action and records Today. The next
  // reminder then needs 46 more days: Today + 45 stays hidden and Today + 46 shows.
  UpdatesCheckMenuClick({true, false, true, false, 4}, &root, Today);
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(seams.OpenedUrls[0].toString(QUrl::FullyEncoded).toStdString(),
            "http://www.example.com/update/?product=php-editor&version=4.2.5.1&mode=AAE");
  EXPECT_FALSE(root.isVisible());
  EXPECT_EQ(LastCheck(), Today);

  ApplyUpdateReminder(true, BuiltDaysAgo(300), &root, Today + 45);
  EXPECT_FALSE(root.isVisible());
  ApplyUpdateReminder(true, BuiltDaysAgo(300), &root, Today + 46);
  EXPECT_TRUE(root.isVisible());
}
