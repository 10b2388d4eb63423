// What the context menu of file-system items offers and how each command is carried out.
#include "shell/explorers/ItemPropCommands.h"

#include "platform/core/LangStrings.h"
#include "platform/qt/ShellUtils.h"
#include "shell/explorers/ShellNamespace.h"

#include <algorithm>

namespace {

// Asks the language table for the string under identifier, passing the English text along, and
// converts the result to a QString.
QString LangText(std::string_view identifier, std::string_view text) {
  return QString::fromStdString(GetLangString(identifier, text));
}

} // namespace

std::vector<TItemMenuEntry> ItemMenuEntries(const QStringList& items) {
  const bool any = !items.isEmpty();
  // One protected item disables Rename and Move to Trash for the whole selection: a home folder
  // plus one file leaves only Open enabled.
  const bool protectedPlace = std::any_of(items.begin(), items.end(), IsProtectedPlace);
  return {
      {ItemMenuOpen, LangText("const_ItemMenuOpen", "&Open"), "open",
       LangText("const_ItemMenuOpenHelp", "Opens the item with the desktop's default application."), any},
      {ItemMenuRename, LangText("const_ItemMenuRename", "Rena&me"), "rename",
       LangText("const_ItemMenuRenameHelp", "Renames the item."), items.size() == 1 && !protectedPlace},
      {ItemMenuMoveToTrash, LangText("const_ItemMenuMoveToTrash", "Move to &Trash"), "delete",
       LangText("const_ItemMenuMoveToTrashHelp", "Moves the item to the trash."), any && !protectedPlace},
  };
}

bool CarryOutItemCommand(int command, const QStringList& items) {
  // The entries are rebuilt from the same items, so a command that would be disabled in the menu
  // is refused here too, even when called without a menu.
  const std::vector<TItemMenuEntry> entries = ItemMenuEntries(items);
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [command](const TItemMenuEntry& e) { return e.Command == command; });
  if (entry == entries.end() || !entry->Enabled)
    return false;
  switch (command) {
  case ItemMenuOpen: {
    bool all = true;
    for (const QString& item : items)
      all = ShellOpenOrReport(nullptr, item) && all;
    return all;
  }
  case ItemMenuMoveToTrash:
    return DeleteToRecycleBin(items, true);
  // Rename (19) reaches here, since its entry can be enabled but its work is left to the caller.
  default:
    return false;
  }
}
