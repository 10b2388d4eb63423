// History lists and their storage.
#include "editor/dialogs/EasyHistoryList.h"

QString GetHistoryValueName(const QString& registryKey, const QString& ownerName, const QString& controlName) {
  // An explicit key wins over both names; "Default" is used only when the owner and control names
  // are both empty.
  if (!registryKey.isEmpty())
    return registryKey;
  const QString name = ownerName + controlName;
  return name.isEmpty() ? QStringLiteral("Default") : name;
}

void AddToHistory(QStringList& items, const QString& text) {
  // Only the first case-insensitive match is removed: adding "Foo" to ["x", "FOO"] gives ["Foo",
  // "x"]. An empty text removes an empty entry and adds nothing.
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i].compare(text, Qt::CaseInsensitive) == 0) {
      items.removeAt(i);
      break;
    }
  if (!text.isEmpty())
    items.prepend(text);
}

QString HistoryToText(const QStringList& items) {
  QString text;
  for (const QString& item : items) {
    text += item;
    text += QLatin1String("\r\n");
  }
  return text;
}

QStringList HistoryFromText(const QString& text) {
  QStringList items;
  qsizetype at = 0;
  // Each break ends one entry, so "a\n\nb" gives a, an empty entry, then b.
  while (at < text.size()) {
    qsizetype end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    items.append(text.mid(at, end - at));
    if (end < text.size() && text[end] == u'\r')
      ++end;
    if (end < text.size() && text[end] == u'\n')
      ++end;
    at = end;
  }
  return items;
}

QStringList LoadHistoryList(const QString& valueName) {
  const TEasyVariant value = RegistryReadVariant(HistoryRegKey, valueName.toStdString(), WideString());
  // A stored value of any type other than WideString gives an empty list, as a missing value does.
  const WideString* text = std::get_if<WideString>(&value);
  return text ? HistoryFromText(QString::fromStdU16String(*text)) : QStringList();
}

void SaveHistoryList(const QString& valueName, const QStringList& items) {
  RegistryWriteVariant(HistoryRegKey, valueName.toStdString(), HistoryToText(items).toStdU16String());
}
