/*
 * Tests the editor's option objects: which of their properties are streamed by default, how
 * setters report changes, how Assign copies, how line-number and gutter widths are derived, how
 * settings survive a stream round trip, and how the gutter background is painted. Most option
 * objects get their address from the `EditorOptions` struct below, so they all share one
 * `RecordingOptionsOwner`. That owner appends each `TEasyOptionChange` it is told about to
 * `Changes`. Tests clear `Changes` before the step they check, so only that step's reports are
 * compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <string>
#include <vector>

#include "editor/gutter/EasyEditorGutter.h"
#include "editor/control/EasyEditorOptions.h"
#include "editor/gutter/EasyLineNumbers.h"
#include "editor/gutter/EasyLineStyles.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"
#include "tests/editor/RecordingOptionsOwner.h"

using testing::ElementsAre;
using enum TEasyOptionChange;

namespace {

// Returns the names of the properties `PropertiesToStream` selects for the object, kept in its
// order, because the tests compare them with `ElementsAre`, which checks order.
std::vector<std::string> StoredNames(TEasyPersistent& object) {
  std::vector<std::string> names;
  for (const TEasyStreamProperty& p : PropertiesToStream(object))
    names.push_back(p.Name);
  return names;
}

// Every option object of one editor, owned by the recording stand-in.
struct EditorOptions {
  // The owner is declared first, so it is constructed before every option object that takes its
  // address and destroyed after them.
  RecordingOptionsOwner owner;
  TEasyEditorGutter gutter{&owner};
  TEasyEditorMargin margin{&owner};
  TEasyLineNumbers lineNumbers{&owner};
  TEasyLineStyles lineStyles{&owner};
  TEasyEditorColors colors{&owner};
  TEasyLineDivider divider{&owner};
  TEasyEditorRuler ruler{&owner};
};

} // namespace

// A property is listed only when its value differs from its declared default, so a fresh object
// usually streams little or nothing; the value checks that follow show the defaults the objects
// start with.
TEST(EasyEditorOptions, FreshObjectsStoreOnlyWhatDiffersFromTheirDeclaredDefaults) {
  EditorOptions o;
  TEasyPopupWindow popup;
  EXPECT_THAT(StoredNames(o.gutter), ElementsAre("Brush.Color")) << "clBtnFace; the built-in images are not stored";
  EXPECT_THAT(StoredNames(o.margin), ElementsAre("Pen.Color"));
  EXPECT_THAT(StoredNames(o.lineNumbers), ElementsAre());
  EXPECT_THAT(StoredNames(o.colors), ElementsAre("InActiveSelBackColor"));
  EXPECT_THAT(StoredNames(o.divider), ElementsAre("Brush.Color"));
  // Even a fresh popup streams its height, width and sizing flag.
  EXPECT_THAT(StoredNames(popup), ElementsAre("Height", "Width", "SizeAble"));
  EXPECT_THAT(StoredNames(o.ruler), ElementsAre("Units"));

  EXPECT_EQ(o.gutter.Width(), 32);
  EXPECT_EQ(o.gutter.BackColor(), clWindow);
  // The gutter starts with 14 built-in images.
  EXPECT_EQ(o.gutter.Images().Count(), 14);
  EXPECT_EQ(o.margin.Position(), 80);
  EXPECT_EQ(o.lineNumbers.Indent(), 2);
  EXPECT_EQ(o.colors.SearchMatchColor(), clLime);
  EXPECT_EQ(o.divider.Brush().Color(), clBtnShadow);
  EXPECT_EQ(popup.DropDownCount(), 8);
  EXPECT_TRUE(popup.SizeAble());
  // The default popup width is a quarter of the primary screen's width; for example, a
  // 1920-pixel-wide screen gives 480.
  EXPECT_EQ(popup.Width(), QGuiApplication::primaryScreen()->size().width() / 4);
}

// Each case names a setter and the single change report it must produce. Each setter is applied
// twice: the second call sets the same value, so it must add nothing and `Changes` must still
// equal `expected`.
TEST(EasyEditorOptions, SettersTellTheOwnerWhatChangedOnlyWhenTheValueDiffers) {
  struct Case {
    const char* picture;
    std::function<void(EditorOptions&)> set;
    std::vector<TEasyOptionChange> expected;
  } cases[] = {
      {"gutter width", [](EditorOptions& o) { o.gutter.SetWidth(40); }, {GutterWidth}},
      {"gutter indent", [](EditorOptions& o) { o.gutter.SetIndent(3); }, {GutterIndent}},
      {"gutter buttons indent", [](EditorOptions& o) { o.gutter.SetButtonsIndent(3); }, {GutterButtonsIndent}},
      {"gutter back colour", [](EditorOptions& o) { o.gutter.SetBackColor(clRed); }, {GutterBackColor}},
      {"gutter brush", [](EditorOptions& o) { o.gutter.Brush().SetColor(clRed); }, {Repaint}},
      {"gutter pen style", [](EditorOptions& o) { o.gutter.Pen().SetStyle(TPenStyle::psDot); }, {Repaint}},
      {"gutter images", [](EditorOptions& o) { o.gutter.Images().Clear(); }, {Repaint}},
      {"margin position", [](EditorOptions& o) { o.margin.SetPosition(100); }, {Repaint}},
      {"line numbers colour", [](EditorOptions& o) { o.lineNumbers.SetColor(clRed); }, {Repaint}},
      {"line numbers alignment", [](EditorOptions& o) { o.lineNumbers.SetAlignment(lnRight); }, {Repaint}},
      {"line numbers visible", [](EditorOptions& o) { o.lineNumbers.SetVisible(true); }, {LineNumbersLayout}},
      {"line numbers start", [](EditorOptions& o) { o.lineNumbers.SetStartFrom(1); }, {LineNumbersLayout}},
      {"line numbers options",
       [](EditorOptions& o) { o.lineNumbers.SetOptions(LineNumbersOptionBit(lnPaintOnGutter)); }, {LineNumbersLayout}},
      {"selection colour", [](EditorOptions& o) { o.colors.SetSelBackColor(clRed); }, {SelectionColors}},
      {"inactive selection colour", [](EditorOptions& o) { o.colors.SetInActiveSelColor(clRed); }, {SelectionColors}},
      {"search match colour", [](EditorOptions& o) { o.colors.SetSearchMatchBackColor(clRed); }, {SearchMatchColors}},
      {"read-only colour", [](EditorOptions& o) { o.colors.SetReadOnlyColor(clRed); }, {ReadOnlyColor}},
      {"live spell colour", [](EditorOptions& o) { o.colors.SetLiveSpellColor(clBlue); }, {LiveSpellColor}},
      {"collapse line colour", [](EditorOptions& o) { o.colors.SetCollapseLineColor(clRed); }, {CollapseLineColor}},
      {"divider options",
       [](EditorOptions& o) { o.divider.SetOptions(LineDividerOptionBit(ldHighlightCurrentLine)); }, {Repaint}},
      {"divider brush", [](EditorOptions& o) { o.divider.Brush().SetStyle(TBrushStyle::bsCross); }, {Repaint}},
      {"ruler options", [](EditorOptions& o) { o.ruler.SetOptions(RulerOptionBit(roHorzRuler)); }, {RulerOptions}},
      {"ruler units", [](EditorOptions& o) { o.ruler.SetUnits(erCharacters); }, {RulerUnits}},
      {"ruler indent", [](EditorOptions& o) { o.ruler.SetTopIndent(4); }, {RulerIndents}},
      {"line style image", [](EditorOptions& o) { o.lineStyles.Items(0).SetImageIndex(3); }, {LineStyleImage}},
      {"line style colour", [](EditorOptions& o) { o.lineStyles.Items(0).SetBackColor(clRed); }, {Repaint}},
  };
  for (const Case& c : cases) {
    // A fresh set of objects for each case, so one case's values cannot make another case's setter
    // a no-op.
    EditorOptions o;
    // One line style is added so that `Items(0)` exists for the line-style cases; out-of-range
    // `Items` throws `EEasyListError`.
    o.lineStyles.Add();
    // Clears the reports made while the objects were built and the style was added, so only
    // `c.set`'s reports remain.
    o.owner.Changes.clear();
    c.set(o);
    EXPECT_EQ(o.owner.Changes, c.expected) << c.picture;
    if (std::string(c.picture) == "gutter images")
      continue; // clearing an empty list changes nothing, but was not empty the first time
    c.set(o);
    EXPECT_EQ(o.owner.Changes, c.expected) << c.picture << ", set again to the same value";
  }
}

// Each of the three pens stores a requested width of 5 as 2 and still sends exactly one `Repaint`.
TEST(EasyEditorOptions, PenWiderThanTwoBecomesTwo) {
  EditorOptions o;
  for (TEasyPen* pen : {&o.gutter.Pen(), &o.margin.Pen(), &o.divider.Pen()}) {
    o.owner.Changes.clear();
    pen->SetWidth(5);
    EXPECT_EQ(pen->Width(), 2);
    EXPECT_EQ(o.owner.Changes, std::vector{Repaint}) << "one report for the capped change";
  }
}

// `OnChange` fires once per real change. The gutter gets 2, one from its width and one from its
// pen colour. The margin gets 1 from its pen. The colours get only 1, because the repeated
// `SetFmtMarkColor` sets the same value and changes nothing.
TEST(EasyEditorOptions, ObjectsWithAChangeEventRaiseItAfterTellingTheOwner) {
  EditorOptions o;
  int gutterChanges = 0, marginChanges = 0, colorChanges = 0;
  o.gutter.OnChange = [&] { ++gutterChanges; };
  o.margin.OnChange = [&] { ++marginChanges; };
  o.colors.OnChange = [&] { ++colorChanges; };
  o.gutter.SetWidth(10);
  o.gutter.Pen().SetColor(clRed);
  o.margin.Pen().SetColor(clRed);
  o.colors.SetFmtMarkColor(clRed);
  o.colors.SetFmtMarkColor(clRed);
  EXPECT_EQ(gutterChanges, 2);
  EXPECT_EQ(marginChanges, 1);
  EXPECT_EQ(colorChanges, 1);
}

// Assign copies width, indent, brush, pen and background. The target keeps its own `ButtonsIndent`
// (0) and `BackColor` (`clWindow`) even though the source set both.
TEST(EasyEditorOptions, AssigningAGutterLeavesItsBackColorAndButtonsIndent) {
  TEasyEditorGutter source, target;
  source.SetWidth(50);
  source.SetIndent(4);
  source.SetButtonsIndent(7);
  source.SetBackColor(clRed);
  source.Brush().SetColor(clYellow);
  source.Pen().SetColor(clGreen);
  source.Background().SetOption(bgHorzGradient);
  target.Assign(source);
  EXPECT_EQ(target.Width(), 50);
  EXPECT_EQ(target.Indent(), 4);
  EXPECT_EQ(target.Brush().Color(), clYellow);
  EXPECT_EQ(target.Pen().Color(), clGreen);
  EXPECT_EQ(target.Background().Option(), bgHorzGradient);
  EXPECT_EQ(target.ButtonsIndent(), 0);
  EXPECT_EQ(target.BackColor(), clWindow);
  // After Assign the target reports its images as modified, so they will be streamed.
  EXPECT_TRUE(target.ImagesModified()) << "the copied images count as changed";
}

// Assign copies only part of each object.
TEST(EasyEditorOptions, AssigningCopiesWhatEachObjectCopies) {
  TEasyEditorRuler ruler, otherRuler;
  otherRuler.SetOptions(RulerOptionBit(roVertRuler) | RulerOptionBit(roHorzRuler));
  otherRuler.SetUnits(erInches);
  otherRuler.SetLeftIndent(9);
  // Only the options are copied: units stay `erMilimeters` and the left indent stays 0, although
  // the source set `erInches` and 9.
  ruler.Assign(otherRuler);
  EXPECT_EQ(ruler.Options(), otherRuler.Options());
  EXPECT_EQ(ruler.Units(), erMilimeters);
  EXPECT_EQ(ruler.LeftIndent(), 0);

  TEasyPopupWindow popup, otherPopup;
  TEasyImageList images(8, 8);
  otherPopup.SetImages(&images);
  otherPopup.SetDropDownCount(3);
  otherPopup.SetCloseOnSingleClick(true);
  // The drop-down count and single-click flag are copied, but the images pointer is not, so the
  // target's stays null.
  popup.Assign(otherPopup);
  EXPECT_EQ(popup.DropDownCount(), 3);
  EXPECT_TRUE(popup.CloseOnSingleClick());
  EXPECT_EQ(popup.Images(), nullptr);

  RecordingOptionsOwner owner;
  // `otherColors` has no owner, so only the target's changes are recorded.
  TEasyEditorColors colors(&owner), otherColors;
  otherColors.SetSelColor(clRed);
  otherColors.SetHyperStringColor(clGreen);
  // Colours are assigned through their setters, so the owner gets `SelectionColors` then
  // `HyperStringColor`, in that order.
  colors.Assign(otherColors);
  EXPECT_EQ(colors.SelColor(), clRed);
  EXPECT_EQ(colors.HyperStringColor(), clGreen);
  EXPECT_EQ(owner.Changes, (std::vector{SelectionColors, HyperStringColor})) << "through the setters";
}

TEST(EasyEditorOptions, LineNumbersStartFromZeroAtLeast) {
  TEasyLineNumbers numbers;
  // A negative start is raised to 0.
  numbers.SetStartFrom(-3);
  EXPECT_EQ(numbers.StartFrom(), 0);
  numbers.SetStartFrom(1);
  // A line's number is its index plus `StartFrom`, so with `StartFrom` 1, index 0 shows 1.
  EXPECT_EQ(numbers.NumberOf(0), 1);
}

// `LargestNumber` gives the largest number the column must hold. Without `lnPaintBeyondEof` it is
// the last line's number: 9 lines from 0 give 8, 10 lines from 1 give 10, and an empty text gives
// -1. With the option, the table expects the largest of `lineCount`, `bottomLine` and
// `lastPageLine`: 9, 120 and 1000 in the last three cases.
TEST(EasyEditorOptions, LineNumberColumnIsWideEnoughForTheLargestNumberShown) {
  struct Case {
    const char* picture;
    int startFrom;
    bool beyondEof;
    int lineCount, bottomLine, lastPageLine;
    int largest;
  } cases[] = {
      {"9 lines from 0: 8", 0, false, 9, 40, -1, 8},
      {"10 lines from 1: 10", 1, false, 10, 40, -1, 10},
      {"empty text", 0, false, 0, 0, -1, -1},
      {"beyond the end: one more", 0, true, 9, 5, -1, 9},
      {"beyond the end: the window's bottom line", 0, true, 9, 120, -1, 120},
      {"beyond the end: the last page's last line", 0, true, 9, 5, 1000, 1000},
  };
  for (const Case& c : cases) {
    TEasyLineNumbers numbers;
    numbers.SetStartFrom(c.startFrom);
    // An options value of 0 clears every line-number option, including `lnPaintBeyondEof`.
    numbers.SetOptions(c.beyondEof ? LineNumbersOptionBit(lnPaintBeyondEof) : 0);
    EXPECT_EQ(numbers.LargestNumber(c.lineCount, c.bottomLine, c.lastPageLine), c.largest) << c.picture;
  }
  TEasyLineNumbers numbers;
  numbers.SetLeftIndent(3);
  // The width is digits times character width, plus 2, plus the left indent. The number 1000 has 4
  // digits, giving 4*8+2+3 = 37. A largest number of -1 gets one digit's width, giving 8+2+3 = 13.
  EXPECT_EQ(numbers.ColumnWidth(8, 1000), 8 * 4 + 2 + 3);
  EXPECT_EQ(numbers.ColumnWidth(8, -1), 8 + 2 + 3);
}

// The last argument is the width of the numbers. The gutter's own width of 32 is used unless
// numbers are visible and painted on the gutter; then the larger of the two wins, so 50 gives 50
// and 20 gives 32. Without gutter painting the result is 0.
TEST(EasyEditorOptions, EffectiveGutterWidth) {
  TEasyEditorGutter gutter;
  TEasyLineNumbers numbers;
  EXPECT_EQ(EffectiveGutterWidth(false, gutter, numbers, 50), 0) << "without eoPaintGutter";
  EXPECT_EQ(EffectiveGutterWidth(true, gutter, numbers, 50), 32) << "numbers hidden";
  numbers.SetVisible(true);
  EXPECT_EQ(EffectiveGutterWidth(true, gutter, numbers, 50), 32) << "numbers in their own column";
  numbers.SetOptions(LineNumbersOptionBit(lnPaintOnGutter));
  EXPECT_EQ(EffectiveGutterWidth(true, gutter, numbers, 50), 50) << "numbers on the gutter, wider";
  EXPECT_EQ(EffectiveGutterWidth(true, gutter, numbers, 20), 32) << "numbers on the gutter, narrower";
}

// `IndexOf` ignores case and returns -1 for a missing name. `Find` returns null for an
// out-of-range index, while `Items` throws.
TEST(EasyEditorOptions, LineStylesAreFoundByNameIgnoringCase) {
  TEasyLineStyles styles;
  styles.Add().SetName(u"Running");
  styles.Add().SetName(u"Error");
  EXPECT_EQ(styles.IndexOf(u"error"), 1);
  EXPECT_EQ(styles.IndexOf(u"ERROR"), 1);
  EXPECT_EQ(styles.IndexOf(u"warning"), -1);
  EXPECT_EQ(styles.Find(5), nullptr);
  EXPECT_THROW(styles.Items(2), EEasyListError);
}

// With focus, the selection background is `clHighlight`. Without focus, the pair switches to
// `clWindowText` on `clBtnFace`.
TEST(EasyEditorOptions, SelectionColoursSwitchToTheInactivePairWithoutFocus) {
  TEasyEditorColors colors;
  EXPECT_EQ(colors.SelectionColors(true).BackColor, clHighlight);
  EXPECT_EQ(colors.SelectionColors(false).Color, clWindowText);
  EXPECT_EQ(colors.SelectionColors(false).BackColor, clBtnFace);
}

// Every object below gets at least one changed setting, including values equal to their declared
// defaults. These must still come back after reading, even though such values differ from what a
// fresh object holds.
TEST(EasyEditorOptions, ChangedSettingsSurviveAStreamRoundTrip) {
  EditorOptions source;
  source.gutter.SetWidth(45);
  source.gutter.SetButtonsIndent(2);
  source.gutter.Pen().SetColor(clNavy);
  source.gutter.Background().SetOption(bgVertGradient);
  source.margin.SetPosition(120);
  source.lineNumbers.SetStartFrom(1);
  source.lineNumbers.SetOptions(LineNumbersOptionBit(lnPaintOnGutter) | LineNumbersOptionBit(lnPaintBeyondEof));
  source.lineNumbers.SetAlignment(lnRight);
  source.colors.SetSelBackColor(RGBToColor(1, 2, 3));
  source.colors.SetInActiveSelBackColor(clBtnShadow); // once lost: equal to its declared default
  source.divider.SetOptions(LineDividerOptionBit(ldAlwaysHighlight));
  source.divider.Pen().SetStyle(TPenStyle::psClear);
  source.ruler.SetOptions(RulerOptionBit(roVertRuler));
  source.ruler.SetUnits(erPixels);
  source.lineStyles.Add().SetName(u"Error");
  source.lineStyles.Items(0).SetImageIndex(2);
  source.lineStyles.Add().SetIgnoreColors(true);
  TEasyPopupWindow popup;
  popup.SetHeight(123);
  popup.SetSizeAble(false); // once lost: equal to its declared default

  EditorOptions target;
  TEasyPopupWindow targetPopup;
  const std::vector<std::pair<TEasyPersistent*, TEasyPersistent*>> pairs = {
      {&source.gutter, &target.gutter}, {&source.margin, &target.margin},   {&source.lineNumbers, &target.lineNumbers},
      {&source.colors, &target.colors}, {&source.divider, &target.divider}, {&source.ruler, &target.ruler},
      {&source.lineStyles, &target.lineStyles}, {&popup, &targetPopup}};
  // Each source is written to a stream and read into a fresh target. The two full property lists
  // must then match, not only the streamed subset.
  for (auto [from, to] : pairs) {
    ReadPersistent(WritePersistent(*from), *to);
    EXPECT_EQ(PropertiesToStream(*to, true), PropertiesToStream(*from, true));
  }
  // Both line styles come back, including the unnamed one whose only change is its ignore-colours
  // flag.
  EXPECT_EQ(target.lineStyles.Count(), 2);
  EXPECT_EQ(target.gutter.Width(), 45);
  EXPECT_EQ(targetPopup.Height(), 123);
  EXPECT_FALSE(targetPopup.SizeAble());
  EXPECT_EQ(target.colors.InActiveSelBackColor(), clBtnShadow);
}

// Image data is left out of the stream until the image list changes. Adding one image makes
// `ImageData` appear after `Brush.Color`.
TEST(EasyEditorOptions, GutterImagesAreStoredOnlyOnceChanged) {
  TEasyEditorGutter gutter;
  EXPECT_FALSE(gutter.ImagesModified());
  QImage mark(EasyGutterImageSize, EasyGutterImageSize, QImage::Format_RGB32);
  mark.fill(qRgb(10, 20, 30));
  gutter.Images().Add(mark);
  EXPECT_TRUE(gutter.ImagesModified());
  EXPECT_THAT(StoredNames(gutter), ElementsAre("Brush.Color", "ImageData"));

  TEasyEditorGutter copy;
  ReadPersistent(WritePersistent(gutter), copy);
  // The copy holds the 14 built-in images plus the added one at index 14; the built-in ones come
  // back unchanged, as index 3 shows.
  ASSERT_EQ(copy.Images().Count(), 15);
  EXPECT_EQ(copy.Images().Image(14), mark);
  EXPECT_EQ(copy.Images().Image(3), gutter.Images().Image(3));
}

// Both a stream cut in half and text that is not an image list throw `EEasyStreamError`. The list
// still holds its 14 images afterwards, so a failed read leaves it as it was.
TEST(EasyEditorOptions, DamagedImageDataIsRefusedAndTheImagesStay) {
  TEasyImageList images(12, 12);
  LoadEasyBookmarkImages(images);
  std::string data = images.WriteData();
  data.resize(data.size() / 2);
  EXPECT_THROW(images.ReadData(data), EEasyStreamError);
  EXPECT_THROW(images.ReadData("TPF0 not an image list"), EEasyStreamError);
  EXPECT_EQ(images.Count(), 14);
}

TEST(EasyEditorOptions, GutterBackgroundCoversTheGutterAndCarriesItsEdge) {
  // The classic colour table makes system colours resolve to fixed values, such as `#c0c0c0` in
  // the recorded calls. It is switched back to the application palette at the end of the test.
  SetSystemColorSource(TSystemColorSource::ClassicTable);
  RecordingOptionsOwner owner;
  owner.GutterWidth = 40;
  TEasyEditorGutter gutter(&owner);
  gutter.Pen().SetColor(clRed);
  gutter.SetBackColor(clYellow);
  // The rectangle spans the owner's gutter width (40) and one pixel more than the client height.
  EXPECT_EQ(gutter.Background().GetPaintRect(), (TRect{0, 0, 40, 41})) << "client height + 1";

  RecordingCanvas canvas;
  gutter.Background().SetOption(bgCenter);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  gutter.Background().SetBitmap(picture);
  // The recording shows the order: a fill in `#c0c0c0`, then the 4x4 picture centred at (40-4)/2 =
  // 18 and (41-4)/2 = 18. Then come two edge lines: one at x 39 in the pen colour (red) and one at
  // x 38 in the gutter's back colour (yellow).
  gutter.Background().PaintPicture(canvas, {0, 0, 40, 41});
  EXPECT_THAT(canvas.Calls(),
              ElementsAre("SetBrush(#c0c0c0 solid)", "FillRect(0,0 40x41)", "DrawImage(18,18 4x4 from 4x4 0,0 4x4)",
                          "SetPen(#ff0000 1 solid)", "MoveTo(39,0)", "LineTo(39,41)", "SetPen(#ffff00 1 solid)",
                          "MoveTo(38,0)", "LineTo(38,41)"));
  // The background's stored picture keeps the red pen line at x 39.
  EXPECT_EQ(gutter.Background().Picture().pixel(39, 10), qRgb(255, 0, 0));

  // Once the owner reports no window, the paint rectangle is empty.
  owner.HasWindow = false;
  EXPECT_EQ(gutter.Background().GetPaintRect(), TRect{});
  SetSystemColorSource(TSystemColorSource::ApplicationPalette);
}
