// The context menu for file-system items.
#include "shell/explorers/ItemProp.h"

#include "shell/explorers/ItemPropCommands.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

void ShowStatusTip(QWidget* owner, const QString& text) {
  if (!owner)
    return;
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(owner, &tip);
}

} // namespace

TItemMenuResult ShowItemContextMenu(const QStringList& items, QPoint screenPoint, QWidget* owner) {
  TItemMenuResult result;
  // The guard becomes null if the owner is destroyed while the menu runs; ShowStatusTip then
  // returns early, so neither the hover handler nor the final clear sends a tip to a dead widget.
  const QPointer<QWidget> guardedOwner(owner);
  int chosen = 0;
  {
    // The menu is destroyed at the end of this scope, before the tip is cleared and the chosen
    // command runs.
    QMenu menu(owner);
    for (const TItemMenuEntry& entry : ItemMenuEntries(items)) {
      QAction* action = menu.addAction(entry.Caption);
      action->setData(entry.Command);
      action->setEnabled(entry.Enabled);
      action->setProperty("helpText", entry.HelpText);
      action->setProperty("verb", entry.Verb);
      if (entry.Command == ItemMenuOpen)
        menu.setDefaultAction(action);
    }
    QObject::connect(&menu, &QMenu::hovered, &menu, [&guardedOwner](QAction* action) {
      ShowStatusTip(guardedOwner, action->property("helpText").toString());
    });
    if (QAction* action = menu.exec(screenPoint))
      chosen = action->data().toInt();
  }
  ShowStatusTip(guardedOwner, QString());
  result.Command = chosen;
  // Rename is not carried out here: Done is set so the caller treats the pick as handled and
  // starts editing the name itself.
  if (chosen == ItemMenuRename) {
    result.RenameAsked = true;
    result.Done = true;
  } else if (chosen != 0) {
    // A disabled or unknown command leaves Done false.
    result.Done = CarryOutItemCommand(chosen, items);
  }
  return result;
}
