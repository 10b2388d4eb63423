// The file explorer's file masks.
#include "shell/explorers/ShellTreeMasks.h"

namespace {

bool HasWildcard(const QString& mask) {
  return mask.contains('*') || mask.contains('?');
}

// Greedy walk that goes back to the last "*" on a mismatch: linear for the usual masks, never exponential.
bool WildcardMatch(const QString& name, const QString& mask) {
  qsizetype n = 0, m = 0;
  qsizetype starMask = -1, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

} // namespace

bool MatchesMask(const QString& name, const QString& mask) {
  // "*.*" is how the filters spell "all files"; names without a dot (Makefile, README) belong to them too.
  if (mask == "*" || mask == "*.*")
    return true;
  const QString lowerName = name.toLower();
  const QString lowerMask = mask.toLower();
  if (!HasWildcard(lowerMask))
    return lowerName == lowerMask;
  return WildcardMatch(lowerName, lowerMask);
}

void TFileMaskList::SetFileMask(const QString& text) {
  QString value = text.trimmed();
  if (value.isEmpty())
    value = "*.*";
  Masks.clear();
  for (const QString& part : value.split(';')) {
    const QString mask = part.trimmed();
    if (!mask.isEmpty())
      Masks.append(mask);
  }
}

bool TFileMaskList::MatchesAnyMask(const QString& fileName) const {
  if (Masks.isEmpty())
    return true;
  for (const QString& mask : Masks)
    if (MatchesMask(fileName, mask))
      return true;
  return false;
}
