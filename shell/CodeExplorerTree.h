// The code explorer's tree: the roots Includes, Functions, Variables and Classes, filled from an outline with
// the existing nodes reused in place, so that expanded branches and the selection survive a refresh.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

#include "shell/CodeExplorerScan.h"

class QMenu;

enum TCodeNodeImage { cniInclude, cniFunction, cniVariable, cniClass };

class TCodeExplorerTree : public QTreeWidget {
  Q_OBJECT

public:
  explicit TCodeExplorerTree(QWidget* parent = nullptr);

  QTreeWidgetItem* Root(TCodeNodeImage image) const { return topLevelItem(image); }
  // Fills the roots from a sorted outline. A variable's "Line N" nodes are made when it is expanded.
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

  QTreeWidgetItem* ReuseChild(QTreeWidgetItem* parent, int index, const QString& text, TCodeNodeImage image,
                              TScanPos pos);
  static void TrimChildren(QTreeWidgetItem* parent, int count);
  static void DropChildren(QTreeWidgetItem* item);
  int FillEntries(QTreeWidgetItem* parent, int index, const std::vector<const TScanEntry*>& entries,
                  TCodeNodeImage image);
  int FillVariableNodes(QTreeWidgetItem* parent, int index, const std::vector<const TScanEntry*>& entries);
  void FillVariableLines(QTreeWidgetItem* item);
  int FillClassNodes(QTreeWidgetItem* parent, int index, int enclosingId, TClassGroups& groups);
  void FillClassMembers(QTreeWidgetItem* node, int classId, TClassGroups& groups);
  void GoToItem(QTreeWidgetItem* item);
  QString IncludePath(const QTreeWidgetItem* item) const;

  std::vector<TScanPos> FPositions;
  // Each variable node's occurrences, for its "Line N" nodes.
  std::vector<std::vector<TScanPos>> FVariableLines;
  QMenu* FPopupMenu = nullptr;
  QAction* FOpenThisFile = nullptr;
  QAction* FOpenThisFileSeparator = nullptr;
};
