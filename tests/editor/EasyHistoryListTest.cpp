/*
 * Checks the history helpers that editor dialogs use. The tests cover how an entry is moved to the
 * front, how the stored value name is chosen, how a list turns into CR LF text and back, and how
 * saving and loading under the history key round-trips a list. Each helper is a free function, so
 * the tests call it directly on plain string lists.
 */
#include "editor/dialogs/EasyHistoryList.h"

#include <gtest/gtest.h>

namespace {

TEST(EasyHistoryList, AddToHistoryMovesTheTextFirstAndKeepsItsNewCase) {
  struct Case {
    const char* Picture;
    QStringList Before;
    QString Text;
    QStringList After;
  };
  // Matching ignores case, and only the first equal entry is removed. "Foo" replaces "foo" and
  // goes first with its new case, while adding "x" to "x", "X" leaves "X" in place. An empty text
  // is never added, but it removes a stored empty entry.
  const Case cases[] = {
      {"Foo over foo", {"a", "foo", "b"}, "Foo", {"Foo", "a", "b"}},
      {"new text", {"a", "b"}, "c", {"c", "a", "b"}},
      {"already first", {"a", "b"}, "a", {"a", "b"}},
      {"empty text adds nothing", {"a", "b"}, "", {"a", "b"}},
      {"empty text drops a stored empty entry", {"a", "", "b"}, "", {"a", "b"}},
      {"only the first equal entry goes", {"x", "X"}, "x", {"x", "X"}},
  };
  for (const Case& c : cases) {
    QStringList items = c.Before;
    AddToHistory(items, c.Text);
    EXPECT_EQ(items, c.After) << c.Picture;
  }
}

// An explicit key wins. Otherwise the owner and control names are joined without a separator, and
// with all three empty the name is "Default".
TEST(EasyHistoryList, ValueNameFallsBackFromKeyToOwnerAndControlToDefault) {
  EXPECT_EQ(GetHistoryValueName("Mine", "FrmFindDlg", "cbTextToFind"), "Mine");
  EXPECT_EQ(GetHistoryValueName("", "FrmFindDlg", "cbTextToFind"), "FrmFindDlgcbTextToFind");
  EXPECT_EQ(GetHistoryValueName("", "", "cbTabStops"), "cbTabStops");
  EXPECT_EQ(GetHistoryValueName("", "", ""), "Default");
}

TEST(EasyHistoryList, TextFormEndsEveryEntryWithCrLf) {
  EXPECT_EQ(HistoryToText({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(HistoryToText({}), "");

  struct Case {
    QString Text;
    QStringList Items;
  };
  // Reading accepts CR LF, a lone LF and a lone CR as line ends, and a final line end adds no
  // empty entry. In "a\r\r\nb" the lone CR ends "a" and the CR LF ends an empty line, giving three
  // entries.
  const Case cases[] = {
      {"", {}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\r\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HistoryFromText(c.Text), c.Items) << c.Text.toStdString();
}

TEST(EasyHistoryList, StoresUnderTheHistoryKey) {
  EXPECT_EQ(HistoryRegKey, "Software\\Brelix\\DIR Azarod\\Editor Settings\\History");
  // Loading a name that was never saved gives an empty list.
  EXPECT_EQ(LoadHistoryList("HistoryListTestAbsent"), QStringList());

  // The list holds a non-ASCII character, an empty entry and a tab. The raw stored value is
  // expected to be the CR LF text form as one wide string.
  const QStringList items{"$a = 'ü'", "", "x\ty"};
  SaveHistoryList("HistoryListTest", items);
  EXPECT_EQ(LoadHistoryList("HistoryListTest"), items);
  EXPECT_EQ(RegistryReadVariant(HistoryRegKey, "HistoryListTest", WideString()),
            TEasyVariant(WideString(u"$a = '\u00fc'\r\n\r\nx\ty\r\n")));
}

} // namespace
