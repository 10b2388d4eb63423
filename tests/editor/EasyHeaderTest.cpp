/*
 * Checks the header and footer helpers for printed pages: macro expansion in header texts, the
 * values the macros get, shortening a text to a width with a middle ellipsis, sharing the paper
 * width among left, centre and right texts, and painting. Each helper is a free function tested on
 * its own inputs. The painting test records where text lands through a canvas subclass that logs
 * every TextOut. A last test checks that a header reports changes only for values that differ.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "editor/print/EasyHeader.h"
#include "platform/qt/RecordingCanvas.h"
#include "text/search/EasyRegExpr.h"

namespace {

// A macro is a backslash followed by a bracketed name that the mask knows, matched without case.
// Unknown names, brackets without the backslash and an unclosed bracket stay as written. Expansion
// is one pass over the original text, so a value that looks like a macro is not expanded again.
TEST(EasyHeader, MacrosAreReplacedLeftToRightWithoutCaseAndNeverTwice) {
  TEasyRegExpr mask(EasyPageMacroMask, false);
  const TEasyMacroValues values{u"2", u"5", u"1/2/24", u"10:00:00", u"ann"};
  struct Case {
    const char16_t* Text;
    const char16_t* Expected;
  };
  // In "\\\\[page]" the string holds two backslashes; only the second one starts the macro, so the
  // first stays and the result is a backslash followed by 2.
  const Case cases[] = {
      {u"page \\[page] of \\[pages]", u"page 2 of 5"},
      {u"\\[PAGE]", u"2"},
      {u"\\[Pages]\\[page]", u"52"},
      {u"\\[date] \\[time] by \\[UserName]", u"1/2/24 10:00:00 by ann"},
      {u"\\[foo] \\[page]", u"\\[foo] 2"},
      {u"[page] \\[] \\[page", u"[page] \\[] \\[page"},
      {u"\\\\[page]", u"\\2"},
      {u"", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandPageMacros(c.Text, mask, values), WideString(c.Expected)) << WideToUtf8(c.Text);

  // A value that looks like a macro stays as it is.
  const TEasyMacroValues tricky{u"\\[pages]", u"9", u"", u"", u""};
  EXPECT_EQ(ExpandPageMacros(u"\\[page]\\[page]", mask, tricky), u"\\[pages]\\[pages]");
}

// Page index 1 is shown as "2", so the page passed in counts from zero and the text counts from
// one; the page total passes through as "5". Date follows the system locale's short format, and
// UserName is the login name of the process's user from the password database.
TEST(EasyHeader, CurrentValuesNumberPagesFromOneAndNameTodayAndTheUser) {
  const TEasyMacroValues values = CurrentMacroValues(1, 5);
  EXPECT_EQ(values.Page, u"2");
  EXPECT_EQ(values.Pages, u"5");
  EXPECT_EQ(values.Date, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdU16String());
  EXPECT_FALSE(values.Time.empty());
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(values.UserName, Utf8ToWide(user->pw_name));
}

// One pixel per character, so widths read as lengths.
int Length(const WideString& s) { return static_cast<int>(s.size()); }

// Text that fits is kept whole; otherwise the middle is replaced by "...", and the front gets the
// larger half of the remaining width. Width 9 leaves 6, giving "abc...hij"; width 8 leaves 5,
// giving "abc...ij". A path keeps its whole file name when it fits: 5 + 3 + 10 = 18 for
// "/home.../index.php". Below three units, only as many dots as fit come back.
TEST(EasyHeader, LongTextsAreShortenedInTheMiddleKeepingAPathsFileName) {
  struct Case {
    const char16_t* Text;
    int Width;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {u"short", 5, u"short"},
      {u"abcdefghij", 9, u"abc...hij"},
      {u"abcdefghij", 8, u"abc...ij"},
      {u"/home/ann/site/index.php", 18, u"/home.../index.php"},
      {u"C:\\web\\site\\index.php", 13, u"...\\index.php"},
      {u"/a/very-long-file-name.php", 10, u"/a/v...php"},
      {u"abcdef", 3, u"..."},
      {u"abcdef", 2, u".."},
      {u"abcdef", 0, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShortenWithEllipsis(c.Text, c.Width, Length), WideString(c.Expected)) << WideToUtf8(c.Text);

  // A surrogate pair is never cut in two.
  const WideString emoji = u"ab\U0001F600cd\U0001F600ef";
  // Widths 3 to 9 cut the text at many places. Every high surrogate must be followed by a low one
  // and every low one preceded by a high one, so no half of a character survives alone.
  for (int width = 3; width < 10; ++width) {
    const WideString s = ShortenWithEllipsis(emoji, width, Length);
    for (std::size_t i = 0; i < s.size(); ++i) {
      const bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF;
      const bool low = s[i] >= 0xDC00 && s[i] <= 0xDFFF;
      if (high) {
        EXPECT_TRUE(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) << width;
      }
      if (low) {
        EXPECT_TRUE(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF) << width;
      }
    }
  }
}

// Widths are shared out of 600 units, with 8 units kept between neighbours, and only the texts
// present are compared. With just a left of 50 and a right of 500, the right gets 600 - 50 - 8 =
// 542. The right counts for at most half the width when the left's share is computed, so the left
// gets 600 - 300 - 8 = 292.
TEST(EasyHeader, TheThreeTextsShareTheWidth) {
  struct Case {
    const char* Picture;
    std::optional<int> Left, Center, Right;
    TEasyHeaderWidths Expected; // of the texts present
  };
  const Case cases[] = {
      {"[left      ]", 50, {}, {}, {600, 0, 0}},
      {"[  centre  ]", {}, 50, {}, {0, 600, 0}},
      {"[left  right]", 50, {}, 500, {600 - 300 - 8, 0, 600 - 50 - 8}},
      {"[left  right] short right", 50, {}, 20, {600 - 20 - 8, 0, 600 - 50 - 8}},
      {"[l centre r]", 50, 100, 500, {600 - 50 - 8, 600 - 200 - 8, 600 - 50 - 8}},
      {"[l centre r] short sides", 10, 100, 20, {600 - 50 - 8, 600 - 20 - 8, 600 - 50 - 8}},
      {"[  centre r] wide centre", {}, 900, 10, {0, 600 - 10 - 8, 600 - 200 - 8}},
  };
  for (const Case& c : cases) {
    const TEasyHeaderWidths w = HeaderAvailableWidths(600, c.Left, c.Center, c.Right);
    if (c.Left) {
      EXPECT_EQ(w.Left, c.Expected.Left) << c.Picture;
    }
    if (c.Center) {
      EXPECT_EQ(w.Center, c.Expected.Center) << c.Picture;
    }
    if (c.Right) {
      EXPECT_EQ(w.Right, c.Expected.Right) << c.Picture;
    }
  }
  // Ten units cannot hold two 50-unit sides and the gap, and the shares are clamped at 0 rather
  // than going negative.
  const TEasyHeaderWidths tiny = HeaderAvailableWidths(10, 50, {}, 50);
  EXPECT_EQ(tiny.Left, 0);
  EXPECT_EQ(tiny.Right, 0);
}

struct TextCall {
  QPoint At;
  QString Text;
};

// Keeps the base recording and adds every TextOut to Texts in call order, so the test reads the
// left text as entry 0 and the right as entry 1.
class TextCanvas : public RecordingCanvas {
public:
  void TextOut(QPoint topLeft, const QString& text) override {
    RecordingCanvas::TextOut(topLeft, text);
    Texts.push_back({topLeft, text});
  }
  std::vector<TextCall> Texts;
};

// Both sides hold 200 characters, far wider than the 552-unit text area, so both come back
// shortened with "..."; the expand function turns a leading page macro into "3". The left text
// starts 2 units inside the text area, the right one ends 2 units inside it, and at least 8 units
// separate them. The header row is centred in the top margin: with a height of 20, y = 1000 + (60
// - 20) / 2 = 1020.
TEST(EasyHeader, PaintingPlacesTheTextsAtTheEdgesAndCentresThemBetweenPaperAndText) {
  TEasyHeader header;
  header.Font().Assign({QStringLiteral("DejaVu Sans Mono"), 13, 0, TFontPitch::fpFixed});
  header.SetLeftText(u"\\[page]: " + WideString(200, u'L'));
  header.SetRightText(WideString(200, u'R'));
  const TRect paper{100, 1000, 700, 2000};
  const TRect text{124, 1060, 676, 1940};
  const auto expand = [](const WideString& s) {
    WideString r = s;
    if (r.starts_with(u"\\[page]"))
      r.replace(0, 7, u"3");
    return r;
  };

  TextCanvas canvas;
  PaintHeaderText(canvas, header, paper, text, false, expand);
  ASSERT_EQ(canvas.Texts.size(), 2u);
  const TextCall& left = canvas.Texts[0];
  const TextCall& right = canvas.Texts[1];
  EXPECT_TRUE(left.Text.startsWith(QStringLiteral("3: L"))) << left.Text.toStdString();
  EXPECT_TRUE(left.Text.contains(QStringLiteral("..."))) << left.Text.toStdString();
  EXPECT_TRUE(right.Text.contains(QStringLiteral("..."))) << right.Text.toStdString();
  // The canvas comes back as it was; measure in the header's font.
  EXPECT_EQ(canvas.CurrentState().Font, Canvas::State().Font);
  canvas.SetFont(header.Font().Description());
  EXPECT_EQ(left.At.x(), text.Left + 2);
  EXPECT_EQ(right.At.x() + canvas.TextWidth(right.Text), text.Right - 2);
  EXPECT_GE(right.At.x() - (left.At.x() + canvas.TextWidth(left.Text)), 8);
  const int height = canvas.FontMetrics().Height;
  EXPECT_EQ(left.At.y(), paper.Top + (text.Top - paper.Top - height) / 2);

  // The true argument paints a footer. It has only a centre text and no expand function: the text
  // is centred over the text area and drawn in the bottom margin, between text.Bottom and
  // paper.Bottom.
  TEasyHeader footer;
  footer.SetCenterText(u"middle");
  canvas.Texts.clear();
  PaintHeaderText(canvas, footer, paper, text, true, nullptr);
  ASSERT_EQ(canvas.Texts.size(), 1u);
  canvas.SetFont(footer.Font().Description());
  const int width = canvas.TextWidth(QStringLiteral("middle"));
  EXPECT_EQ(canvas.Texts[0].At.x(), text.Left + (text.Right - text.Left - width) / 2);
  EXPECT_GT(canvas.Texts[0].At.y(), text.Bottom);
  EXPECT_LT(canvas.Texts[0].At.y(), paper.Bottom);
}

// OnChange fires only on real changes. Setting the right text to its constructor value and the
// colour to clBtnShadow are both silent, so only the new left text and the red colour count,
// giving 2.
TEST(EasyHeader, ChangesAreToldOnlyWhenAValueDiffers) {
  TEasyHeader header(u"", u"", u"\\[date]");
  int changes = 0;
  header.OnChange = [&] { ++changes; };
  header.SetRightText(u"\\[date]");
  header.SetLeftText(u"a");
  header.Font().SetColor(clBtnShadow);
  header.Font().SetColor(clRed);
  EXPECT_EQ(changes, 2);
}

} // namespace
