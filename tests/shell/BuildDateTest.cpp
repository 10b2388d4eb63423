/*
 * Checks the day-number conversion against fixed dates and today, and checks the build date
 * stamped into the program.
 */
#include <gtest/gtest.h>

#include "shell/help/BuildDate.h"

TEST(LCDate, DayNumbersCountFromTheThirtiethOfDecember1899) {
  struct Case {
    QDate Date;
    int Day;
  };
  // Counting starts at 1899-12-30 as day 0, so 1900-01-01 is day 2 and the day before the start is
  // -1.
  for (const Case& c : {Case{QDate(1899, 12, 30), 0}, Case{QDate(1899, 12, 29), -1}, Case{QDate(1900, 1, 1), 2},
                        Case{QDate(2000, 1, 1), 36526}, Case{QDate(2024, 2, 29), 45351}})
    EXPECT_EQ(DayNumber(c.Date), c.Day) << c.Date.toString(Qt::ISODate).toStdString();
  EXPECT_EQ(TodayDayNumber(), DayNumber(QDate::currentDate()));
}

TEST(LCDate, BuildDateIsStampedIntoTheProgram) {
  const QDateTime built = TLCDate().GetDate();
  ASSERT_TRUE(built.isValid());
  EXPECT_EQ(built.timeSpec(), Qt::LocalTime);
  EXPECT_GT(built.date(), QDate(2024, 1, 1));
  // Configured before it was compiled and run.
  EXPECT_LE(built, QDateTime::currentDateTime());
  EXPECT_EQ(TLCDate().GetDate(), built);
}
