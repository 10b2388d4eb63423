/*
 * Unit tests for TEasyPage, the paper description used by the editor's print and page views. They
 * cover its default values, the paper size table and explicit sizes, and pixel conversion through
 * the screen resolution. They also cover Assign and streaming through WritePersistent and
 * ReadPersistent. Each test builds its own pages; the pixel test changes the global screen info
 * and restores it before it returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/print/EasyPage.h"
#include "text/base/EasyError.h"
#include "text/settings/EasyPlatformState.h"

namespace {

TEST(EasyPage, ANewPageIsALetterSheetWithDateHeaderAndPageFooter) {
  TEasyPage page;
  // A fresh page is Letter, 216 by 279 millimetres, in portrait, with 24 on each indent, a 64 left
  // gutter and a 24 top gutter; header and footer hold macro text that ExpandMacros fills in.
  EXPECT_EQ(page.PageSize(), psLetter);
  EXPECT_EQ(page.PageWidth(), 216);
  EXPECT_EQ(page.PageHeight(), 279);
  EXPECT_EQ(page.Orientation(), pgPortrait);
  EXPECT_EQ(page.LeftIndent(), 24);
  EXPECT_EQ(page.TopIndent(), 24);
  EXPECT_EQ(page.RightIndent(), 24);
  EXPECT_EQ(page.BottomIndent(), 24);
  EXPECT_EQ(page.LeftGutterWidth(), 64);
  EXPECT_EQ(page.TopGutterHeight(), 24);
  EXPECT_EQ(page.Header().RightText(), u"\\[date]");
  EXPECT_EQ(page.Footer().CenterText(), u"page \\[page] of \\[pages]");
  EXPECT_EQ(page.Header().Font().Color(), clBtnShadow);
  EXPECT_TRUE(page.PaintHeader());
  EXPECT_TRUE(page.PaintFooter());
}

TEST(EasyPage, PaperSizesComeFromTheTableAndAnExplicitSizeMakesItOther) {
  struct Case {
    TEasyPageSize Size;
    int Width;
    int Height;
  };
  // Each named size maps to fixed millimetre dimensions; psOther falls back to the A4 dimensions,
  // 210 by 297.
  const Case table[] = {
      {psLegal, 216, 357},     {psExecutive, 184, 267},  {psA3, 297, 420},         {psA4, 210, 297},
      {psA5, 148, 210},        {psEnvelope10, 105, 241}, {psEnvelopeDL, 110, 220}, {psEnvelopeC5, 162, 229},
      {psEnvelopeMonarch, 98, 191}, {psLetter, 216, 279},   {psOther, 210, 297},
  };
  TEasyPage page;
  for (const Case& c : table) {
    // The sizes are set in turn on the same page, so each one must replace both dimensions left by
    // the one before.
    page.SetPageSize(c.Size);
    EXPECT_EQ(page.PageWidth(), c.Width) << int(c.Size);
    EXPECT_EQ(page.PageHeight(), c.Height) << int(c.Size);
  }
  page.SetPageSize(psA4);
  // Changing one dimension of a named size turns the size into psOther but leaves the other
  // dimension as it was.
  page.SetPageWidth(200);
  EXPECT_EQ(page.PageSize(), psOther);
  EXPECT_EQ(page.PageHeight(), 297);
  // Setting A4 again, coming from psOther, restores both table dimensions.
  page.SetPageSize(psA4);
  EXPECT_EQ(page.PageWidth(), 210);
  EXPECT_EQ(page.PageHeight(), 297);
  // Setting the same size keeps explicit sizes; negative values count as 0.
  page.SetPageHeight(-3);
  EXPECT_EQ(page.PageHeight(), 0);
  page.SetPageSize(psOther);
  EXPECT_EQ(page.PageHeight(), 0);
  page.SetLeftIndent(-1);
  EXPECT_EQ(page.LeftIndent(), 0);
}

TEST(EasyPage, PixelsFollowTheScreenResolutionPerAxisAndLandscapeExchangesThem) {
  TEasyPage page;
  // Landscape swaps the pixel values: Letter's 279 mm height gives the 1054 pixel width and its
  // 216 mm width the 816 pixel height.
  page.SetOrientation(pgLandscape);
  EXPECT_EQ(page.PixelWidth(), 1054);
  EXPECT_EQ(page.PixelHeight(), 816);
  page.SetOrientation(pgPortrait);
  page.SetPageSize(psA4);
  EXPECT_EQ(page.PixelWidth(), 794);
  EXPECT_EQ(page.PixelHeight(), 1123);

  // The screen info is global, so it is saved here and restored at the end; otherwise later tests
  // would see the 120/144 resolution.
  const TEasyScreenInfo saved = ScreenInfo();
  SetScreenInfo({120, 144, true});
  // The horizontal resolution (120) converts the width and the vertical one (144) the height, so
  // the two axes can differ.
  EXPECT_EQ(page.PixelWidth(), MillimetresToPixels(210, 120));
  EXPECT_EQ(page.PixelHeight(), MillimetresToPixels(297, 144));
  page.SetOrientation(pgLandscape);
  // In landscape the width is the portrait height converted with the vertical resolution, so whole
  // pixel values are exchanged rather than millimetres reconverted on the other axis.
  EXPECT_EQ(page.PixelWidth(), MillimetresToPixels(297, 144));
  SetScreenInfo(saved);
}

TEST(EasyPage, AssignCopiesEverythingButThePaintFlags) {
  TEasyPage source;
  source.SetPageWidth(150);
  source.SetPageHeight(250);
  source.SetOrientation(pgLandscape);
  source.SetLeftIndent(1);
  source.SetTopIndent(2);
  source.SetRightIndent(3);
  source.SetBottomIndent(4);
  source.SetLeftGutterWidth(5);
  source.SetTopGutterHeight(6);
  source.Header().SetLeftText(u"file.php");
  source.Footer().SetCenterText(u"");
  source.Footer().Font().SetColor(clRed);
  // Both paint flags are turned off in the source so that the target, whose flags stay true, shows
  // that Assign leaves them alone.
  source.SetPaintHeader(false);
  source.SetPaintFooter(false);

  TEasyPage target;
  target.Assign(source);
  // The explicit width and height made the source psOther, and Assign carries that size over
  // instead of recomputing one.
  EXPECT_EQ(target.PageSize(), psOther);
  EXPECT_EQ(target.PageWidth(), 150);
  EXPECT_EQ(target.PageHeight(), 250);
  EXPECT_EQ(target.Orientation(), pgLandscape);
  // 1 + 2 + 3 + 4, so every indent was copied.
  EXPECT_EQ(target.LeftIndent() + target.TopIndent() + target.RightIndent() + target.BottomIndent(), 10);
  EXPECT_EQ(target.LeftGutterWidth(), 5);
  EXPECT_EQ(target.TopGutterHeight(), 6);
  EXPECT_EQ(target.Header().LeftText(), u"file.php");
  // The right header text was never changed in the source, so the default "\[date]" arrives
  // unchanged.
  EXPECT_EQ(target.Header().RightText(), u"\\[date]");
  // An emptied footer text is a value of its own and replaces the target's "page \[page] of
  // \[pages]".
  EXPECT_EQ(target.Footer().CenterText(), u"");
  EXPECT_EQ(target.Footer().Font().Color(), clRed);
  EXPECT_TRUE(target.PaintHeader());
  EXPECT_TRUE(target.PaintFooter());
}

// Lists, in order, the property names the page would write to a stream, so a test can see which
// values are stored.
std::vector<std::string> StoredNames(TEasyPage& page) {
  std::vector<std::string> names;
  for (const TEasyStreamProperty& p : PropertiesToStream(page))
    names.push_back(p.Name);
  return names;
}

TEST(EasyPage, StreamingRoundTripsEveryValueAndStoresOnlyWhatDiffers) {
  TEasyPage fresh;
  // The paper always, and the fonts as fonts store themselves (their height, and a colour not the usual one).
  EXPECT_EQ(StoredNames(fresh), (std::vector<std::string>{"PageWidth", "PageHeight", "PageSize", "Header.Font.Color",
                                                          "Header.Font.Height", "Footer.Font.Color",
                                                          "Footer.Font.Height"}));

  struct Case {
    const char* Name;
    void (*Change)(TEasyPage&);
  };
  const Case cases[] = {
      {"A5 landscape", [](TEasyPage& p) { p.SetPageSize(psA5); p.SetOrientation(pgLandscape); }},
      {"own paper", [](TEasyPage& p) { p.SetPageWidth(123); p.SetPageHeight(321); }},
      {"indents and gutters",
       [](TEasyPage& p) {
         p.SetLeftIndent(0);
         p.SetTopIndent(50);
         p.SetRightIndent(7);
         p.SetBottomIndent(8);
         p.SetLeftGutterWidth(0);
         p.SetTopGutterHeight(9);
       }},
      {"emptied date and footer, new font",
       [](TEasyPage& p) {
         p.Header().SetRightText(u"");
         p.Header().SetCenterText(u"\\[username]");
         p.Footer().SetCenterText(u"");
         p.Footer().Font().SetName(QStringLiteral("DejaVu Sans"));
         p.Footer().Font().SetPixelSize(17);
         p.Footer().Font().SetColor(clNavy);
       }},
      {"paint flags off", [](TEasyPage& p) { p.SetPaintHeader(false); p.SetPaintFooter(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyPage page;
    c.Change(page);
    TEasyPage read;
    // A3 is set first so that any property the stream did not carry shows up as a difference from
    // the written page.
    read.SetPageSize(psA3); // the stream replaces whatever the page had
    ReadPersistent(WritePersistent(page), read);
    // The pages are compared through their property lists, which cover header, footer and font
    // settings as well as the paper.
    EXPECT_EQ(PropertiesToStream(read, true), PropertiesToStream(page, true));
  }
}

TEST(EasyPage, AStreamThatDoesNotFitLeavesThePageAsItWas) {
  TEasyPage page;
  page.SetPageSize(psA4);
  const std::string bytes = WritePersistent(page);
  TEasyPage other;
  // Half of a valid stream is cut off; ReadPersistent must throw EEasyError and, as the next
  // checks show, apply none of the values it had already read.
  EXPECT_THROW(ReadPersistent(bytes.substr(0, bytes.size() / 2), other), EEasyError);
  EXPECT_EQ(other.PageSize(), psLetter);
  EXPECT_EQ(other.PageWidth(), 216);
}

} // namespace
