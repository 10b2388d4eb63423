// The list of recently used files.
#include "shell/RecentFiles.h"

#include <QFileInfo>

void TRecentFiles::Add(const QString& fileName) {
  // Re-adding the name already on top changes nothing and raises no change. Any other name moves
  // to the front, its older copies are removed, and the list is cut to MaxItems.
  if (fileName.isEmpty() || (!FItems.isEmpty() && FItems.first() == fileName))
    return;
  FItems.removeAll(fileName);
  FItems.prepend(fileName);
  while (FItems.size() > MaxItems)
    FItems.removeLast();
  Changed();
}

void TRecentFiles::SetItems(const QStringList& items) {
  QStringList kept;
  // Empty and repeated names are dropped, the first occurrence is kept, and only the first
  // MaxItems names are taken; OnChange fires only when the result differs from the current list.
  for (const QString& item : items)
    if (!item.isEmpty() && !kept.contains(item) && kept.size() < MaxItems)
      kept << item;
  if (kept == FItems)
    return;
  FItems = kept;
  Changed();
}

QString TRecentFiles::DisplayName(const QString& fileName) {
  return QFileInfo(fileName).fileName();
}

void TRecentFiles::Changed() {
  if (OnChange)
    OnChange();
}
