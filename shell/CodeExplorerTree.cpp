// The code explorer's tree: filling with reuse, going to a node, and its menu.
#include "shell/CodeExplorerTree.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>


#include "platform/core/LangStrings.h"
#include "shell/CodeExplorerDrop.h"

namespace {

// A node's index into FPositions (-1 on the roots) lives here, its kind in ImageRole, and, on a
// variable's name node only, its index into FVariableLines; other nodes clear LinesRole so that
// expanding them fills nothing.
constexpr int StateRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int LinesRole = Qt::UserRole + 2; // a variable node's entry in the occurrence lists

// The localized text for the identifier, with text as its default.
QString Lang(const char* identifier, const char* text) {
  return QString::fromStdString(GetLangString(identifier, text));
}

// Draws a 16 by 16 badge, a rounded square in the kind's colour with a white letter; the table is
// indexed by the enum, so image must be one of its four values.
QIcon NodeIcon(TCodeNodeImage image) {
  static const struct {
    char Letter;
    QColor Colour;
  } looks[] = {{'I', QColor(0x70, 0x70, 0x70)}, {'F', QColor(0x20, 0x60, 0xc0)}, {'V', QColor(0x20, 0x90, 0x40)},
               {'C', QColor(0xb0, 0x60, 0x10)}};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(looks[image].Colour);
  painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar(looks[image].Letter)));
  return QIcon(pixmap);
}

// Scanned names are UTF-8 bytes; passing the size keeps an embedded zero byte from cutting them
// short.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

// The outline grouped by owning class (its number + 1; 0 for the top level), in sorted order, so that each
// class finds its members without a search.
struct TCodeExplorerTree::TClassGroups {
  // Each entry is filed under its owner's slot; since the outline comes sorted, each group stays
  // in name order. The groups hold pointers into results, which must outlive them.
  explicit TClassGroups(const TScanResults& results)
      : Functions(results.Classes.size() + 1), Variables(results.Classes.size() + 1),
        Classes(results.Classes.size() + 1), ClassList(results.Classes), Listed(results.Classes.size(), false) {
    for (const TScanEntry& e : results.Functions)
      Functions[Slot(e.OwnerId)].push_back(&e);
    for (const TScanEntry& e : results.Variables)
      Variables[Slot(e.OwnerId)].push_back(&e);
    for (const TScanEntry& e : results.Classes)
      Classes[Slot(e.OwnerId)].push_back(&e);
  }
  // A class number maps to slot number + 1; -1 and any number outside the class count fall back to
  // slot 0, the top level. Example: with three classes, 2 gives slot 3 and 7 gives 0.
  std::size_t Slot(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < ClassList.size() ? static_cast<std::size_t>(id) + 1 : 0;
  }

  std::vector<std::vector<const TScanEntry*>> Functions;
  std::vector<std::vector<const TScanEntry*>> Variables;
  std::vector<std::vector<const TScanEntry*>> Classes; // by enclosing class
  // Used only for its size, to range-check class numbers.
  const std::vector<TScanEntry>& ClassList;
  // Each class is listed once, whatever numbers a damaged outline holds.
  std::vector<bool> Listed;
};

