// Line texts kept in 8 or 16 bits a unit, in cells an arena lends and takes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/lines/EasyTextArena.h"

namespace {

WideString Read(const TEasyLineText& line) {
  WideString scratch = u"left over from another line";
  const std::u16string_view view = line.View(scratch);
  if (line.Wide()) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.data()) % alignof(char16_t), 0u) << "16-bit units misaligned";
  }
  EXPECT_EQ(line.Str(), WideString(view));
  EXPECT_EQ(static_cast<int>(view.size()), line.Length());
  for (int i = 0; i < line.Length(); ++i)
    EXPECT_EQ(line.At(i), view[static_cast<std::size_t>(i)]) << "unit " << i;
  return WideString(view);
}

// Units that pick each width, at the edges: 0xFF is the last 8-bit unit, 0x100 the first that is not.
const std::vector<std::pair<WideString, bool>> kTexts = {
    {u"", false},
    {u"\t$a = 1;", false},
    {WideString(u"\0nul\0", 5), false},
    {u"caf\u00E9 \u00FF", false},
    {u"\u0100", true},
    {u"\t\u65E5\u672C", true},
    {u"\u20AC 5", true},
    {u"x\U0001F600y", true},
    {WideString(5000, u'a'), false},
    {WideString(3000, u'a') + u"\u65E5", true},
    {WideString(2048, u'b'), false}, // the largest class exactly
    {WideString(2049, u'b'), false}, // a heap block of its own
    {WideString(1024, u'\u0416'), true},
};

} // namespace

TEST(EasyTextArena, EveryTextReadsBackInTheWidthItsUnitsNeed) {
  TEasyTextArena arena;
  std::vector<TEasyLineText> lines(kTexts.size());
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    arena.Assign(lines[i], kTexts[i].first);
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    EXPECT_EQ(Read(lines[i]), kTexts[i].first);
    EXPECT_EQ(lines[i].Wide(), kTexts[i].second);
    WideString appended = u">";
    lines[i].AppendTo(appended);
    EXPECT_EQ(appended, u">" + kTexts[i].first);
  }
  // Each text over every other: the cells change class, width or both, and the neighbours stay.
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    for (std::size_t j = 0; j < kTexts.size(); ++j) {
      TEasyLineText before, line, after;
      arena.Assign(before, u"before");
      arena.Assign(line, kTexts[i].first);
      arena.Assign(after, u"\u65E5after");
      arena.Assign(line, kTexts[j].first);
      EXPECT_EQ(Read(line), kTexts[j].first) << i << " then " << j;
      EXPECT_EQ(Read(before), u"before");
      EXPECT_EQ(Read(after), u"\u65E5after");
      for (TEasyLineText* text : {&before, &line, &after})
        arena.Free(*text);
    }
  for (TEasyLineText& line : lines)
    arena.Free(line);
}

TEST(EasyTextArena, FindLooksForAUnitInEitherWidth) {
  TEasyTextArena arena;
  TEasyLineText narrow, wide;
  arena.Assign(narrow, WideString(u"\ta\0\u00FF", 4));
  arena.Assign(wide, u"\t\u65E5\u00FF");
  EXPECT_EQ(narrow.Find(u'\t'), 0u);
  EXPECT_EQ(narrow.Find(u'\0'), 2u);
  EXPECT_EQ(narrow.Find(u'\u00FF'), 3u);
  EXPECT_EQ(narrow.Find(u'\u01FF'), std::u16string_view::npos) << "only the low byte matches";
  EXPECT_EQ(narrow.Find(u'\u65E5'), std::u16string_view::npos);
  EXPECT_EQ(wide.Find(u'\u65E5'), 1u);
  EXPECT_EQ(wide.Find(u'\u00FF'), 2u);
  EXPECT_EQ(wide.Find(u'\u65FF'), std::u16string_view::npos);
  arena.Free(narrow);
  arena.Free(wide);
}

// A caller may store a part of the line's own text back into it.
TEST(EasyTextArena, ALineTakesAPartOfItsOwnText) {
  TEasyTextArena arena;
  TEasyLineText line;
  WideString scratch;
  arena.Assign(line, u"\t\u65E5 abcdef");
  arena.Assign(line, line.View(scratch).substr(2)); // now narrow, from the line's own 16-bit cells
  EXPECT_EQ(Read(line), u" abcdef");
  arena.Assign(line, u"\u65E5\u65E5\u65E5\u65E5x");
  arena.Assign(line, line.View(scratch).substr(1)); // the same class, overlapping
  EXPECT_EQ(Read(line), u"\u65E5\u65E5\u65E5x");
  arena.Free(line);
}

// Cells are reused after they are freed and the blocks are partly used: many lines edited in random order must
// each keep their own text. Lines stored packed, as a load stores them, give their cells back to the class
// below, where a line of 16-bit units may take them.
TEST(EasyTextArena, RandomTextsKeepTheirOwnUnitsThroughReuse) {
  std::mt19937 random(55);
  TEasyTextArena arena;
  std::vector<TEasyLineText> lines(300);
  std::vector<WideString> model(lines.size());
  const auto randomText = [&random] {
    const unsigned kind = random() % 10;
    const std::size_t length = kind == 0 ? random() % 3000 : random() % 90;
    WideString text(length, u' ');
    const bool wide = random() % 3 == 0;
    for (char16_t& unit : text)
      unit = static_cast<char16_t>(wide && random() % 7 == 0 ? 0x3000 + random() % 0x100 : random() % 0x100);
    return text;
  };
  for (int step = 0; step < 20000; ++step) {
    const std::size_t at = random() % lines.size();
    if (random() % 5 == 0) {
      arena.Free(lines[at]);
      model[at].clear();
    } else if (random() % 4 == 0 && !model[at].empty()) {
      model[at] += model[at].back(); // typing at the end mostly stays within the class
      arena.Assign(lines[at], model[at]);
    } else if (model[at].empty() && random() % 2 == 0) {
      model[at] = randomText();
      arena.AssignPacked(lines[at], model[at]);
    } else {
      model[at] = randomText();
      arena.Assign(lines[at], model[at]);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(Read(lines[i]), model[i]) << "line " << i;
  for (TEasyLineText& line : lines)
    arena.Drop(line);
  arena.Release();
}
