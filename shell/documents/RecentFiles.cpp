// The list of recently used files.
#include "shell/documents/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

// Names compare as exact strings, so two spellings of one path are kept as two entries.
void TRecentFiles::Add(const QString& fileName) {
  // An empty name is never listed, and a name already at the top leaves the list untouched without
  // raising OnChange.
  if (fileName.isEmpty() || (!FItems.isEmpty() && FItems.first() == fileName))
    return;
  // Removing before prepending keeps each name once: adding "b" to [a, b, c] gives [b, a, c].
  FItems.removeAll(fileName);
  FItems.prepend(fileName);
  while (FItems.size() > MaxItems)
    FItems.removeLast();
  Changed();
}

void TRecentFiles::SetItems(const QStringList& items) {
  QStringList kept;
  // Items are taken in order, dropping empty names, repeats and any unique name past the ninth.
  for (const QString& item : items)
    if (!item.isEmpty() && !kept.contains(item) && kept.size() < MaxItems)
      kept << item;
  // OnChange fires only when the filtered list differs from the current one.
  if (kept == FItems)
    return;
  FItems = kept;
  Changed();
}

namespace {

constexpr int MaxLocationLength = 60;

QString Shortened(const QString& location) {
  if (location.size() <= MaxLocationLength)
    return location;
  // keep is (60 - 3) / 2 = 28, so a longer location becomes 28 characters, "..." and the last 28,
  // which is 59 in all.
  const int keep = (MaxLocationLength - 3) / 2;
  return location.left(keep) + QStringLiteral("...") + location.right(keep);
}

// The folder of a local file, or the server and folder of an FTP document ("[connection]" + mode character +
// "ftp://host/dir/name").
QString Location(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(u'/');
  // A name with no slash, or with one only at its start, gets "/" as its folder.
  QString folder = slash > 0 ? fileName.left(slash) : QStringLiteral("/");
  if (fileName.startsWith(u'[')) {
    const qsizetype url = folder.indexOf(QLatin1String("ftp://"));
    return url >= 0 ? folder.mid(url) : folder;
  }
  const QString home = QDir::homePath();
  // A home of "/" is skipped since every folder would match it, and the added slash keeps
  // "/home/ab" from matching inside "/home/abc".
  if (home.size() > 1 && (folder == home || folder.startsWith(home + u'/')))
    folder = u'~' + folder.mid(home.size());
  return folder;
}

} // namespace

QString TRecentFiles::DisplayName(const QString& fileName) {
  return QFileInfo(fileName).fileName() + QStringLiteral("  (") + Shortened(Location(fileName)) + u')';
}

void TRecentFiles::Changed() {
  if (OnChange)
    OnChange();
}
