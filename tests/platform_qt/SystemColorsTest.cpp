// Stored colours on screen: RGB as it is, system colours from the classic table or the palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/qt/SystemColors.h"

namespace {

// The system colour source and the application palette are global, so the fixture's destructor
// restores the palette source and a default palette; without this one test's settings would leak
// into the next.
class SystemColors : public testing::Test {
protected:
  ~SystemColors() override {
    SetSystemColorSource(TSystemColorSource::ApplicationPalette);
    QApplication::setPalette(QPalette());
  }
};

TEST_F(SystemColors, ClassicTableGivesTheSameColoursOnEveryMachine) {
  // The classic table gives fixed colours whatever the machine's palette is.
  SetSystemColorSource(TSystemColorSource::ClassicTable);
  struct Case {
    TColor Color;
    QColor Screen;
  };
  const Case cases[] = {
      {clWindow, QColor(255, 255, 255)},        {clWindowText, QColor(0, 0, 0)},
      {clHighlight, QColor(0, 0, 128)},         {clHighlightText, QColor(255, 255, 255)},
      {clBtnFace, QColor(192, 192, 192)},       {clInactiveCaption, QColor(128, 128, 128)},
      {clInactiveCaptionText, QColor(192, 192, 192)}, {clNavy, QColor(0, 0, 128)},
      {RGBToColor(1, 2, 3), QColor(1, 2, 3)},   {SystemColor(200), QColor(0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorToQColor(c.Color), c.Screen) << ColorToString(c.Color);
  // clNoColor maps to an invalid QColor, not to a colour.
  EXPECT_FALSE(ColorToQColor(clNoColor).isValid());
}

TEST_F(SystemColors, ApplicationPaletteSuppliesTheRolesItHas) {
  QPalette palette;
  palette.setColor(QPalette::Base, QColor(10, 20, 30));
  palette.setColor(QPalette::Text, QColor(40, 50, 60));
  palette.setColor(QPalette::Button, QColor(70, 80, 90));
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 1, 1));
  // The inactive Highlight role feeds clInactiveCaption, while the active one feeds clHighlight.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(2, 2, 2));
  QApplication::setPalette(palette);
  SetSystemColorSource(TSystemColorSource::ApplicationPalette);
  EXPECT_EQ(ColorToQColor(clWindow), QColor(10, 20, 30));
  EXPECT_EQ(ColorToQColor(clWindowText), QColor(40, 50, 60));
  EXPECT_EQ(ColorToQColor(clBtnFace), QColor(70, 80, 90));
  EXPECT_EQ(ColorToQColor(clHighlight), QColor(1, 1, 1));
  EXPECT_EQ(ColorToQColor(clInactiveCaption), QColor(2, 2, 2));
  // A system colour with no palette role falls back to its classic table value.
  EXPECT_EQ(ColorToQColor(clBackground), QColor(0, 128, 128)) << "no palette role: the classic colour";
  EXPECT_EQ(ColorToQColor(clTeal), QColor(0, 128, 128));
}

} // namespace
