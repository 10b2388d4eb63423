// The code explorer's tree: filling with reuse, going to a node, and its menu.
#include "shell/explorers/CodeExplorerTree.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <span>

#include "platform/core/LangStrings.h"
#include "shell/explorers/CodeExplorerDrop.h"

namespace {

constexpr int StateRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int LazyRole = Qt::UserRole + 2; // a node's entry in the list of children made when expanded

QString Lang(const char* identifier, const char* text) {
  return QString::fromStdString(GetLangString(identifier, text));
}

QIcon PaintNodeIcon(TCodeNodeImage image) {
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

} // namespace

// A node of the outline. Its place, kind and lazy children are plain members that data() answers for, and
// its icon is the tree's shared one: a large file has tens of thousands of top-level nodes, and each role
// stored the usual way would cost a variant and a list entry per node.
class TCodeExplorerTree::TCodeNode : public QTreeWidgetItem {
public:
  static constexpr int NodeType = QTreeWidgetItem::UserType + 1;
  TCodeNode(QTreeWidgetItem* parent, const QString& text) : QTreeWidgetItem(parent, QStringList(text), NodeType) {}

  QVariant data(int column, int role) const override {
    if (column == 0) {
      switch (role) {
      case StateRole:
        return State;
      case ImageRole:
        return static_cast<int>(Image);
      case LazyRole:
        return Lazy >= 0 ? QVariant(Lazy) : QVariant();
      case Qt::DecorationRole:
        if (const auto* tree = static_cast<const TCodeExplorerTree*>(treeWidget()))
          return tree->FIcons[Image];
        return QVariant();
      default:
        break;
      }
    }
    return QTreeWidgetItem::data(column, role);
  }

  void SetImage(TCodeNodeImage image) {
    if (Image != image) {
      Image = image;
      emitDataChanged();
    }
  }

  int State = -1;
  int Lazy = -1; // the node's entry in the list of children made when expanded; -1 for none
  TCodeNodeImage Image = cniInclude;
};

namespace {

// The entries reordered in place by owning class (its number + 1; 0 for the top level), each group keeping its
// sorted order; starts[slot] .. starts[slot + 1] is a slot's group. In place, because the lists came from the
// worker's allocator: a copy made here would leave their memory free but unreturned in the worker's arena.
void GroupBySlot(std::vector<TScanEntry>& entries, std::vector<std::uint32_t>& starts, std::size_t slotCount) {
  const auto slotOf = [slotCount](const TScanEntry& e) {
    return e.OwnerId >= 0 && static_cast<std::size_t>(e.OwnerId) + 1 < slotCount
               ? static_cast<std::size_t>(e.OwnerId) + 1
               : std::size_t{0};
  };
  starts.assign(slotCount + 1, 0);
  for (const TScanEntry& e : entries)
    ++starts[slotOf(e) + 1];
  for (std::size_t i = 1; i <= slotCount; ++i)
    starts[i] += starts[i - 1];
  std::vector<std::uint32_t> target(entries.size());
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
      target[i] = next[slotOf(entries[i])]++;
  }
  // Each swap puts one entry at its place for good.
  for (std::uint32_t i = 0; i < entries.size(); ++i)
    while (target[i] != i) {
      const std::uint32_t j = target[i];
      std::swap(entries[i], entries[j]);
      std::swap(target[i], target[j]);
    }
}

} // namespace

