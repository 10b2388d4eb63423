// The order of the file explorer's items: folders first by name; files by a chosen column and direction.
#pragma once

#include "shell/explorers/ShellNamespace.h"

enum TFileSortType { so_Name, so_Size, so_Type, so_Date };
enum TFileSortOrder { so_Ascending, so_Descending };

// Names as a file manager orders them: without case, runs of digits by their value ("file2" < "file10").
int CompareNames(const QString& a, const QString& b);

// Below zero when A comes first. Two files compare by SortType, reversed under so_Ascending, so that the
// explorer's so_Descending shows names A to Z; every other pair (folders, a folder and a file) comes in the
// natural order: folders before files, then by name. Ties in a column fall back to the name.
int CompareShellItems(const TShellItem& a, const TShellItem& b, TFileSortType sortType, TFileSortOrder sortOrder);
