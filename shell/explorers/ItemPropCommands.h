// What the context menu of file-system items offers and how each command is carried out, without a menu.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Command identifiers. Rename is handed back to the caller, which edits the item's label in place.
enum : int { ItemMenuOpen = 1, ItemMenuMoveToTrash = 2, ItemMenuRename = 19 };

struct TItemMenuEntry {
  int Command = 0;
  QString Caption;
  QString Verb;
  QString HelpText;
  bool Enabled = true;
};

// The commands in menu order. Renaming needs exactly one item; the root folder, the home folder and mount
// points are neither renamed nor trashed.
std::vector<TItemMenuEntry> ItemMenuEntries(const QStringList& items);

// Open hands each item to the desktop's opener and says so for each one it could not open; Move to Trash asks
// first and trashes them. True when the command was carried out for every item; rename and unknown commands are
// not carried out here.
bool CarryOutItemCommand(int command, const QStringList& items);
