// The order of the file explorer's items.
#include "shell/explorers/ShellTreeSort.h"

namespace {

int Sign(qint64 value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The extension without its dot; a leading dot (".htaccess") starts a name, not an extension.
QString TypeOf(const TShellItem& item) {
  const qsizetype dot = item.Name.lastIndexOf('.');
  return dot > 0 ? item.Name.mid(dot + 1) : QString();
}

int CompareByColumn(const TShellItem& a, const TShellItem& b, TFileSortType column) {
  int result = 0;
  switch (column) {
  case so_Name: break;
  case so_Size: result = Sign(a.Size - b.Size); break;
  case so_Type: result = CompareNames(TypeOf(a), TypeOf(b)); break;
  case so_Date: result = Sign(a.Modified - b.Modified); break;
  }
  return result != 0 ? result : CompareNames(a.DisplayName(), b.DisplayName());
}

} // namespace

int CompareNames(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype endA = i, endB = j;
      while (endA < a.size() && a[endA].isDigit())
        ++endA;
      while (endB < b.size() && b[endB].isDigit())
        ++endB;
      // Compare the runs by value without converting: strip leading zeros, then length, then digits.
      qsizetype startA = i, startB = j;
      while (startA + 1 < endA && a[startA] == '0')
        ++startA;
      while (startB + 1 < endB && b[startB] == '0')
        ++startB;
      if (endA - startA != endB - startB)
        return endA - startA < endB - startB ? -1 : 1;
      const int digits = QStringView(a).mid(startA, endA - startA).compare(QStringView(b).mid(startB, endB - startB));
      if (digits != 0)
        return digits < 0 ? -1 : 1;
      i = endA;
      j = endB;
      continue;
    }
    char16_t ca = a[i].unicode(), cb = b[j].unicode();
    if (ca != cb) {
      // Sorting a big folder compares mostly ASCII names; only other characters pay for case folding.
      if (ca < 128 && cb < 128) {
        ca = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
        cb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
      } else {
        ca = a[i].toCaseFolded().unicode();
        cb = b[j].toCaseFolded().unicode();
      }
      if (ca != cb)
        return ca < cb ? -1 : 1;
    }
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size())
    return i < a.size() ? 1 : -1;
  // Names equal but for case or leading zeros still get a fixed order.
  const int exact = a.compare(b);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

int CompareShellItems(const TShellItem& a, const TShellItem& b, TFileSortType sortType, TFileSortOrder sortOrder) {
  if (a.IsFile() && b.IsFile()) {
    const int result = CompareByColumn(a, b, sortType);
    return sortOrder == so_Ascending ? -result : result;
  }
  if (a.IsFolder() != b.IsFolder())
    return a.IsFolder() ? -1 : 1;
  return CompareByColumn(a, b, so_Name);
}
