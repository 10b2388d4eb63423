/*
 * Tests TEasyRtfPainter by parsing short RTF-like strings into a linked list of runs behind a
 * summary node, sizing template-name columns, and painting rows onto a RecordingCanvas. The
 * painting tests filter the canvas's recorded calls by prefix and compare them as strings.
 * Expected widths come from a separate EasyFontManager measuring the same font, so they follow
 * whatever fonts the machine has. The fixture selects the classic colour table before each test
 * and restores the application palette afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/popups/EasyRtfPainter.h"
#include "platform/qt/EasyFontManager.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"

using testing::ElementsAre;

namespace {

class EasyRtfPainter : public testing::Test {
protected:
  void SetUp() override {
    // Fixes the system colours, so the #ffffff and #000000 expected below do not depend on the
    // running desktop's palette.
    SetSystemColorSource(TSystemColorSource::ClassicTable);
    painter.SetDefaultFont(font);
    canvas.SetFont(font);
    // Drops the SetFont call just recorded, so each test sees only the calls its own painting
    // makes.
    canvas.ClearCalls();
  }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }

  // Measures text in the fixture font with the given style. Bold names pass fsBold, so
  // expectations can add run widths the way the painter lays them out.
  int Width(const char16_t* text, TFontStyles style = 0) {
    FontDescription f = font;
    f.Style = style;
    const std::u16string s(text);
    return EasyFontManager().GetFontTextWidth(f, s.data(), s.size());
  }
  // Keeps the recorded order, which the ElementsAre checks depend on.
  std::vector<std::string> Calls(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& call : canvas.Calls())
      if (call.starts_with(prefix))
        out.push_back(call);
    return out;
  }

  FontDescription font{"DejaVu Sans", 13};
  TEasyRtfPainter painter;
  RecordingCanvas canvas;
};

} // namespace

TEST_F(EasyRtfPainter, MeasuresRunsOnceAndSharesTheirFonts) {
  const TEasyRtfInfo* head = painter.ParseText(u"Description|{\\b name}");
  std::vector<std::string> runs;
  int sum = 0;
  // The head node holds totals rather than text, so the walk starts at head->Next. The head's
  // Width must equal the sum of the run widths and its Height the font's line height.
  for (const TEasyRtfInfo* run = head->Next; run; run = run->Next) {
    runs.push_back(WideToUtf8(run->Text) + "/" + std::to_string(run->Style));
    sum += run->Width;
  }
  EXPECT_THAT(runs, ElementsAre("Description/0", "|/0", "name/1"));
  EXPECT_EQ(head->Next->Width, Width(u"Description"));
  EXPECT_EQ(head->Width, sum);
  EXPECT_EQ(head->Height, EasyFontManager().GetFontMetrics(font).Height);
  painter.ParseText(u"plain text");
  // Two fonts, regular and bold, after three runs and a second parse: runs with the same style
  // share one font instead of adding another.
  EXPECT_EQ(painter.FontManager().Count(), 2);
  // A text the reader stops on still gives what came before.
  EXPECT_EQ(painter.ParseText(u"")->Next, nullptr);
}

TEST_F(EasyRtfPainter, TemplateNamesStartAtTheWidestDescription) {
  TEasyRtfInfo* narrow = painter.ParseText(u"if|{\\b if}");
  TEasyRtfInfo* wide = painter.ParseText(u"for each loop|{\\b fore}");
  // The preferred width is the widest description plus the separator plus the bold name. Here that
  // is "for each loop" + "|" + "fore".
  const int preferred = LayoutRtfColumns({narrow, wide}, false);
  EXPECT_EQ(preferred, Width(u"for each loop") + Width(u"|") + Width(u"fore", fsBold));

  painter.PaintLine(canvas, QRect(0, 0, 200, 16), false, false, true, narrow);
  painter.PaintLine(canvas, QRect(0, 16, 200, 16), false, false, true, wide);
  // Both rows start their name at this x, the widest description's width, so "if" lines up under
  // "fore" even though "if" is the shorter description.
  const std::string x = std::to_string(Width(u"for each loop"));
  EXPECT_THAT(Calls("TextOut"), ElementsAre("TextOut(0,0 \"if\")", "TextOut(" + x + ",0 \"if\")",
                                            "TextOut(0,16 \"for each loop\")", "TextOut(" + x + ",16 \"fore\")"));

  TEasyRtfInfo* huge = painter.ParseText(WideString(400, u'w') + u"|x");
  // With true, a 400-character description is capped, and the preferred width comes back as 300.
  EXPECT_EQ(LayoutRtfColumns({huge}, true), 300);
}

TEST_F(EasyRtfPainter, SelectedRowWithImagesLeavesTheImageCellBetweenWindowColouredStrips) {
  const TEasyRtfInfo* head = painter.ParseText(u"{\\colortbl;\\red255\\green0\\blue0;}{\\cf1 red}plain");
  canvas.SetBrush(QColor("#000080"));
  canvas.ClearCalls();
  painter.PaintLine(canvas, QRect(0, 0, 100, 16), true, true, true, head);
  // A selected row with images gets window-coloured strips at 0..2 and 18..20. The image cell
  // between them (2..18) is left unfilled, and 20..100 takes the selection brush. Text then starts
  // at 20, and the caller's brush is put back afterwards.
  EXPECT_THAT(Calls("FillRect"), ElementsAre("FillRect(0,0 2x16)", "FillRect(18,0 2x16)", "FillRect(20,0 80x16)"));
  EXPECT_THAT(Calls("SetBrush"), ElementsAre("SetBrush(#ffffff solid)", "SetBrush(#000080 solid)"));
  EXPECT_EQ(Calls("TextOut").front(), "TextOut(20,0 \"red\")");
  EXPECT_TRUE(Calls("SetTextColor").empty()) << "a selected row keeps the selection's text colour";

  canvas.ClearCalls();
  // When unselected there is no fill. The colour table's entry 1 gives red for the first run,
  // plain text returns to black, and the canvas's font ends as it began.
  painter.PaintLine(canvas, QRect(0, 0, 100, 16), false, false, false, head);
  EXPECT_TRUE(Calls("FillRect").empty());
  EXPECT_THAT(Calls("SetTextColor"), ElementsAre("SetTextColor(#ff0000)", "SetTextColor(#000000)"));
  EXPECT_EQ(canvas.CurrentState().Font, font);
}