// The outline grouped by owning class (its number + 1; 0 for the top level), in sorted order, so that each
// class finds its members without a search. The groups are ranges of the outline's own lists, which are
// reordered by class for that.
struct TCodeExplorerTree::TClassGroups {
  explicit TClassGroups(TScanResults& results)
      : FunctionList(results.Functions), VariableList(results.Variables), ClassList(results.Classes),
        Includes(results.Includes) {
    const std::size_t slotCount = results.Classes.size() + 1;
    GroupBySlot(results.Functions, FunctionStarts, slotCount);
    GroupBySlot(results.Variables, VariableStarts, slotCount);
    GroupBySlot(results.Classes, ClassStarts, slotCount);
  }
  std::size_t Slot(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) + 2 < ClassStarts.size() ? static_cast<std::size_t>(id) + 1 : 0;
  }
  bool HasMembers(int id) const {
    const std::size_t slot = Slot(id);
    return slot > 0 && (!Functions(slot).empty() || !Variables(slot).empty() || !Classes(slot).empty());
  }
  std::span<const TScanEntry> Functions(std::size_t slot) const { return Group(FunctionList, FunctionStarts, slot); }
  std::span<const TScanEntry> Variables(std::size_t slot) const { return Group(VariableList, VariableStarts, slot); }
  // By enclosing class.
  std::span<const TScanEntry> Classes(std::size_t slot) const { return Group(ClassList, ClassStarts, slot); }

  const std::vector<TScanEntry>& FunctionList;
  const std::vector<TScanEntry>& VariableList;
  const std::vector<TScanEntry>& ClassList;
  std::span<const TScanEntry> Includes;
  std::vector<std::uint32_t> FunctionStarts, VariableStarts, ClassStarts;

private:
  static std::span<const TScanEntry> Group(const std::vector<TScanEntry>& list,
                                           const std::vector<std::uint32_t>& starts, std::size_t slot) {
    return std::span<const TScanEntry>(list).subspan(starts[slot], starts[slot + 1] - starts[slot]);
  }
};

TCodeExplorerTree::TCodeExplorerTree(QWidget* parent) : QTreeWidget(parent) {
  for (int i = 0; i < 4; ++i)
    FIcons[i] = PaintNodeIcon(static_cast<TCodeNodeImage>(i));
  setObjectName("TreeView");
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setUniformRowHeights(true);
  const std::pair<const char*, const char*> roots[] = {{"const_CodeExIncludes", "Includes"},
                                                       {"const_CodeExFunctions", "Functions"},
                                                       {"const_CodeExVariables", "Variables"},
                                                       {"const_CodeExClasses", "Classes"}};
  for (int i = 0; i < 4; ++i) {
    auto* root = new QTreeWidgetItem(this, QStringList(Lang(roots[i].first, roots[i].second)));
    root->setIcon(0, FIcons[i]);
    root->setData(0, StateRole, -1);
    root->setData(0, ImageRole, i);
  }
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { GoToItem(item); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillLazy(item); });

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName("TBCodeExplorerPopupMenu");
  FPopupMenu->setToolTipsVisible(true);
  FOpenThisFile = FPopupMenu->addAction(QString());
  FOpenThisFile->setObjectName("TBItemOpenThisFile");
  connect(FOpenThisFile, &QAction::triggered, this, [this] {
    if (OnOpenFile)
      OnOpenFile(FOpenThisFile->toolTip());
  });
  FOpenThisFileSeparator = FPopupMenu->addSeparator();
  const auto subtree = [this](bool expand) {
    if (QTreeWidgetItem* item = currentItem()) {
      if (expand)
        MakeAllChildren(item);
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
  FPopupMenu->addAction(Lang("const_CodeExExpandAll", "Expand All"), this,
                        [this] {
                          for (int i = 0; i < topLevelItemCount(); ++i)
                            MakeAllChildren(topLevelItem(i));
                          expandAll();
                        })
      ->setObjectName("TBItemFullExpand");
  FPopupMenu->addAction(Lang("const_CodeExCollapseAll", "Collapse All"), this, [this] { collapseAll(); })
      ->setObjectName("TBItemFullCollapse");
}

int TCodeExplorerTree::StateIndex(const QTreeWidgetItem* item) {
  return item ? item->data(0, StateRole).toInt() : -1;
}

TCodeNodeImage TCodeExplorerTree::ImageOf(const QTreeWidgetItem* item) {
  return static_cast<TCodeNodeImage>(item->data(0, ImageRole).toInt());
}

std::optional<TScanPos> TCodeExplorerTree::Position(int stateIndex) const {
  if (stateIndex < 0 || stateIndex >= static_cast<int>(FPositions.size()))
    return std::nullopt;
  return FPositions[static_cast<std::size_t>(stateIndex)];
}

void TCodeExplorerTree::DropChildren(QTreeWidgetItem* item) {
  if (item->childCount() > 0)
    qDeleteAll(item->takeChildren());
}

void TCodeExplorerTree::TrimChildren(QTreeWidgetItem* parent, int count) {
  while (parent->childCount() > count)
    delete parent->takeChild(parent->childCount() - 1);
}

// The child at index renamed, or a new one at the end; its state index is the next entry of the positions.
QTreeWidgetItem* TCodeExplorerTree::ReuseChild(QTreeWidgetItem* parent, int index, const QString& text,
                                               TCodeNodeImage image, TScanPos pos) {
  TCodeNode* node = nullptr;
  if (index < parent->childCount()) {
    node = static_cast<TCodeNode*>(parent->child(index)); // every node under a root is one
    if (node->text(0) != text)
      node->setText(0, text);
  } else {
    node = new TCodeNode(parent, text);
  }
  node->SetImage(image);
  node->State = static_cast<int>(FPositions.size());
  FPositions.push_back(pos);
  return node;
}

TCodeExplorerTree::~TCodeExplorerTree() = default;

void TCodeExplorerTree::Fill(TScanResults results) {
  FPositions.clear();
  FLazy.clear();
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  FGroups.reset();
  FOutline = std::move(results);
  FGroups = std::make_unique<TClassGroups>(FOutline);
  // Each name is made a QString once; the nodes that show it share its text.
  FNames.clear();
  FNames.reserve(FOutline.Names.size());
  for (const std::string& name : FOutline.Names)
    FNames.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));

  FRefreshing = true;
  TrimChildren(Root(cniInclude), FillEntries(Root(cniInclude), 0, FGroups->Includes, cniInclude));
  TrimChildren(Root(cniFunction), FillEntries(Root(cniFunction), 0, FGroups->Functions(0), cniFunction));
  TrimChildren(Root(cniVariable), FillVariableNodes(Root(cniVariable), 0, 0));
  TrimChildren(Root(cniClass), FillClassNodes(Root(cniClass), 0, -1));
  FRefreshing = false;

  setUpdatesEnabled(updates);
}

