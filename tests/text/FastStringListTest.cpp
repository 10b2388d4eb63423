/*
 * Tests TFastStringList, a sorted string list whose constructor flag chooses whether lookups match
 * case exactly. The tests check duplicate handling and lookups under each case rule, the ordering
 * of the key comparers, ownership of unique_ptr objects through Sort, and whole-word prefix
 * matching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/lines/FastStringList.h"

TEST(FastStringList, FindsByTheListsCaseRule) {
  // Without case, "Pard" duplicates "PARD" and is not added, so the first spelling stays. IndexOf
  // matches a whole item: "PAR" finds "par" at index 2, but "pa" finds nothing.
  TFastStringList<int> folded(false);
  for (const char* word : {"par", "b", "PARD", "i", "Pard"})
    folded.Add(word, 1);
  std::vector<std::string> items;
  for (int i = 0; i < folded.Count(); ++i)
    items.push_back(folded.Strings(i));
  EXPECT_EQ(items, (std::vector<std::string>{"b", "i", "par", "PARD"})) << "Pard equals PARD without case";
  EXPECT_EQ(folded.IndexOf("PAR"), 2);
  EXPECT_EQ(folded.IndexOf("pa"), -1);

  // With exact case, the three spellings are separate items.
  TFastStringList<int> exact(true);
  for (const char* word : {"par", "PAR", "Par"})
    exact.Add(word);
  EXPECT_EQ(exact.Count(), 3);
  EXPECT_EQ(exact.Strings(exact.IndexOf("Par")), "Par");
  EXPECT_EQ(exact.IndexOf("pAr"), -1);
}

TEST(FastStringList, KeyComparisonPutsAProperPrefixFirst) {
  struct Case {
    const char* item;
    const char* key;
    int sign;
  };
  // The sign is the item's order against the key, and a proper prefix sorts first. Bytes compare
  // unsigned, so "\xE9" sorts after "z".
  const Case cases[] = {
      {"par", "pa", 1}, {"pa", "par", -1}, {"par", "par", 0}, {"\xE9", "z", 1}, {"", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FastCompareKey(c.item, c.key), c.sign) << c.item << " / " << c.key;
  EXPECT_EQ(FastCompareKeyFolded("Par", "pAR"), 0);
  EXPECT_GT(FastCompareKeyFolded("_", "a"), 0) << "a folds to A, which sorts before _";
  // Unfolded, '_' (0x5F) sorts before 'a' (0x61).
  EXPECT_LT(FastCompareKey("_", "a"), 0);
}

TEST(FastStringList, OwnsUniqueObjectsAndSortsThem) {
  // The list owns its objects, and Sort moves each one with its string. Delete past the end throws
  // EEasyListError.
  TFastStringList<std::unique_ptr<int>> list(true);
  list.Add("b", std::make_unique<int>(2));
  list.Add("a", std::make_unique<int>(1));
  list.Insert(0, "z", std::make_unique<int>(26)); // out of order on purpose
  list.Sort();
  EXPECT_EQ(list.Strings(2), "z");
  EXPECT_EQ(*list.Objects(2), 26);
  EXPECT_EQ(*list.Objects(0), 1);
  EXPECT_THROW(list.Delete(3), EEasyListError);
}

TEST(FastStringList, PrefixLookupMatchesWholeWordsOnly) {
  struct Case {
    const char* picture;
    const char* item;
    const char* key;
    int sign;
    int len;
  };
  // MatchPrefix gives 0 and the item's length only when the key starts with the item followed by a
  // blank or the end. An item that stops inside a longer word gives -1, and a key shorter than the
  // item gives 1; a mismatch leaves len at 0.
  const Case cases[] = {
      {"item then a blank", "else", "else x", 0, 4},
      {"item inside a longer word", "else", "elsewhere", -1, 0},
      {"key shorter than item", "else if", "else", 1, 0},
      {"item with a blank", "else if", "else if (", 0, 7},
  };
  for (const Case& c : cases) {
    TFastStringList<int> list(true);
    list.Add(c.item);
    int len = 0;
    EXPECT_EQ(list.MatchPrefix(0, c.key, len), c.sign) << c.picture;
    EXPECT_EQ(len, c.len) << c.picture;
  }

  TFastStringList<int> keywords(false);
  // Folded order is else, ELSE IF, elseif, end, because the blank sorts before 'I'.
  for (const char* word : {"else", "ELSE IF", "elseif", "end"})
    keywords.Add(word);
  keywords.SetPrefixMode(true);
  int index = 0;
  ASSERT_TRUE(keywords.Find("else if ($a)", index));
  int len = 0;
  EXPECT_GT(keywords.FindLongestMatch("else if ($a)", index, len), 0);
  EXPECT_EQ(len, 7) << "the longest keyword that the text begins with";
  // After FindLongestMatch, index is one past the matched entry, so ELSE IF is read at index - 1.
  EXPECT_EQ(keywords.Strings(index - 1), "ELSE IF");
}