TCodeExplorerTree::TCodeExplorerTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("TreeView");
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setUniformRowHeights(true);
  // The roots are made in enum order, so Root(image) can take topLevelItem(image) directly.
  const std::pair<const char*, const char*> roots[] = {{"const_CodeExIncludes", "Includes"},
                                                       {"const_CodeExFunctions", "Functions"},
                                                       {"const_CodeExVariables", "Variables"},
                                                       {"const_CodeExClasses", "Classes"}};
  for (int i = 0; i < 4; ++i) {
    auto* root = new QTreeWidgetItem(this, QStringList(Lang(roots[i].first, roots[i].second)));
    root->setIcon(0, NodeIcon(static_cast<TCodeNodeImage>(i)));
    // -1 gives the roots no position, so going to one does nothing.
    root->setData(0, StateRole, -1);
    root->setData(0, ImageRole, i);
  }
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { GoToItem(item); });
  // Only a variable's name node has a valid LinesRole, so its "Line N" nodes are made when it
  // opens.
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (item->data(0, LinesRole).isValid())
      FillVariableLines(item);
  });

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("TBCodeExplorerPopupMenu");
  FPopupMenu->setToolTipsVisible(true);
  FOpenThisFile = FPopupMenu->addAction(QString());
  FOpenThisFile->setObjectName("TBItemOpenThisFile");
  // The tooltip holds the full path set when the menu was filled; the caption shows only the
  // include's text.
  connect(FOpenThisFile, &QAction::triggered, this, [this] {
    if (OnOpenFile)
      OnOpenFile(FOpenThisFile->toolTip());
  });
  FOpenThisFileSeparator = FPopupMenu->addSeparator();
  // Expanding opens the node and everything below it; collapsing closes the node and its direct
  // children, so on reopening those children appear closed.
  const auto subtree = [this](bool expand) {
    if (QTreeWidgetItem* item = currentItem()) {
      item->setExpanded(expand);
      if (expand)
        expandRecursively(indexFromItem(item));
      else
        for (int i = 0; i < item->childCount(); ++i)
          collapseItem(item->child(i));
    }
  };
  FPopupMenu->addAction(Lang("const_CodeExExpandThis", "Expand This Node"), this, [subtree] { subtree(true); })
      ->setObjectName("TBItemExpandThis");
  FPopupMenu->addAction(Lang("const_CodeExCollapseThis", "Collapse This Node"), this, [subtree] { subtree(false); })
      ->setObjectName("TBItemCollapseThis");
  FPopupMenu->addSeparator();
  FPopupMenu->addAction(Lang("const_CodeExExpandAll", "Expand All"), this, [this] { expandAll(); })
      ->setObjectName("TBItemFullExpand");
  FPopupMenu->addAction(Lang("const_CodeExCollapseAll", "Collapse All"), this, [this] { collapseAll(); })
      ->setObjectName("TBItemFullCollapse");
}

// A null item gives -1, which Position rejects.
int TCodeExplorerTree::StateIndex(const QTreeWidgetItem* item) {
  return item ? item->data(0, StateRole).toInt() : -1;
}

TCodeNodeImage TCodeExplorerTree::ImageOf(const QTreeWidgetItem* item) {
  return static_cast<TCodeNodeImage>(item->data(0, ImageRole).toInt());
}

// -1 and any index past the list give no position.
std::optional<TScanPos> TCodeExplorerTree::Position(int stateIndex) const {
  if (stateIndex < 0 || stateIndex >= static_cast<int>(FPositions.size()))
    return std::nullopt;
  return FPositions[static_cast<std::size_t>(stateIndex)];
}

void TCodeExplorerTree::DropChildren(QTreeWidgetItem* item) {
  if (item->childCount() > 0)
    qDeleteAll(item->takeChildren());
}

// Deletes from the end, so the first count children, the ones just refilled, remain.
void TCodeExplorerTree::TrimChildren(QTreeWidgetItem* parent, int count) {
  while (parent->childCount() > count)
    delete parent->takeChild(parent->childCount() - 1);
}

// The child at index renamed, or a new one at the end; its state index is the next entry of the positions.
QTreeWidgetItem* TCodeExplorerTree::ReuseChild(QTreeWidgetItem* parent, int index, const QString& text,
                                               TCodeNodeImage image, TScanPos pos) {
  QTreeWidgetItem* item = nullptr;
  if (index < parent->childCount()) {
    item = parent->child(index);
    if (item->text(0) != text)
      item->setText(0, text);
  } else {
    item = new QTreeWidgetItem(parent, QStringList(text));
  }
  // The icon is redrawn only for a new node or one that changes kind.
  if (!item->data(0, ImageRole).isValid() || ImageOf(item) != image) {
    item->setIcon(0, NodeIcon(image));
    item->setData(0, ImageRole, static_cast<int>(image));
  }
  // Numbers follow the order nodes are filled in, which is why FPositions is emptied before each
  // full fill.
  item->setData(0, StateRole, static_cast<int>(FPositions.size()));
  FPositions.push_back(pos);
  return item;
}

