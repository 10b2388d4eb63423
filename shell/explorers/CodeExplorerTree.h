// The code explorer's tree: the roots Includes, Functions, Variables and Classes, filled from an outline with
// the existing nodes reused in place, so that expanded branches and the selection survive a refresh.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "shell/explorers/CodeExplorerScan.h"

class QMenu;

enum TCodeNodeImage { cniInclude, cniFunction, cniVariable, cniClass };

class TCodeExplorerTree : public QTreeWidget {
  Q_OBJECT

public:
  explicit TCodeExplorerTree(QWidget* parent = nullptr);
  ~TCodeExplorerTree() override;

  QTreeWidgetItem* Root(TCodeNodeImage image) const { return topLevelItem(image); }
  // Fills the roots from a sorted outline and keeps it. A class's members and a variable's "Line N" nodes
  // are made when the node is expanded.
  void Fill(TScanResults results);
  // Deletes the roots' children.
  void ClearRoots();

  // The node's entry in the position list; -1 for the roots.
  static int StateIndex(const QTreeWidgetItem* item);
  static TCodeNodeImage ImageOf(const QTreeWidgetItem* item);
  std::optional<TScanPos> Position(int stateIndex) const;
  // A top-level function or class with exactly this name: its position index, else -1.
  int FindFunctionNode(const QString& name) const;
  int FindClassNode(const QString& name) const;

  // A node with a position was double-clicked or Enter was pressed on it.
  std::function<void(TScanPos)> OnGoTo;
  // The folder of the active document, for an include's "Open File"; empty when it has none.
  std::function<QString()> DocumentFolder;
  std::function<void(const QString& fileName)> OnOpenFile;

  QMenu* PopupMenu() const { return FPopupMenu; }
  // Fills the menu for the selected node, as the right click does before it shows.
  void TBCodeExplorerPopupMenuPopup();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A dragged node carries what it inserts into a document; the tree's nodes are never moved away.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
  struct TClassGroups;
  class TCodeNode;
  // The children of a node that are made when it is expanded: a class's members, or a variable's
  // occurrences First .. End - 1 among the variables of the slot's class.
  struct TLazyChildren {
    int ClassId = -1;
    int Slot = 0;
    int First = 0;
    int End = 0;
  };

  QTreeWidgetItem* ReuseChild(QTreeWidgetItem* parent, int index, const QString& text, TCodeNodeImage image,
                              TScanPos pos);
  static void TrimChildren(QTreeWidgetItem* parent, int count);
  static void DropChildren(QTreeWidgetItem* item);
  void SetLazy(QTreeWidgetItem* item, std::optional<TLazyChildren> children);
  void FillLazy(QTreeWidgetItem* item);
  void MakeAllChildren(QTreeWidgetItem* item);
  int FillEntries(QTreeWidgetItem* parent, int index, std::span<const TScanEntry> entries, TCodeNodeImage image);
  int FillVariableNodes(QTreeWidgetItem* parent, int index, std::size_t slot);
  void FillVariableLines(QTreeWidgetItem* item, const TLazyChildren& lines);
  int FillClassNodes(QTreeWidgetItem* parent, int index, int enclosingId);
  void FillClassMembers(QTreeWidgetItem* node, int classId);
  void GoToItem(QTreeWidgetItem* item);
  QString IncludePath(const QTreeWidgetItem* item) const;

  // One set of icons that every node shares.
  QIcon FIcons[4];
  // The outline shown, grouped by class, for the nodes made when expanded; its names as the nodes show them.
  TScanResults FOutline;
  std::unique_ptr<TClassGroups> FGroups;
  std::vector<QString> FNames;
  std::vector<TScanPos> FPositions;
  std::vector<TLazyChildren> FLazy;
  bool FRefreshing = false;
  QMenu* FPopupMenu = nullptr;
  QAction* FOpenThisFile = nullptr;
  QAction* FOpenThisFileSeparator = nullptr;
};
