// The list of recently used files behind the Reopen menu: newest first, each name once, at most nine.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TRecentFiles {
public:
  static constexpr int MaxItems = 9;

  const QStringList& Items() const { return FItems; }
  bool IsEmpty() const { return FItems.isEmpty(); }
  // Puts the name at the top; an entry already there moves up and the oldest beyond the limit go.
  void Add(const QString& fileName);
  // Replaces the whole list (restored window state), keeping the same limits.
  void SetItems(const QStringList& items);

  // The caption of an entry: its name, then where it lives, so that two files of one name can be told apart:
  // "a.php  (~/site)" for a local file (the home folder as "~"), "a.php  (ftp://host/dir)" for an FTP
  // document. Long folders are shortened in the middle.
  static QString DisplayName(const QString& fileName);

  std::function<void()> OnChange;

private:
  void Changed();

  QStringList FItems;
};