void TCodeExplorerTree::Fill(TScanResults results) {
  // Position and line indices restart from zero; each node kept below gets a new one.
  FPositions.clear();
  FVariableLines.clear();
  const bool updates = updatesEnabled();
  // Painting stays off during the refill and returns to its earlier state after.
  setUpdatesEnabled(false);

  // results is taken by value and lives until Fill returns, so the pointers in groups and includes
  // stay valid.
  TClassGroups groups(results);
  std::vector<const TScanEntry*> includes;
  for (const TScanEntry& e : results.Includes)
    includes.push_back(&e);
  // Each fill returns how many children it used and the rest, left from the last outline, are
  // deleted. Only top-level functions and variables go under their roots; class members go under
  // their class nodes.
  TrimChildren(Root(cniInclude), FillEntries(Root(cniInclude), 0, includes, cniInclude));
  TrimChildren(Root(cniFunction), FillEntries(Root(cniFunction), 0, groups.Functions[0], cniFunction));
  TrimChildren(Root(cniVariable), FillVariableNodes(Root(cniVariable), 0, groups.Variables[0]));
  TrimChildren(Root(cniClass), FillClassNodes(Root(cniClass), 0, -1, groups));

  setUpdatesEnabled(updates);
}

void TCodeExplorerTree::ClearRoots() {
  for (int i = 0; i < topLevelItemCount(); ++i)
    DropChildren(topLevelItem(i));
  FPositions.clear();
  FVariableLines.clear();
}

// Includes and functions: leaves, so a reused node loses what it held as another kind.
int TCodeExplorerTree::FillEntries(QTreeWidgetItem* parent, int index, const std::vector<const TScanEntry*>& entries,
                                   TCodeNodeImage image) {
  // A reused node may have been a variable or class before, so its children and its LinesRole go.
  for (const TScanEntry* e : entries) {
    QTreeWidgetItem* item = ReuseChild(parent, index++, FromUtf8(e->Name), image, e->Pos);
    DropChildren(item);
    item->setData(0, LinesRole, QVariant());
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }
  return index;
}

// One node per name, at its first occurrence; its "Line N" nodes are made only while it is expanded, so that
// a large file's thousands of occurrences cost nothing until asked for.
int TCodeExplorerTree::FillVariableNodes(QTreeWidgetItem* parent, int index,
                                         const std::vector<const TScanEntry*>& entries) {
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    std::vector<TScanPos> lines;
    while (end < entries.size() && entries[end]->Name == entries[i]->Name)
      lines.push_back(entries[end++]->Pos);
    QTreeWidgetItem* item = ReuseChild(parent, index++, FromUtf8(entries[i]->Name), cniVariable, entries[i]->Pos);
    item->setData(0, LinesRole, static_cast<int>(FVariableLines.size()));
    FVariableLines.push_back(std::move(lines));
    // The indicator shows even with no children yet, so the node can be opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // A reused node that was left open is refilled at once; a closed one loses its stale lines.
    if (item->isExpanded())
      FillVariableLines(item);
    else
      DropChildren(item);
    i = end;
  }
  return index;
}

void TCodeExplorerTree::FillVariableLines(QTreeWidgetItem* item) {
  const int lists = item->data(0, LinesRole).toInt();
  // An index outside the lists fills nothing.
  if (lists < 0 || lists >= static_cast<int>(FVariableLines.size()))
    return;
  const QString caption = Lang("const_CodeExLine_WITH_SPACE", "Line ");
  int index = 0;
  for (const TScanPos pos : FVariableLines[static_cast<std::size_t>(lists)]) {
    // Each line node keeps its own occurrence's position, so going to it reaches that line.
    QTreeWidgetItem* line = ReuseChild(item, index++, caption + QString::number(pos.Line), cniVariable, pos);
    line->setData(0, LinesRole, QVariant());
    line->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    DropChildren(line);
  }
  TrimChildren(item, index);
}