void TCodeExplorerTree::ClearRoots() {
  for (int i = 0; i < topLevelItemCount(); ++i)
    DropChildren(topLevelItem(i));
  FPositions.clear();
  FLazy.clear();
  FGroups.reset();
  FOutline = {};
  FNames = {};
}

// A node whose children are made when it is first expanded: they are kept up to date while it stays
// expanded, and dropped on the next refresh once it is collapsed. Between refreshes they stay, so that a
// branch made for Expand All is not undone while Qt expands it.
void TCodeExplorerTree::SetLazy(QTreeWidgetItem* item, std::optional<TLazyChildren> children) {
  auto* node = static_cast<TCodeNode*>(item);
  if (!children) {
    node->Lazy = -1;
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    DropChildren(item);
    return;
  }
  node->Lazy = static_cast<int>(FLazy.size());
  FLazy.push_back(*children);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (item->isExpanded())
    FillLazy(item);
  else if (FRefreshing)
    DropChildren(item);
}

void TCodeExplorerTree::FillLazy(QTreeWidgetItem* item) {
  const QVariant lazy = item->data(0, LazyRole);
  if (!lazy.isValid() || !FGroups || lazy.toInt() < 0 || lazy.toInt() >= static_cast<int>(FLazy.size()))
    return;
  const TLazyChildren children = FLazy[static_cast<std::size_t>(lazy.toInt())];
  if (children.ClassId >= 0)
    FillClassMembers(item, children.ClassId);
  else
    FillVariableLines(item, children);
}

// The node and every node under it get their children, so that expanding them all shows the whole branch.
void TCodeExplorerTree::MakeAllChildren(QTreeWidgetItem* item) {
  FillLazy(item);
  for (int i = 0; i < item->childCount(); ++i)
    MakeAllChildren(item->child(i));
}

// Includes and functions: leaves, so a reused node loses what it held as another kind.
int TCodeExplorerTree::FillEntries(QTreeWidgetItem* parent, int index, std::span<const TScanEntry> entries,
                                   TCodeNodeImage image) {
  for (const TScanEntry& e : entries)
    SetLazy(ReuseChild(parent, index++, FNames[e.Name], image, e.Pos), std::nullopt);
  return index;
}

