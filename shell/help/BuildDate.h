// The program's build date and the class library's day numbering, which the update reminder counts in.
#pragma once

#include <QDate>
#include <QDateTime>

// Holds the moment this build was configured (SOURCE_DATE_EPOCH when set, so a build can be repeated exactly).
class TLCDate {
public:
  TLCDate();
  explicit TLCDate(const QDateTime& date) : m_date(date) {}

  // Local date and time.
  const QDateTime& GetDate() const { return m_date; }

private:
  QDateTime m_date;
};

// Whole days since 30 December 1899.
int DayNumber(const QDate& date);
int TodayDayNumber();
