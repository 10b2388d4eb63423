/*
 * Tests TEasyDialogSettings, which puts a dialog form back where it was last left and centres it
 * when nothing usable is stored. TFakeForm stands in for the window on a fixed 1000 by 800 screen
 * and records the bounds it is given. The fixture's Open helper creates the settings for a form,
 * sets the file name and dialog name, calls RestorePlacement, and then runs an optional callback
 * while the settings object still lives. The placement of a named, existing form is in the file by
 * the time Open returns, under a key made of DialogSettings and the dialog name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileUtils.h"
#include "tests/support/TestEnvironment.h"
#include "text/settings/EasyDialogSettings.h"
#include "text/settings/EasySettings.h"
#include "text/base/EasyUtils.h"

namespace {

// A form on a 1000 x 800 screen that records where it is put.
class TFakeForm : public TEasyDialogForm {
public:
  bool WindowExists() const override { return Exists; }
  // Only NormalPosition is filled in, and the other placement fields keep their defaults.
  TEasyWindowPlacement GetPlacement() const override {
    TEasyWindowPlacement placement;
    placement.NormalPosition = Bounds;
    return placement;
  }
  int Width() const override { return Bounds.Right - Bounds.Left; }
  int Height() const override { return Bounds.Bottom - Bounds.Top; }
  void SetBounds(int left, int top, int width, int height) override {
    // Width and height become the right and bottom edges, so SetBounds(40, 50, 320, 240) gives
    // {40, 50, 360, 290}.
    Bounds = {left, top, left + width, top + height};
  }
  int ScreenWidth() const override { return 1000; }
  int ScreenHeight() const override { return 800; }

  bool Exists = true;
  // The form starts at 300 by 200 at the origin, the size the centring examples below work from.
  TRect Bounds{0, 0, 300, 200};
};

class EasyDialogSettings : public ::testing::Test {
protected:
  // Each test gets its own scratch directory, so no stored placement carries over between tests.
  void SetUp() override { FileName = testsupport::MakeScratchDir("dialogs") + "/EasySettings.txt"; }
  void Open(TFakeForm& form, const std::string& name, const std::function<void(TEasyDialogSettings&)>& whileOpen = {}) {
    TEasyDialogSettings settings(form, "");
    settings.SetSettingsFileName(FileName);
    settings.SetDialogName(name);
    settings.RestorePlacement();
    if (whileOpen)
      whileOpen(settings);
  }
  std::string FileName;
};

} // namespace

TEST_F(EasyDialogSettings, PlacementIsFortyFourBytesInTheWindowsLayout) {
  TEasyWindowPlacement placement;
  placement.NormalPosition = {10, 20, 310, 220};
  const std::string bytes = placement.ToBytes();
  // length 44, flags 0, show normal, min and max positions (-1, -1), normal rectangle 10, 20, 310, 220
  EXPECT_EQ(StrToHex(bytes), "2C000000" "00000000" "01000000" "FFFFFFFFFFFFFFFF" "FFFFFFFFFFFFFFFF"
                             "0A000000" "14000000" "36010000" "DC000000");
  EXPECT_EQ(TEasyWindowPlacement::FromBytes(bytes), placement);
  // One byte short or one byte over is refused, so only exactly 44 bytes parse.
  EXPECT_FALSE(TEasyWindowPlacement::FromBytes(bytes.substr(0, 43)));
  EXPECT_FALSE(TEasyWindowPlacement::FromBytes(bytes + "x"));
}

TEST_F(EasyDialogSettings, FirstOpenCentresThenTheStoredPlaceIsRestored) {
  TFakeForm form;
  Open(form, "SearchDlg", [&](TEasyDialogSettings&) {
    // With nothing stored, the form is centred: (1000 - 300) / 2 = 350 and (800 - 200) / 2 = 300.
    EXPECT_EQ(form.Bounds, (TRect{350, 300, 650, 500})) << "centred at its own size";
    form.SetBounds(40, 50, 320, 240); // the user moves and sizes it
  });
  // The move made inside the callback has been stored by the time Open returns.
  EXPECT_NE(TEasyIniFile(FileName).ReadString("DialogSettings\\SearchDlg", ""), "");

  TFakeForm reopened;
  Open(reopened, "SearchDlg");
  EXPECT_EQ(reopened.Bounds, (TRect{40, 50, 360, 290}));
  TFakeForm other;
  Open(other, "ReplaceDlg");
  EXPECT_EQ(other.Bounds, (TRect{350, 300, 650, 500})) << "each dialog has its own line";
}

TEST_F(EasyDialogSettings, AValueOfAnotherLengthOrDamagedIsIgnored) {
  // There are three unusable values: 40 bytes in hex, an odd three-character string, and text that
  // is not hex.
  for (const std::string& value : {StrToHex(std::string(40, '\1')), std::string("2C0"), std::string("XYZ1")}) {
    WriteStringToFile(FileName, "DialogSettings\\GotoLineDlg=" + value + "\n");
    TFakeForm form;
    form.Bounds = {5, 5, 105, 55};
    Open(form, "GotoLineDlg");
    // Each value falls back to centring the 100 by 50 form: (1000 - 100) / 2 = 450 and (800 - 50)
    // / 2 = 375.
    EXPECT_EQ(form.Bounds, (TRect{450, 375, 550, 425})) << value;
  }
}

TEST_F(EasyDialogSettings, NoNameOrNoWindowTouchesNothing) {
  TFakeForm unnamed;
  Open(unnamed, "");
  EXPECT_EQ(unnamed.Bounds, (TRect{0, 0, 300, 200}));
  TFakeForm closed;
  closed.Exists = false;
  Open(closed, "PrintDlg");
  EXPECT_EQ(closed.Bounds, (TRect{0, 0, 300, 200}));
  // Neither case creates the settings file, not even the form that has a name but no window.
  EXPECT_FALSE(FileExists(FileName));
}
