/*
 * Checks ShellTreeSort's ordering by sorting small lists of made-up items with CompareShellItems.
 * File builds an item with a name, a path under /x, a size and a date, and Folder adds the folder
 * attribute. Sorted runs a stable sort and returns the names. The tests cover name comparison,
 * each column and order, folders first, and the name fallback on ties.
 */
#include <gtest/gtest.h>

#include "shell/explorers/ShellTreeSort.h"

#include <algorithm>
#include <vector>

namespace {

TShellItem File(const char* name, qint64 size = 0, qint64 modified = 0) {
  TShellItem item;
  item.Name = name;
  item.Path = QString("/x/") + name;
  item.Attributes = SFGAO_FILESYSTEM;
  item.Size = size;
  item.Modified = modified;
  return item;
}

TShellItem Folder(const char* name) {
  TShellItem item = File(name);
  item.Attributes |= SFGAO_FOLDER;
  return item;
}

QStringList Sorted(std::vector<TShellItem> items, TFileSortType type, TFileSortOrder order) {
  // A stable sort keeps input order for items the comparison calls equal, so any order the rules
  // leave open shows up as input order.
  std::stable_sort(items.begin(), items.end(), [&](const TShellItem& a, const TShellItem& b) {
    return CompareShellItems(a, b, type, order) < 0;
  });
  QStringList names;
  for (const TShellItem& item : items)
    names << item.Name;
  return names;
}

} // namespace

TEST(ShellTreeSort, NamesCompareWithoutCaseAndDigitRunsByValue) {
  EXPECT_LT(CompareNames("file2", "file10"), 0);
  EXPECT_LT(CompareNames("File2", "file10"), 0);
  EXPECT_LT(CompareNames("a", "B"), 0);
  EXPECT_LT(CompareNames("abc", "abcd"), 0);
  EXPECT_EQ(CompareNames("same", "same"), 0);
  EXPECT_NE(CompareNames("a", "A"), 0) << "names differing only in case still get a fixed order";
  // Digit runs longer than any 64-bit integer still compare by value: twenty nines sort before a
  // one followed by twenty zeros.
  EXPECT_LT(CompareNames("x99999999999999999999", "x100000000000000000000"), 0) << "no overflow";
}

TEST(ShellTreeSort, FilesFollowTheOrderFoldersKeepTheirsAndComeFirst) {
  const std::vector<TShellItem> items = {File("b.php", 10, 3), Folder("zeta"), File("a.txt", 30, 1),
                                         Folder("Alpha"), File("c.html", 20, 2)};
  EXPECT_EQ(Sorted(items, so_Name, so_Descending), QStringList({"Alpha", "zeta", "a.txt", "b.php", "c.html"}))
      << "so_Descending is A to Z";
  EXPECT_EQ(Sorted(items, so_Name, so_Ascending), QStringList({"Alpha", "zeta", "c.html", "b.php", "a.txt"}))
      << "so_Ascending reverses the files only";
  // Folders stay Alpha then zeta whatever the column or order. Sizes 10, 20 and 30 give b, c, a;
  // dates 1, 2 and 3 give a, c, b; by type the order is html, php, txt.
  EXPECT_EQ(Sorted(items, so_Size, so_Descending), QStringList({"Alpha", "zeta", "b.php", "c.html", "a.txt"}));
  EXPECT_EQ(Sorted(items, so_Date, so_Descending), QStringList({"Alpha", "zeta", "a.txt", "c.html", "b.php"}));
  EXPECT_EQ(Sorted(items, so_Type, so_Descending), QStringList({"Alpha", "zeta", "c.html", "b.php", "a.txt"}));
}

TEST(ShellTreeSort, EqualColumnsFallBackToTheName) {
  const std::vector<TShellItem> items = {File("b", 5), File("a", 5), File("c", 1)};
  // a and b tie at size 5 and fall back to their names, after c at size 1.
  EXPECT_EQ(Sorted(items, so_Size, so_Descending), QStringList({"c", "a", "b"}));
}
