// The update reminder (a bold "Check for Updates" in the menu bar some weeks after the build and the last
// check) and the Check for Updates command, which opens the maker's update page.
#pragma once

#include <QString>

#include <string>

class QAction;
class TLCDate;

// Registry value under the main key: the day number of the last check; 0 or missing means none yet.
inline constexpr const char* LastUpdatesCheckName = "LastUpdatesCheck";
// Both the build and the last check must be more than this many days old.
inline constexpr int UpdatesReminderDays = 45;

struct TUpdateReminder {
  bool ShowReminder = false;
  // No check yet: today starts the count, so the reminder comes on the 46th day at the earliest.
  bool RecordToday = false;
};
TUpdateReminder DecideUpdateReminder(int lastCheck, int today, int buildDay);

// Reads "LastUpdatesCheck" (writing today's number when there is none) and shows the reminder item when due.
// Runs only when the edition enables update checks; a settings file that cannot be written costs only the
// record of the first start.
void ApplyUpdateReminder(bool updatesCheckEnabled, const TLCDate& buildDate, QAction* updatesCheckRoot,
                         int today);
void ApplyUpdateReminder(bool updatesCheckEnabled, const TLCDate& buildDate, QAction* updatesCheckRoot);

// The main window's choices the update page is told about.
struct TUpdatesCheckMode {
  bool OfficeXPStyle = false; // the theme items
  bool DefaultStyle = false;
  bool Color256 = false; // the icon items
  bool Color16 = false;
  int KeyMapping = 0; // the keyboard scheme
};
// Three capitals: theme, icons, keyboard scheme ("A" to "F" for 0 to 5, "G" for any other).
std::string UpdatesCheckModeCode(const TUpdatesCheckMode& mode);
QString BuildUpdatesCheckUrl(const std::string& webSiteHost, const std::string& modeCode);

// Opens the update page, records today as the last check and hides the reminder item.
void UpdatesCheckMenuClick(const TUpdatesCheckMode& mode, QAction* updatesCheckRoot, int today);
void UpdatesCheckMenuClick(const TUpdatesCheckMode& mode, QAction* updatesCheckRoot);
