// The context menu for file-system items: the user picks a command, and it is carried out before the call
// returns.
#pragma once

#include <QPoint>
#include <QStringList>

class QWidget;

struct TItemMenuResult {
  bool Done = false;        // a command was carried out, or rename was picked
  bool RenameAsked = false; // rename was picked; the caller starts editing the item's name
  int Command = 0;          // the command picked, 0 when the menu was dismissed
};

// Shows the menu at ScreenPoint and waits until it closes. While the user moves over it, each command's help
// text goes to Owner as a status tip (a main window shows it in its status bar); closing clears it. Owner is
// also the parent of any question a command asks.
TItemMenuResult ShowItemContextMenu(const QStringList& items, QPoint screenPoint, QWidget* owner);