// One node per name, at its first occurrence, with a "Line N" node for each occurrence.
int TCodeExplorerTree::FillVariableNodes(QTreeWidgetItem* parent, int index, std::size_t slot) {
  const std::span<const TScanEntry> entries = FGroups->Variables(slot);
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    while (end < entries.size() && entries[end].Name == entries[i].Name)
      ++end;
    QTreeWidgetItem* item = ReuseChild(parent, index++, FNames[entries[i].Name], cniVariable, entries[i].Pos);
    SetLazy(item, TLazyChildren{-1, static_cast<int>(slot), static_cast<int>(i), static_cast<int>(end)});
    i = end;
  }
  return index;
}

void TCodeExplorerTree::FillVariableLines(QTreeWidgetItem* item, const TLazyChildren& lines) {
  const std::span<const TScanEntry> entries = FGroups->Variables(static_cast<std::size_t>(lines.Slot));
  const QString caption = Lang("const_CodeExLine_WITH_SPACE", "Line ");
  int index = 0;
  for (int i = lines.First; i < lines.End && i < static_cast<int>(entries.size()); ++i) {
    const TScanPos pos = entries[static_cast<std::size_t>(i)].Pos;
    SetLazy(ReuseChild(item, index++, caption + QString::number(pos.Line), cniVariable, pos), std::nullopt);
  }
  TrimChildren(item, index);
}

// A class's members are made when it is expanded: a large file's thousands of classes cost one node each
// until then.
int TCodeExplorerTree::FillClassNodes(QTreeWidgetItem* parent, int index, int enclosingId) {
  for (const TScanEntry& e : FGroups->Classes(FGroups->Slot(enclosingId))) {
    // A class is declared after the one that encloses it; a damaged outline that says otherwise could make
    // a class its own member.
    if (e.Id <= enclosingId || FGroups->Slot(e.Id) == 0)
      continue;
    QTreeWidgetItem* item = ReuseChild(parent, index++, FNames[e.Name], cniClass, e.Pos);
    if (FGroups->HasMembers(e.Id))
      SetLazy(item, TLazyChildren{e.Id, 0, 0, 0});
    else
      SetLazy(item, std::nullopt);
  }
  return index;
}

// Nested classes, then methods, then variables.
void TCodeExplorerTree::FillClassMembers(QTreeWidgetItem* node, int classId) {
  const std::size_t slot = FGroups->Slot(classId);
  int index = FillClassNodes(node, 0, classId);
  index = FillEntries(node, index, FGroups->Functions(slot), cniFunction);
  index = FillVariableNodes(node, index, slot);
  TrimChildren(node, index);
}

namespace {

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
  if (const std::optional<TScanPos> pos = Position(StateIndex(item)); pos && OnGoTo)
    OnGoTo(*pos);
}

void TCodeExplorerTree::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    GoToItem(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// An include's text as a path under the document's folder; backslashes read as slashes.
QString TCodeExplorerTree::IncludePath(const QTreeWidgetItem* item) const {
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
  const bool show = !path.isEmpty() && QFileInfo(path).isFile();
  FOpenThisFile->setVisible(show);
  FOpenThisFileSeparator->setVisible(show);
  if (show) {
    FOpenThisFile->setText(Lang("const_OpenFile", "Open File") + " \"" + item->text(0) + "\"");
    FOpenThisFile->setToolTip(path);
  }
}

// A right click selects the node under the mouse before the menu opens.
void TCodeExplorerTree::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
  if (!item)
    return;
  setCurrentItem(item);
  TBCodeExplorerPopupMenuPopup();
  FPopupMenu->popup(event->globalPos());
}

QMimeData* TCodeExplorerTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  auto* data = new QMimeData;
  if (items.size() == 1)
    if (const auto insertion = CodeExplorerInsertion(StateIndex(items[0]), ImageOf(items[0]), items[0]->text(0)))
      SetCodeExplorerInsertion(*data, *insertion);
  return data;
}
