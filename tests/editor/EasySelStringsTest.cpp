/*
 * Checks that SelStrings presents the current selection as one string per selected line. Stream
 * and block selections are set through the view, and the strings are read back with GetCount and
 * Get. The tab case checks that columns count through the source's tab stops when tabs are kept.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditor.h"
#include "editor/commands/EasySelStrings.h"

namespace {

struct SelCase {
  const char* Picture;
  TEasySelection Selection;
  std::vector<WideString> Expected;
};

void Load(TCustomEasyEdit& e, std::u16string_view text) { e.EditSource().Lines().SetTextStr(text); }

TEST(EasySelStrings, TheSelectionReadsAsLines) {
  TEasyEdit e;
  Load(e, u"abcdef\r\nxy\r\n0123456789");
  // Points are {column, line}. Without eoReduceBlockSel a block from column 1 to 3 takes three
  // characters per line, so "xy" gives "y" padded with two blanks; with the option, the same
  // columns give the two characters "bc".
  const SelCase cases[] = {
      {"no selection", {}, {}},
      {"ab[cd]ef", {{2, 0}, {4, 0}, smStream}, {u"cd"}},
      {"ab[cdef / xy / 012]3", {{2, 0}, {3, 2}, smStream}, {u"cdef", u"xy", u"012"}},
      {"block cols 1..3, short line padded", {{1, 0}, {3, 2}, smBlock}, {u"bcd", u"y  ", u"123"}},
  };
  for (const SelCase& c : cases) {
    e.View().SetSelection(c.Selection);
    std::vector<WideString> got;
    for (int i = 0; i < e.SelStrings().GetCount(); ++i)
      got.push_back(e.SelStrings().Get(i));
    EXPECT_EQ(got, c.Expected) << c.Picture;
  }
  e.SetOptions(e.Options() | eoReduceBlockSel);
  e.View().SetSelection({{1, 0}, {3, 1}, smBlock});
  EXPECT_EQ(e.SelStrings().Get(0), u"bc");
}

TEST(EasySelStrings, ColumnsGoThroughTheTabStopsWhenTheSourceKeepsTabs) {
  TEasyEdit e;
  e.EditSource().SetOptions(e.EditSource().Options() | srUseTab);
  e.EditSource().SetTabStops("4");
  Load(e, u"a\tbc");
  // With a tab stop at 4, "a" is column 0, the tab runs to column 4, and "bc" fills columns 4 and
  // 5; a selection from 0 to 6 returns the tab itself unless SetExpanded turns it into the three
  // blanks it covers.
  e.View().SetSelection({{4, 0}, {6, 0}, smStream}); // display columns of "bc"
  EXPECT_EQ(e.SelStrings().Get(0), u"bc");
  e.View().SetSelection({{0, 0}, {6, 0}, smStream});
  EXPECT_EQ(e.SelStrings().Get(0), u"a\tbc");
  e.SelStrings().SetExpanded(true);
  EXPECT_EQ(e.SelStrings().Get(0), u"a   bc");
}

} // namespace
