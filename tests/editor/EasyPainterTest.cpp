/*
 * Tests for TEasyPainter, which measures the editor's character grid and draws its lines on a
 * canvas. RunCanvas records every text run together with the canvas state at draw time, and lists
 * fills with the brush in force, so tests can compare text, colours and rectangles. One test
 * instead paints onto a real QImage through QPainterCanvas. The fixture attaches a TEasyEdit to a
 * focused 400 x 300 recording window with fixed classic colours. Each paint goes through one
 * painter record covering the whole area, set up by Region before PaintLine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "platform/core/Distribution.h"
#include "platform/qt/EasyFontManager.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"
#include "tests/editor/RecordingEditWindow.h"
#include "text/syntax/EasyEditorParser.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

// One drawn run as the canvas saw it.
struct DrawnRun {
  // The run's text, as UTF-8.
  std::string Text;
  // The run's left edge, taken from the drawing origin's x.
  int X = 0;
  // Colours as QColor::name gives them, "#rrggbb".
  std::string Color;
  std::string Back;
  int FontStyle = 0;
  // Whether the run also painted its background.
  bool Opaque = false;
  // Lets gtest print a run in failure messages.
  friend std::ostream& operator<<(std::ostream& os, const DrawnRun& r) {
    return os << "\"" << r.Text << "\"@" << r.X << " " << r.Color << " on " << r.Back << " style " << r.FontStyle
              << (r.Opaque ? " opaque" : "");
  }
};

class RunCanvas : public RecordingCanvas {
public:
  // Forwards to RecordingCanvas first so the call list still holds the text call, then records the
  // run with the colours and font of the canvas state at that moment.
  void TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                    bool opaque) override {
    RecordingCanvas::TextOutCells(clip, origin, text, advances, opaque);
    const State& s = CurrentState();
    Runs.push_back({text.toStdString(), origin.x(), s.TextColor.name().toStdString(),
                    s.BackgroundColor.name().toStdString(), s.Font.Style, opaque});
  }
  // The fills in order, as "#rrggbb x,y wxh".
  std::vector<std::string> Fills() const {
    std::vector<std::string> out;
    std::string brush;
    // The brush colour is the seven characters after "SetBrush(", such as "#000080"; each FillRect
    // is paired with the last brush set before it, and size - 10 drops "FillRect(" and the closing
    // bracket, leaving "x,y wxh".
    for (const std::string& call : Calls()) {
      if (call.starts_with("SetBrush("))
        brush = call.substr(9, 7);
      else if (call.starts_with("FillRect("))
        out.push_back(brush + " " + call.substr(9, call.size() - 10));
    }
    return out;
  }
  std::vector<DrawnRun> Runs;
};

// Classic colours: window #ffffff, window text #000000, highlight #000080 with white text, button face
// #c0c0c0, button shadow #808080. The editor sits in a focused 400 x 300 window.
class EasyPainterTest : public testing::Test {
protected:
  void SetUp() override {
    // The classic table fixes the system colours so the expected "#rrggbb" strings do not depend
    // on the desktop; TearDown switches back for later tests.
    SetSystemColorSource(TSystemColorSource::ClassicTable);
    editor.SetWindow(&window);
    // Read after the window is attached; the tests build their expected pixels from these two
    // values.
    cw = editor.CharWidth();
    lh = editor.LineHeight();
  }
  void TearDown() override {
    editor.SetWindow(nullptr);
    SetSystemColorSource(TSystemColorSource::ApplicationPalette);
  }

  TEasyPainter& Painter() { return static_cast<TEasyPainter&>(editor.Painter()); }
  void SetText(std::initializer_list<const char16_t*> texts) {
    TEasyStrings lines;
    for (const char16_t* t : texts)
      lines.Add(t);
    editor.EditSource().SetLines(lines);
  }
  // The whole 400 x 300 area as one region from row 0, painted on Target.
  TCustomPainterRecord& Region(Canvas& target) {
    // Clearing the records first leaves exactly one record, covering the whole area with origin 0
    // and row 0 at its top.
    Painter().SetCanvas(&target);
    Painter().ClearRecords();
    TCustomPainterRecord& record = Painter().AddRecord();
    Painter().InitRecord(record, {0, 0, 400, 300}, {0, 0, 400, 300}, 0, 0);
    return record;
  }
  int PaintLine(int line, int top = 0) {
    // Returns PaintLine's result, the height painted, such as 3 * lh for a line with three wrap
    // rows.
    return Painter().PaintLine(Region(canvas), line, 0, {0, top, 400, 300});
  }

  TEasyEdit editor;
  RecordingEditWindow window;
  RunCanvas canvas;
  int cw = 0;
  int lh = 0;
};

std::vector<std::string> Texts(const std::vector<DrawnRun>& runs) {
  std::vector<std::string> out;
  for (const DrawnRun& r : runs)
    out.push_back(r.Text);
  return out;
}

} // namespace

// Metrics and the grid

TEST_F(EasyPainterTest, MetricsComeFromTheEditorFontAndFollowAFontChange) {
  const TEasyFontMetrics& m = EasyFontManager().GetFontMetrics(editor.Font());
  EXPECT_EQ(lh, m.Height);
  EXPECT_EQ(cw, m.AveCharWidth);
  EXPECT_EQ(Painter().Ascent(), m.Ascent);
  // The advance table has 512 entries; after the font change its first entry follows the new cell
  // width, so the table is rebuilt with the metrics.
  EXPECT_EQ(Painter().Advances().size(), 512u);

  FontDescription bigger = editor.Font();
  bigger.PixelSize *= 2;
  editor.SetFont(bigger);
  EXPECT_EQ(editor.LineHeight(), EasyFontManager().GetFontMetrics(bigger).Height);
  EXPECT_EQ(editor.CharWidth(), EasyFontManager().GetFontMetrics(bigger).AveCharWidth);
  EXPECT_EQ(Painter().Advances()[0], editor.CharWidth());
}

TEST_F(EasyPainterTest, RowsAreAsTallAsTheTallestStyleTheSchemeUses) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  // Style 0 is made bold italic so that one scheme style can be taller than the plain font.
  parser.Styles().Items(0).SetFontStyle(fsBold | fsItalic);
  editor.SetParser(&parser);
  FontDescription styled = editor.Font();
  styled.Style = fsBold | fsItalic;
  const int expected = std::max(EasyFontManager().GetFontMetrics(editor.Font()).Height,
                                EasyFontManager().GetFontMetrics(styled).Height);
  EXPECT_EQ(editor.LineHeight(), expected);
  // Without parser styles, and after Refresh, only the editor font sets the row height again.
  Painter().SetUseParserStyles(false);
  Painter().Refresh();
  EXPECT_EQ(editor.LineHeight(), EasyFontManager().GetFontMetrics(editor.Font()).Height);
  editor.SetParser(nullptr);
}

TEST(EasyPainterGrid, TheJapaneseEditionWidensCellsForDoubleWidthCharacters) {
  struct Case {
    int Average, Distribution, Expected;
  } cases[] = {{8, DistributionWorld, 8}, {8, DistributionJpn, 13}, {7, DistributionJpn, 10}, {1, DistributionJpn, 1}};
  // Only the Japanese distribution widens cells, for example 8 to 13 and 7 to 10; a width of 1
  // stays 1.
  for (const Case& c : cases)
    EXPECT_EQ(GridCharWidth(c.Average, c.Distribution), c.Expected) << c.Average << " in " << c.Distribution;
}

TEST_F(EasyPainterTest, GridSizeWrapColumnsTextWidthAndCaret) {
  // Partial cells are dropped: one spare pixel across and two down still give 10 by 3.
  EXPECT_EQ(Painter().GridSize({0, 0, 10 * cw + 1, 3 * lh + 2}), (TPoint{10, 3}));
  // A rectangle with no width gives -1 columns.
  EXPECT_EQ(Painter().GridSize({5, 5, 5, 50}), (TPoint{-1, 50 / lh}));
  // Seven and a half cells wrap at 7 columns, and a 1 pixel width still gives 1 column.
  Painter().SetWrapWidth(cw * 7 + cw / 2);
  EXPECT_EQ(Painter().WrapColumns(), 7);
  Painter().SetWrapWidth(1);
  EXPECT_EQ(Painter().WrapColumns(), 1);
  EXPECT_EQ(Painter().TextWidth(u"abcd"), 4 * cw);
  EXPECT_EQ(Painter().ColumnToX(EasyBeyondView), EasyBeyondView);

  EXPECT_EQ(Painter().CaretSize(), (TPoint{2, lh}));
  // The overwrite flag belongs to TCustomEasyEdit as a whole, so it is set back to false at the
  // end. Overwrite alone keeps the 2 pixel caret; with eoOverwriteCaret the caret becomes a cell
  // wide.
  TCustomEasyEdit::StoreOverwriteFlag(true);
  EXPECT_EQ(Painter().CaretSize(), (TPoint{2, lh})) << "overwrite without eoOverwriteCaret";
  editor.SetOptions(editor.Options() | eoOverwriteCaret);
  EXPECT_EQ(Painter().CaretSize(), (TPoint{cw, lh}));
  TCustomEasyEdit::StoreOverwriteFlag(false);
}

// Conversions

TEST_F(EasyPainterTest, TextPositionsAndPixelsConvertThroughTheGrid) {
  SetText({u"one", u"two", u"three", u"four"});
  EXPECT_EQ(Painter().TextToPixel({3, 2}, 0, false), (TPoint{3 * cw, 2 * lh}));
  EXPECT_EQ(Painter().TextToPixel({3, 2}, 1, false), (TPoint{3 * cw, lh}));
  EXPECT_EQ(Painter().TextToPixel({EasyBeyondView, 0}, 0, false).X, EasyBeyondView);

  struct Case {
    const char* Name;
    TPoint Pixel;
    int Limit;
    bool Round;
    TPoint Expected;
  } cases[] = {
      {"cell start", {2 * cw, lh}, 0, true, {2, 1}},
      {"just past half a cell rounds up", {2 * cw + cw / 2 + 1, lh}, 0, true, {3, 1}},
      {"without rounding", {2 * cw + cw / 2 + 1, lh}, 0, false, {2, 1}},
      {"negative pixels", {-5, -5}, 0, true, {0, 0}},
      {"row ending below the limit counts as the one before", {0, 2 * lh + 1}, 3 * lh - 1, false, {0, 1}},
  };
  // Rounding moves to the next column once the pixel is past half a cell, so 2.5 cells plus one
  // pixel gives column 3; negative pixels clamp to 0,0.
  for (const Case& c : cases)
    EXPECT_EQ(Painter().PixelToText(c.Pixel, 0, c.Limit, c.Round), c.Expected) << c.Name;
}

TEST_F(EasyPainterTest, UnderWordWrapConversionsAndLinesGoThroughTheWrapRows) {
  SetText({u"aaaabbbbcc", u"x", u"yyyyzzzz"});
  editor.SetWordWrap(true);
  TEasyWrapList& rows = editor.WrapList();
  rows.Clear();
  rows.AddRow(0, 0, 4);
  rows.AddRow(0, 4, 8);
  rows.AddRow(0, 8, WrapMaxCol);
  rows.AddRow(1, 0, WrapMaxCol);
  rows.AddRow(2, 0, 4);
  rows.AddRow(2, 4, WrapMaxCol);

  EXPECT_EQ(Painter().LineRowCount(0), 3);
  EXPECT_EQ(Painter().RowOf(2, 1), 5);
  EXPECT_EQ(Painter().TextToPixel({5, 0}, 0, false), (TPoint{cw, lh}));
  EXPECT_EQ(Painter().TextToPixel({1, 2}, 1, false), (TPoint{cw, 3 * lh}));
  EXPECT_EQ(Painter().PixelToText({2 * cw, 4 * lh}, 0, 0, false), (TPoint{2, 2}));
  // Nine cells into row 1 would be column 13, past that row's end at 8, so the column stays at 8.
  EXPECT_EQ(Painter().PixelToText({9 * cw, lh}, 0, 0, false), (TPoint{8, 0})) << "stays at the row's end";

  int lastRow = 0;
  EXPECT_EQ(Painter().LinesInRect({0, 0, 100, 4 * lh}, 0, 0, lastRow), 2);
  EXPECT_EQ(lastRow, EasyBeyondView);
  EXPECT_EQ(Painter().LinesInRect({0, 0, 100, 5 * lh}, 0, 1, lastRow), 3);
  EXPECT_EQ(lastRow, EasyBeyondView) << "five rows hold the rest exactly";
  EXPECT_EQ(Painter().LinesInRect({0, 0, 100, 4 * lh}, 0, 1, lastRow), 3);
  EXPECT_EQ(lastRow, 0) << "line 2 ends the page after its first row";

  EXPECT_EQ(PaintLine(0), 3 * lh);
  EXPECT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"aaaa", "bbbb", "cc"}));
  EXPECT_EQ(canvas.Runs[1].X, 0) << "every row starts at the region's origin";
}

TEST_F(EasyPainterTest, ARegionIsSnappedToTheGridAndFindsTheLineAtItsTop) {
  SetText({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
  TCustomPainterRecord record;
  const int originX = 30 - 4 * cw;
  // The area starts at x 30 with the origin four cells left of it; the rectangle starts one pixel
  // into column 6 (2 cells past 30 plus those 4) and 3 pixels into row 2.
  Painter().InitRecord(record, {30, 0, 400, 300}, {30 + 2 * cw + 1, 2 * lh + 3, 30 + 5 * cw, 300}, originX, 1);
  // Snapped back to the start of column 6, which is 30 + 2 * cw.
  EXPECT_EQ(record.Rect.Left, originX + 6 * cw);
  EXPECT_EQ(record.Rect.Top, 2 * lh);
  EXPECT_EQ(record.FirstCol, 6);
  EXPECT_EQ(record.LastCol, 10);
  EXPECT_EQ(record.FirstLine, 3);
  EXPECT_EQ(record.FirstWrapRow, 0);

  editor.EditSource().SetOptions(editor.EditSource().Options() | srAllowHiddenLines);
  // Only srAllowHiddenLines differs from the first record's setup.
  Painter().InitRecord(record, {30, 0, 400, 300}, {30 + 2 * cw + 1, 0, 400, 300}, originX, 0);
  EXPECT_EQ(record.FirstCol, 0) << "collapsed marks need the whole line";
  EXPECT_EQ(record.LastCol, EasyBeyondView);
}

// Runs and colours

TEST_F(EasyPainterTest, APhpLineIsDrawnInRunsOfItsSchemeColours) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  editor.SetParser(&parser);
  SetText({u"<?php echo \"hi\"; // done"});
  EXPECT_EQ(PaintLine(0), lh);
  ASSERT_GE(canvas.Runs.size(), 3u);
  std::string joined;
  for (const DrawnRun& r : canvas.Runs)
    joined += r.Text;
  // The runs together give back the whole line, with nothing lost or doubled.
  EXPECT_EQ(joined, "<?php echo \"hi\"; // done");
  const std::span<const std::uint16_t> styles = editor.Lines().GetLineStyles(0);
  for (const DrawnRun& r : canvas.Runs) {
    // A run's first column is its x divided by the cell width; the style there must give the run's
    // colours and font style.
    const int style = styles[static_cast<std::size_t>(r.X / cw)];
    const TEasyStyleColors expected = Painter().GetStyleColors(style);
    EXPECT_EQ(r.Color, ColorToQColor(expected.Color).name().toStdString()) << r;
    EXPECT_EQ(r.Back, ColorToQColor(expected.BackColor).name().toStdString()) << r;
    EXPECT_EQ(r.FontStyle, expected.FontStyle) << r;
    for (std::size_t i = 1; i < r.Text.size(); ++i)
      EXPECT_EQ(styles[static_cast<std::size_t>(r.X / cw) + i], style) << "one style per run: " << r;
  }
  const auto comment = std::find_if(canvas.Runs.begin(), canvas.Runs.end(), [](const DrawnRun& r) { return r.Text == "// done"; });
  ASSERT_NE(comment, canvas.Runs.end());
  // The comment must differ in colour from the first run, so the scheme colours really apply.
  EXPECT_NE(comment->Color, canvas.Runs.front().Color);
  editor.SetParser(nullptr);
}

TEST_F(EasyPainterTest, StyleColoursWithoutAParserUseTheFontAndDrawLinksAsLinks) {
  struct Case {
    const char* Name;
    int Style;
    TColor Color;
    TFontStyles FontStyle;
  } cases[] = {
      {"no style", EasyNoStyle, clWindowText, 0},
      {"fixed link style", 0x7FF7, clBlue, fsUnderline},
      {"style 8 while links are highlighted", 8, clBlue, fsUnderline},
  };
  SetText({u"x"});
  PaintLine(0); // copies the source's flags
  for (const Case& c : cases) {
    // EasyNoStyle gives the window text colour, and the fixed link style and style 8 give blue
    // underlined text, all on the window background.
    const TEasyStyleColors colors = Painter().GetStyleColors(c.Style);
    EXPECT_EQ(colors.Color, c.Color) << c.Name;
    EXPECT_EQ(colors.BackColor, clWindow) << c.Name;
    EXPECT_EQ(colors.FontStyle, c.FontStyle) << c.Name;
  }
  // In monochrome the link style is drawn black on white.
  editor.View().SetMonochrome(true);
  EXPECT_EQ(Painter().GetStyleColors(0x7FF7).Color, clBlack);
  EXPECT_EQ(Painter().GetStyleColors(0x7FF7).BackColor, clWhite);
}

TEST_F(EasyPainterTest, ALinkIsDrawnUnderlinedInTheLinkColour) {
  SetText({u"see http://example.com/a now"});
  // Parsing the line finds the link, so the URL becomes a run of its own.
  editor.EditSource().ParseToLine(0);
  PaintLine(0);
  EXPECT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"see ", "http://example.com/a", " now"}));
  EXPECT_EQ(canvas.Runs[1].Color, "#0000ff");
  EXPECT_EQ(canvas.Runs[1].FontStyle, fsUnderline);
  EXPECT_EQ(canvas.Runs[2].FontStyle, 0);
}

TEST_F(EasyPainterTest, AMisspeltWordKeepsItsColoursAndGetsAWaveUnderline) {
  // Only "wrnog" is reported as misspelt.
  editor.EditSource().OnWordSpell = [](TCustomEasyEditSource&, const WideString& word, bool& correct) {
    correct = word != u"wrnog";
  };
  editor.EditSource().SetOptions(editor.EditSource().Options() | srLiveSpell);
  SetText({u"a wrnog word"});
  PaintLine(0);
  ASSERT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"a ", "wrnog", " word"}));
  // The misspelt word keeps black on white; its mark is a separate wave.
  EXPECT_EQ(canvas.Runs[1].Color, "#000000");
  EXPECT_EQ(canvas.Runs[1].Back, "#ffffff");
  const std::vector<std::string>& calls = canvas.Calls();
  const auto wave = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("PolyBezier("); });
  ASSERT_NE(wave, calls.end());
  // The call just before the wave sets the red pen.
  EXPECT_THAT(*(wave - 1), HasSubstr("SetPen(#ff0000")) << "in LiveSpellColor";
  // The underline box ends four pixels below the ascent but never below the row; the wave runs one
  // pixel above that bottom.
  const int bottom = std::min(lh, Painter().Ascent() + 4);
  EXPECT_THAT(*wave, HasSubstr("," + std::to_string(bottom - 1) + " ")) << "along the bottom of the underline box";
}

TEST_F(EasyPainterTest, TabbedLinesTakeTheStyleOfTheCharacterUnderEachColumn) {
  // With tabs on, the tab expands to eight columns, so "a" is at column 8 and "b" at column 9.
  editor.EditSource().SetOptions(editor.EditSource().Options() | srUseTab);
  SetText({u"\tab"});
  editor.EditSource().ParseToLine(0);
  editor.Lines().SetCharStyles(0, 3, 8, 1); // "b" drawn as a link
  PaintLine(0);
  // The tab's cells are drawn as spaces in one run with "a", as each column follows the style of
  // the character under it.
  EXPECT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"        a", "b"}));
  EXPECT_EQ(canvas.Runs[1].X, 9 * cw);
  EXPECT_EQ(canvas.Runs[1].Color, "#0000ff");
}

TEST_F(EasyPainterTest, SelectionSearchMatchAndLineColoursDecideEachRunsColours) {
  SetText({u"abcdefgh"});
  TEasyLineStyle& style = editor.LineStyles().Add();
  style.SetBackColor(clYellow);
  style.SetColor(clRed);
  struct Case {
    const char* Name;
    TEasySelection Selection;
    TEasySelection Match;
    bool LineStyle;
    TEasyEditorOptions Extra;
    std::vector<std::string> Expected; // text:colour/back per run
  } cases[] = {
      {"stream selection", {{2, 0}, {5, 0}, smStream}, {}, false, 0,
       {"ab:#000000/#ffffff", "cde:#ffffff/#000080", "fgh:#000000/#ffffff"}},
      {"block selection covers its right edge", {{6, 0}, {1, 3}, smBlock}, {}, false, 0,
       {"a:#000000/#ffffff", "bcdefg:#ffffff/#000080", "h:#000000/#ffffff"}},
      {"reduced block selection", {{6, 0}, {1, 3}, smBlock}, {}, false, eoReduceBlockSel,
       {"a:#000000/#ffffff", "bcdef:#ffffff/#000080", "gh:#000000/#ffffff"}},
      {"colour selection keeps the text colour", {{0, 0}, {2, 0}, smStream}, {}, false, eoColorSelection,
       {"ab:#000000/#000080", "cdefgh:#000000/#ffffff"}},
      {"search match over selection", {{0, 0}, {8, 0}, smStream}, {{4, 0}, {6, 0}, smStream}, false,
       eoEnableSearchHighlight, {"abcd:#ffffff/#000080", "ef:#00ff00/#000000", "gh:#ffffff/#000080"}},
      {"line style background", {}, {}, true, 0, {"abcdefgh:#000000/#ffff00"}},
      {"inverted line style", {}, {}, true, eoInvertLineStyle, {"abcdefgh:#ff0000/#ffff00"}},
      {"selection on an inverted line style", {{0, 0}, {3, 0}, smStream}, {}, true, eoInvertLineStyle,
       {"abc:#000000/#ff0000", "defgh:#ff0000/#ffff00"}},
  };
  // Both options are cleared from the base, so each case turns on only its own Extra. In the block
  // cases the selection runs from column 6 back to column 1 and covers both ends ("bcdefg"), and
  // eoReduceBlockSel drops the right end. With eoInvertLineStyle the style's red goes to the text,
  // and a selection over it is drawn black on red.
  const TEasyEditorOptions options = editor.Options() & ~(eoInvertLineStyle | eoLineStyleBeyondEol);
  for (const Case& c : cases) {
    editor.SetOptions(options | c.Extra);
    editor.View().SetSelection(c.Selection);
    editor.View().SetSearchMatch(c.Match);
    // -1 removes the line style in the cases that do not use it.
    editor.EditSource().SetLineStyle(0, c.LineStyle ? 0 : -1);
    canvas.Runs.clear();
    PaintLine(0);
    std::vector<std::string> got;
    for (const DrawnRun& r : canvas.Runs)
      got.push_back(r.Text + ":" + r.Color + "/" + r.Back);
    EXPECT_EQ(got, c.Expected) << c.Name;
  }
}

TEST_F(EasyPainterTest, AnUnfocusedEditorShowsTheInactiveSelectionOrNoneWithHideSelection) {
  SetText({u"abcd"});
  editor.View().SetSelection({{0, 0}, {2, 0}, smStream});
  // Without focus the selection is drawn black on the button face grey, #c0c0c0.
  window.Focus = false;
  PaintLine(0);
  ASSERT_FALSE(canvas.Runs.empty());
  EXPECT_EQ(canvas.Runs[0].Color, "#000000");
  EXPECT_EQ(canvas.Runs[0].Back, "#c0c0c0");
  // With HideSelection the unfocused line is drawn as one plain run.
  editor.SetHideSelection(true);
  canvas.Runs.clear();
  PaintLine(0);
  EXPECT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"abcd"}));
}

TEST_F(EasyPainterTest, TheRestOfTheRowIsSelectedOnlyWithSelectBeyondEol) {
  SetText({u"abc", u"next"});
  editor.View().SetSelection({{1, 0}, {2, 1}, smStream});
  // The rest of row 0 after "abc": from x 3 * cw to the window's right edge, one row high.
  const std::string rest = std::to_string(3 * cw) + ",0 " + std::to_string(400 - 3 * cw) + "x" + std::to_string(lh);
  editor.SetOptions(editor.Options() & ~eoSelectBeyondEol);
  PaintLine(0);
  EXPECT_THAT(canvas.Fills(), Contains("#ffffff " + rest));
  canvas.ClearCalls();
  editor.SetOptions(editor.Options() | eoSelectBeyondEol);
  PaintLine(0);
  EXPECT_THAT(canvas.Fills(), Contains("#000080 " + rest));
  canvas.ClearCalls();
  editor.View().SetSelection({{1, 0}, {2, 0}, smStream});
  PaintLine(0);
  EXPECT_THAT(canvas.Fills(), Contains("#ffffff " + rest)) << "a selection ending inside the text";
}

TEST_F(EasyPainterTest, TheLineStyleColoursTheRestOfTheRowWithLineStyleBeyondEol) {
  SetText({u"abc"});
  editor.LineStyles().Add().SetBackColor(clYellow);
  editor.EditSource().SetLineStyle(0, 0);
  const std::string rest = std::to_string(3 * cw) + ",0 " + std::to_string(400 - 3 * cw) + "x" + std::to_string(lh);
  editor.SetOptions(editor.Options() & ~eoLineStyleBeyondEol);
  PaintLine(0);
  EXPECT_THAT(canvas.Fills(), Contains("#ffffff " + rest));
  canvas.ClearCalls();
  editor.SetOptions(editor.Options() | eoLineStyleBeyondEol);
  PaintLine(0);
  EXPECT_THAT(canvas.Fills(), Contains("#ffff00 " + rest));

  editor.EditSource().SetLineStyle(0, -1);
  // With the line style removed, a read-only line under eoUseReadOnlyColor is drawn on #c0c0c0.
  editor.Lines().SetLineReadOnly(0, true);
  editor.SetOptions(editor.Options() | eoUseReadOnlyColor);
  canvas.Runs.clear();
  PaintLine(0);
  EXPECT_EQ(canvas.Runs[0].Back, "#c0c0c0") << "a read-only line";
}

TEST_F(EasyPainterTest, FormattingMarksAndTheCollapsedMarkAreDrawnApart) {
  editor.EditSource().SetOptions(editor.EditSource().Options() | srAllowHiddenLines);
  SetText({u"if {", u"  x;", u"}"});
  editor.Lines().SetLineLevel(1, 1);
  editor.Lines().SetLineInBlock(1, false);
  editor.Lines().SetLineExpanded(0, true);
  editor.Lines().SetLineCollapsed(0, true);
  ASSERT_EQ(editor.EditSource().CollapsedMarkLength(0), 3);
  const WideString text = u"if {    ";              // padded for "..." and the end-of-line mark
  const WideString display = u"if\u00B7{...\u00B6"; // space and end-of-line marks
  // The display string shows a middle dot for the space and a pilcrow for the end of line, and the
  // text string is padded to the same eight characters.
  Painter().PaintLine(Region(canvas), 0, 0, true, {0, 0, 400, 300}, display, text);
  std::vector<std::string> got;
  for (const DrawnRun& r : canvas.Runs)
    got.push_back(QString::fromStdString(r.Text).toStdString() + ":" + r.Color);
  // The marks are drawn in the button shadow grey, #808080, apart from the text, while "..." keeps
  // the text colour.
  EXPECT_EQ(got, (std::vector<std::string>{"if:#000000", "\u00B7:#808080", "{:#000000", "...:#000000",
                                           "\u00B6:#808080"}));
  // A frame is drawn around the three cells of "..." starting at column 4.
  EXPECT_THAT(canvas.Calls(), Contains("FrameRect(" + std::to_string(4 * cw) + ",0 " + std::to_string(3 * cw) + "x" +
                                       std::to_string(lh) + ")"));
  canvas.ClearCalls();
  PaintLine(0);
  EXPECT_THAT(canvas.Calls(), Not(Contains(testing::StartsWith("FrameRect(")))) << "the plain line has no mark";
}

TEST_F(EasyPainterTest, TheCaretLineIsHighlightedAndItsTextDrawnOverTheHighlight) {
  SetText({u"abc", u"def"});
  TEasyLineDivider& divider = editor.LineDivider();
  divider.Brush().SetColor(clAqua);
  divider.Pen().SetColor(clRed);
  // Only the current-line highlight is enabled, with an aqua brush and a red pen.
  divider.SetOptions(LineDividerOptionBit(ldHighlightCurrentLine));
  editor.EditSource().SetCaretPos(0, 0);
  PaintLine(0);
  // The first fill is the highlight across the whole row.
  EXPECT_EQ(canvas.Fills().front(), "#00ffff 0,0 400x" + std::to_string(lh));
  // The caret line's text is drawn transparent so the highlight shows through.
  EXPECT_FALSE(canvas.Runs[0].Opaque);
  EXPECT_THAT(canvas.Fills(), Not(Contains(testing::StartsWith("#ffffff")))) << "the highlight stays right of the text";
  // The divider pen draws lines along the row's top and bottom pixels.
  EXPECT_THAT(canvas.Calls(), Contains("LineTo(400,0)"));
  EXPECT_THAT(canvas.Calls(), Contains("LineTo(400," + std::to_string(lh - 1) + ")"));

  canvas.ClearCalls();
  canvas.Runs.clear();
  PaintLine(1, lh);
  EXPECT_TRUE(canvas.Runs[0].Opaque) << "not the caret's line";
  window.Focus = false;
  canvas.Runs.clear();
  PaintLine(0);
  EXPECT_TRUE(canvas.Runs[0].Opaque) << "unfocused without ldAlwaysHighlight";
}

TEST_F(EasyPainterTest, DividersSeparateLinesOrEveryWrapRow) {
  SetText({u"aaaabbbb"});
  editor.SetWordWrap(true);
  editor.WrapList().Clear();
  editor.WrapList().AddRow(0, 0, 4);
  editor.WrapList().AddRow(0, 4, WrapMaxCol);
  const auto lines = [&] {
    std::vector<std::string> out;
    for (const std::string& c : canvas.Calls())
      if (c.starts_with("LineTo("))
        out.push_back(c);
    return out;
  };
  editor.LineDivider().SetOptions(LineDividerOptionBit(ldSeparateLines));
  PaintLine(0);
  // ldSeparateLines draws one line for the whole line, at its top.
  EXPECT_EQ(lines(), (std::vector<std::string>{"LineTo(400,0)"}));
  canvas.ClearCalls();
  editor.LineDivider().SetOptions(LineDividerOptionBit(ldSeparateWrapLines));
  editor.LineDivider().Pen().SetWidth(2);
  PaintLine(0);
  // ldSeparateWrapLines draws one line per wrap row, and with a 2 pixel pen each sits one pixel
  // lower.
  EXPECT_EQ(lines(), (std::vector<std::string>{"LineTo(400,1)", "LineTo(400," + std::to_string(lh + 1) + ")"}));
}

TEST_F(EasyPainterTest, OwnerDrawingCanReplaceARunOrTheFillAfterTheText) {
  SetText({u"ab"});
  std::vector<std::string> seen;
  editor.OnCustomDraw = [&](TCustomEasyEdit&, Canvas&, const TRect&, int line, int chr, const WideString& s,
                            TEasyDrawStates states, bool& handled) {
    seen.push_back(std::to_string(states) + " " + std::to_string(line) + ":" + std::to_string(chr) + " " +
                   WideToUtf8(s));
    // Only the before-paint calls are marked handled, so the painter draws neither the run nor the
    // fill after the text.
    handled = (states & csdBeforePaint) != 0;
  };
  PaintLine(0);
  EXPECT_TRUE(canvas.Runs.empty());
  EXPECT_TRUE(canvas.Fills().empty());
  // Each part is reported twice, before and after it is painted; the part after the text starts at
  // character 2 with an empty string.
  EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(csdBeforePaint | csdText) + " 0:0 ab",
                                            std::to_string(csdAfterPaint | csdText) + " 0:0 ab",
                                            std::to_string(csdBeforePaint | csdAfterText) + " 0:2 ",
                                            std::to_string(csdAfterPaint | csdAfterText) + " 0:2 "}));
}

TEST_F(EasyPainterTest, DrawStyleAndSplitEventsShapeTheRuns) {
  SetText({u"abcdef"});
  editor.OnGetDrawStyle = [](TCustomEasyEdit&, int, int chr, int& style) {
    if (chr == 1)
      style = 0x7FF7;
  };
  // Character 1's link style splits "b" off, and the split at character 4 cuts "cdef" although its
  // style does not change.
  editor.OnSplitDraw = [](TCustomEasyEdit&, int, int chr, bool& split) { split = chr == 4; };
  PaintLine(0);
  EXPECT_EQ(Texts(canvas.Runs), (std::vector<std::string>{"a", "b", "cd", "ef"}));
  EXPECT_EQ(canvas.Runs[1].Color, "#0000ff");
}

TEST_F(EasyPainterTest, BookmarksGetATriangleUnderTheirColumn) {
  SetText({u"abcdef"});
  editor.EditSource().SetBookmark(1, {3, 0});
  PaintLine(0);
  // Bookmarks are not drawn until DrawLineBookmarks is on.
  EXPECT_THAT(canvas.Calls(), Not(Contains(testing::StartsWith("Polygon("))));
  editor.SetDrawLineBookmarks(true);
  PaintLine(0);
  const int x = 3 * cw;
  const int b = lh - 1;
  const int q = lh / 4;
  // The triangle's base lies on the row's bottom pixel, lh / 4 either side of column 3's left
  // edge, with its tip lh / 4 above; with lh 16 its points are (3cw-4,15), (3cw+4,15) and
  // (3cw,11).
  EXPECT_THAT(canvas.Calls(), Contains("Polygon(" + std::to_string(x - q) + "," + std::to_string(b) + " " +
                                       std::to_string(x + q) + "," + std::to_string(b) + " " + std::to_string(x) +
                                       "," + std::to_string(b - q) + ")"));
}

TEST_F(EasyPainterTest, OnlyTheVisibleColumnsOfAHugeLineAreDrawn) {
  SetText({WideString(1'000'000, u'x').c_str()});
  TCustomPainterRecord& record = Region(canvas);
  // An origin half a million cells to the left makes column 500000 the first visible one.
  Painter().InitRecord(record, {0, 0, 400, 300}, {0, 0, 400, 300}, -500'000 * cw, 0);
  Painter().PaintLine(record, 0, 0, {-500'000 * cw, 0, 400, 300});
  ASSERT_EQ(canvas.Runs.size(), 1u);
  // One run, at most one cell more than fits in 400 pixels, starting at the left edge.
  EXPECT_LE(canvas.Runs[0].Text.size(), static_cast<std::size_t>(400 / cw + 1));
  EXPECT_EQ(canvas.Runs[0].X, 0);
}

// Real pixels

TEST_F(EasyPainterTest, PaintedPixelsShowSelectionAndSyntaxColoursAndKeepAPictureUnderPlainText) {
  SetText({u"abc  def"});
  editor.View().SetSelection({{5, 0}, {8, 0}, smStream});
  editor.EditSource().ParseToLine(0);
  editor.Lines().SetCharStyles(0, 1, 8, 3); // "abc" as a link
  QImage image(400, 40, QImage::Format_RGB32);
  // Filled green so that pixels the painter leaves alone can be told apart.
  image.fill(QColor(0, 200, 0)); // the "picture"
  {
    // The block ends the QPainter before the image is read.
    QPainter painter(&image);
    QPainterCanvas target(painter);
    target.SetFont(editor.Font());
    // Transparent painting leaves the background of plain text to the picture; it is switched off
    // again for the rest of the fixture.
    Painter().SetTransparent(true);
    Painter().PaintLine(Region(target), 0, 0, {0, 0, 400, 40});
    Painter().SetTransparent(false);
  }
  // True when any pixel of that column's cell in row 0 has the colour.
  const auto cellHas = [&](int column, QColor color) {
    for (int y = 0; y < lh; ++y)
      for (int x = column * cw; x < (column + 1) * cw; ++x)
        if (image.pixelColor(x, y) == color)
          return true;
    return false;
  };
  EXPECT_TRUE(cellHas(0, Qt::blue)) << "link text";
  // Column 3 is a space, and a pixel in it still shows the picture.
  EXPECT_EQ(image.pixelColor(3 * cw + 1, 1), QColor(0, 200, 0)) << "plain cells keep the picture";
  // The selection from column 5 paints its navy background.
  EXPECT_EQ(image.pixelColor(5 * cw, 0), QColor(0, 0, 128)) << "selected text is drawn opaque";
  EXPECT_TRUE(cellHas(6, Qt::white)) << "selected text colour";
  // Column 20 lies beyond the text.
  EXPECT_EQ(image.pixelColor(20 * cw, 1), QColor(0, 200, 0)) << "the rest of the row is left to the picture";
}