// Lists the classes that enclosingId encloses (-1 for the top level), each with its members below
// it.
int TCodeExplorerTree::FillClassNodes(QTreeWidgetItem* parent, int index, int enclosingId, TClassGroups& groups) {
  for (const TScanEntry* e : groups.Classes[groups.Slot(enclosingId)]) {
    const std::size_t slot = groups.Slot(e->Id);
    // A class numbered outside the list, or one already listed, is skipped, so no class can appear
    // twice or recurse into itself.
    if (slot == 0 || groups.Listed[slot - 1])
      continue;
    groups.Listed[slot - 1] = true;
    QTreeWidgetItem* item = ReuseChild(parent, index++, FromUtf8(e->Name), cniClass, e->Pos);
    item->setData(0, LinesRole, QVariant());
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    FillClassMembers(item, e->Id, groups);
  }
  return index;
}

// Nested classes, then methods, then variables.
void TCodeExplorerTree::FillClassMembers(QTreeWidgetItem* node, int classId, TClassGroups& groups) {
  // The index runs on across the three groups, so each kind follows the one before under the same
  // node.
  int index = FillClassNodes(node, 0, classId, groups);
  index = FillEntries(node, index, groups.Functions[groups.Slot(classId)], cniFunction);
  index = FillVariableNodes(node, index, groups.Variables[groups.Slot(classId)]);
  TrimChildren(node, index);
}

namespace {

// Only the root's direct children are searched, so methods and nested classes are never found; the
// first node with exactly that text wins.
int FindTopLevel(const QTreeWidgetItem* root, const QString& name) {
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->text(0) == name)
      return TCodeExplorerTree::StateIndex(root->child(i));
  return -1;
}

} // namespace

int TCodeExplorerTree::FindFunctionNode(const QString& name) const { return FindTopLevel(Root(cniFunction), name); }

int TCodeExplorerTree::FindClassNode(const QString& name) const { return FindTopLevel(Root(cniClass), name); }

void TCodeExplorerTree::GoToItem(QTreeWidgetItem* item) {
  // Roots and nodes without a position do nothing, as does a missing callback.
  if (const std::optional<TScanPos> pos = Position(StateIndex(item)); pos && OnGoTo)
    OnGoTo(*pos);
}

void TCodeExplorerTree::keyPressEvent(QKeyEvent* event) {
  // Enter goes to the node's place instead of the tree's default handling; other keys pass to
  // QTreeWidget.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    GoToItem(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// An include's text as a path under the document's folder; backslashes read as slashes.
QString TCodeExplorerTree::IncludePath(const QTreeWidgetItem* item) const {
  // Example: "\lib\a.php" in folder "/site" becomes "/site/lib/a.php"; the leading slash is cut so
  // the path stays under the folder. With no folder the result is empty.
  QString name = item->text(0);
  name.replace('\\', '/');
  if (name.startsWith('/'))
    name.remove(0, 1);
  const QString folder = DocumentFolder ? DocumentFolder() : QString();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

void TCodeExplorerTree::TBCodeExplorerPopupMenuPopup() {
  const QTreeWidgetItem* item = currentItem();
  const QString path = item && ImageOf(item) == cniInclude ? IncludePath(item) : QString();
  // Only an include whose path names an existing file shows "Open File" and its separator.
  const bool show = !path.isEmpty() && QFileInfo(path).isFile();
  FOpenThisFile->setVisible(show);
  FOpenThisFileSeparator->setVisible(show);
  if (show) {
    // show is true only with a non-empty path, which needs a non-null item.
    FOpenThisFile->setText(Lang("const_OpenFile", "Open File") + " \"" + item->text(0) + "\"");
    FOpenThisFile->setToolTip(path);
  }
}

// A right click selects the node under the mouse before the menu opens.
void TCodeExplorerTree::contextMenuEvent(QContextMenuEvent* event) {
  // A menu opened from the keyboard uses the current node; nothing under the pointer means no
  // menu.
  QTreeWidgetItem* item = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
  if (!item)
    return;
  setCurrentItem(item);
  TBCodeExplorerPopupMenuPopup();
  FPopupMenu->popup(event->globalPos());
}

QMimeData* TCodeExplorerTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  auto* data = new QMimeData;
  // Only a single dragged node can carry an insertion; otherwise the data stays empty.
  if (items.size() == 1)
    if (const auto insertion = CodeExplorerInsertion(StateIndex(items[0]), ImageOf(items[0]), items[0]->text(0)))
      SetCodeExplorerInsertion(*data, *insertion);
  return data;
}
