// The update reminder and the Check for Updates command.
#include "shell/help/UpdatesCheck.h"

#include "platform/core/Distribution.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Registry.h"
#include "platform/core/StrUtils.h"
#include "platform/qt/ShellUtils.h"
#include "shell/help/About.h"
#include "shell/help/BuildDate.h"

#include <QAction>

TUpdateReminder DecideUpdateReminder(int lastCheck, int today, int buildDay) {
  TUpdateReminder result;
  if (lastCheck > 0)
    result.ShowReminder = today - lastCheck > UpdatesReminderDays && today - buildDay > UpdatesReminderDays;
  else
    result.RecordToday = true;
  return result;
}

void ApplyUpdateReminder(bool updatesCheckEnabled, const TLCDate& buildDate, QAction* updatesCheckRoot,
                         int today) {
  if (!updatesCheckEnabled)
    return;
  const int lastCheck = RegReadInteger(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, 0);
  // The build day is the build date's calendar day passed through DayNumber, so it can be compared
  // with today.
  const TUpdateReminder reminder = DecideUpdateReminder(lastCheck, today, DayNumber(buildDate.GetDate().date()));
  if (reminder.RecordToday) {
    try {
      RegWriteInteger(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, today);
    } catch (const EPlatformError&) {
      // Starting the program matters more; the count simply starts at a later run.
    }
  }
  if (reminder.ShowReminder && updatesCheckRoot)
    updatesCheckRoot->setVisible(true);
}

void ApplyUpdateReminder(bool updatesCheckEnabled, const TLCDate& buildDate, QAction* updatesCheckRoot) {
  ApplyUpdateReminder(updatesCheckEnabled, buildDate, updatesCheckRoot, TodayDayNumber());
}

std::string UpdatesCheckModeCode(const TUpdatesCheckMode& mode) {
  std::string code;
  // Each letter follows the first true flag, so OfficeXPStyle wins over DefaultStyle.
  // DefaultStyle, Color16 and KeyMapping 2 give "BBC", and KeyMapping 7 or -1 gives G.
  code += mode.OfficeXPStyle ? 'A' : mode.DefaultStyle ? 'B' : 'C';
  code += mode.Color256 ? 'A' : mode.Color16 ? 'B' : 'C';
  code += mode.KeyMapping >= 0 && mode.KeyMapping <= 5 ? static_cast<char>('A' + mode.KeyMapping) : 'G';
  return code;
}

QString BuildUpdatesCheckUrl(const std::string& webSiteHost, const std::string& modeCode) {
  // Each query value is passed through UrlEncode, while the host is inserted as given.
  const std::string url = "http://" + webSiteHost + "/update/?product=" + UrlEncode("php-editor", false) +
                          "&version=" + UrlEncode(ProductVersion, false) + "&mode=" + UrlEncode(modeCode, false);
  return QString::fromStdString(url);
}

void UpdatesCheckMenuClick(const TUpdatesCheckMode& mode, QAction* updatesCheckRoot, int today) {
  ShellOpenOrReport(nullptr, BuildUpdatesCheckUrl(GetWebSiteHost(), UpdatesCheckModeCode(mode)));
  if (updatesCheckRoot)
    updatesCheckRoot->setVisible(false);
  // Unlike the start-up path, a failing write here is not caught and reaches the caller, after the
  // page was opened and the item hidden.
  RegWriteInteger(HKEY_CURRENT_USER, MainRegKey, LastUpdatesCheckName, today);
}

void UpdatesCheckMenuClick(const TUpdatesCheckMode& mode, QAction* updatesCheckRoot) {
  UpdatesCheckMenuClick(mode, updatesCheckRoot, TodayDayNumber());
}
