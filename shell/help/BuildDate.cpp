// The program's build date and the class library's day numbering.
#include "shell/help/BuildDate.h"

#ifndef AZAROD_BUILD_TIME
#error "AZAROD_BUILD_TIME (seconds since 1970, UTC) must be set by the build"
#endif

TLCDate::TLCDate() : m_date(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(AZAROD_BUILD_TIME))) {}

int DayNumber(const QDate& date) {
  return static_cast<int>(QDate(1899, 12, 30).daysTo(date));
}

int TodayDayNumber() {
  return DayNumber(QDate::currentDate());
}
