// The file explorer tree.
#include "shell/explorers/ShellTree.h"

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"
#include "shell/explorers/ItemProp.h"
#include "shell/explorers/ItemPropCommands.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Looks up the translated text for the identifier, with Text as the default.
QString LangText(std::string_view identifier, std::string_view text) {
  return QString::fromStdString(GetLangString(identifier, text));
}

// A small arrow in the lower left corner, as file managers mark links.
QIcon WithLinkOverlay(const QIcon& icon) {
  // Rebuilt at 16, 22 and 32 pixels in the Normal and Selected modes; a size the icon cannot give
  // is skipped.
  QIcon result;
  for (const int size : {16, 22, 32}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
      QPixmap pixmap = icon.pixmap(QSize(size, size), mode);
      if (pixmap.isNull())
        continue;
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      // The badge is half the icon and at least 7 pixels: 16 gives 8, 22 gives 11, 32 gives 16.
      const int side = std::max(7, size / 2);
      const QRect box(0, size - side, side, side);
      painter.fillRect(box, Qt::white);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      // The shaft runs from the lower left to the upper right; two strokes a third of the side
      // long form the head at its tip.
      const QPoint from(box.left() + 2, box.bottom() - 1), to(box.right() - 1, box.top() + 2);
      painter.drawLine(from, to);
      painter.drawLine(to, to + QPoint(-side / 3, 0));
      painter.drawLine(to, to + QPoint(0, side / 3));
      painter.end();
      result.addPixmap(pixmap, mode);
    }
  }
  return result;
}

QString RenameErrorText(TRenameResult result, const QString& name, const QString& reason) {
  QString why;
  switch (result) {
  case TRenameResult::InvalidName:
    why = LangText("const_RenameInvalidName", "A name cannot be empty, \".\" or \"..\", nor contain \"/\".");
    break;
  case TRenameResult::AlreadyExists:
    why = LangText("const_RenameExists", "A file or folder with the name you specified already exists.");
    break;
  default: why = reason; break;
  }
  QString text = LangText("const_RenameFailed", "Cannot rename %s: %s");
  // Each "%s" is filled in turn, and the search resumes after the inserted text. A name like
  // "a%sb" therefore keeps its own "%s" instead of receiving the reason. A translation with fewer
  // markers simply leaves the extra parts out.
  qsizetype from = 0;
  for (const QString& part : {name, why}) {
    const qsizetype at = text.indexOf("%s", from);
    if (at < 0)
      break;
    text.replace(at, 2, part);
    from = at + part.size();
  }
  return text;
}

} // namespace

// Label editing ends in a rename on disk; the label changes only when that succeeded.
class TShellNodeEditor : public QStyledItemDelegate {
public:
  // Parented to the tree, so Qt deletes the delegate with it.
  explicit TShellNodeEditor(TShellTree* tree) : QStyledItemDelegate(tree), Tree(tree) {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // The model is bypassed: EditNode renames on disk and sets the label only on success, so a
    // failed rename leaves the old label.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      Tree->EditNode(index, line->text());
  }

private:
  TShellTree* Tree;
};

// Listing and refreshing run with the view's painting held and the busy cursor shown; batches nest.
class TShellTree::TBatch {
public:
  explicit TBatch(TShellTree* tree) : Tree(tree) {
    // FBatchDepth counts open batches; only the outermost one holds painting and sets the cursor,
    // so nested RefreshNode and ListNode calls stay cheap.
    if (Tree->FBatchDepth++ == 0) {
      Tree->setUpdatesEnabled(false);
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
  }
  ~TBatch() {
    // Undone in reverse order once the last batch closes.
    if (--Tree->FBatchDepth == 0) {
      QApplication::restoreOverrideCursor();
      Tree->setUpdatesEnabled(true);
    }
  }
  TBatch(const TBatch&) = delete;
  TBatch& operator=(const TBatch&) = delete;

private:
  TShellTree* Tree;
};

TShellNode::TShellNode(const TShellItem& item) : FItem(item) {
  setText(0, GetDisplayName());
}

TShellTree* TShellNode::Tree() const {
  // Null for a node not in any tree.
  return static_cast<TShellTree*>(treeWidget());
}

void TShellNode::UpdateImages() {
  if (TShellTree* tree = Tree())
    tree->SetNodeImages(this);
}

bool TShellNode::SetShellName(const QString& name) {
  TShellNode* parentNode = ParentNode();
  TShellTree* tree = Tree();
  // An unchanged text, a top-level node and a place under the Computer (whose parent has no path)
  // are all refused.
  if (name == text(0) || !parentNode || parentNode->Path().isEmpty() || !tree)
    return false;
  QString reason;
  const TRenameResult result = RenameShellItem(parentNode->Path(), FItem.Name, name, &reason);
  if (result != TRenameResult::Renamed) {
    // FShowMessages is false during refreshes driven by watches or device changes.
    if (tree->FShowMessages)
      ShowMessageBox(tree->window(), RenameErrorText(result, FItem.Name, reason),
                     LangText("const_RenameFailedCaption", "Error Renaming File or Folder"), MB_OK | MB_ICONERROR);
    return false;
  }
  TShellItem renamed;
  // Read again from disk so attributes and times match the renamed item. If that fails, the old
  // item is kept with the new name and path.
  if (!ReadShellItem(JoinPath(parentNode->Path(), name), renamed)) {
    renamed = FItem;
    renamed.Name = name;
    renamed.Path = JoinPath(parentNode->Path(), name);
  }
  // The watch follows the path, so it starts again under the new one.
  const QString oldPath = FItem.Path;
  tree->StopMonitor(this);
  // Update also rewrites the paths of every node below.
  Update(renamed);
  // The new name can change the node's place among its siblings.
  tree->SortChildren(parentNode, false);
  if (tree->OnRenamed)
    tree->OnRenamed(oldPath, renamed.Path);
  return true;
}

bool TShellNode::operator<(const QTreeWidgetItem& other) const {
  const TShellTree* tree = Tree();
  const auto& node = static_cast<const TShellNode&>(other);
  // Used by sortChildren; it compares by the tree's sort type and order.
  return CompareShellItems(FItem, node.FItem, tree ? tree->FFileSortType : so_Name,
                           tree ? tree->FFileSortOrder : so_Descending) < 0;
}

void TShellNode::Update(const TShellItem& item) {
  // Only a moved node recurses. Renaming "/a/x" to "/a/y" turns child "/a/x/f" into "/a/y/f", and
  // so on down.
  const bool moved = item.Path != FItem.Path;
  FItem = item;
  // Setting text announces a change in the model, so it is set only when it differs.
  if (text(0) != GetDisplayName())
    setText(0, GetDisplayName());
  if (!moved)
    return;
  for (int i = 0; i < childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(this->child(i));
    TShellItem childItem = child->FItem;
    childItem.Path = JoinPath(FItem.Path, childItem.Name);
    child->Update(childItem);
  }
}

void TShellNode::SetHasChildren(bool hasChildren) {
  const auto policy = hasChildren ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator;
  if (childIndicatorPolicy() != policy)
    setChildIndicatorPolicy(policy);
}

TShellTree::TShellTree(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setUniformRowHeights(true); // keeps folders of many thousand items fast to lay out
  // Editing starts on the edit key or a click on the selected row, not on a double-click.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setItemDelegate(new TShellNodeEditor(this));
  resize(170, 270);
  // Expanding lists the node; collapsing ends the watches below it but keeps the node's own.
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { CanExpand(static_cast<TShellNode*>(item)); });
  connect(this, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { StopMonitorsBelow(static_cast<TShellNode*>(item)); });
  FMountNotifier.OnVolumesChanged = [this](const QStringList& changedRoots) { HandleDeviceChange(changedRoots); };
  // itemChanged fires for every data change, text and icons included. Comparing with FChecked
  // passes only real check changes and records the new state.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    auto* node = static_cast<TShellNode*>(item);
    const bool state = item->checkState(0) == Qt::Checked;
    if (!FCheckBoxes || state == node->FChecked)
      return;
    node->FChecked = state;
    if (OnCheckBoxChanged)
      OnCheckBoxChanged(node, state);
  });
}

TShellTree::~TShellTree() = default;

void TShellTree::SetRootUsePIDL(bool value) {
  if (value == FRootUsePIDL)
    return;
  FRootUsePIDL = value;
  // Before the root exists the value is only stored; EnsureRoot builds with it later.
  if (FRootCreated)
    RebuildRoot(false);
}

void TShellTree::SetRootPIDL(TPidls value) {
  if (value == FRootPIDL)
    return;
  FRootPIDL = value;
  if (FRootCreated && FRootUsePIDL)
    RebuildRoot(false);
}

void TShellTree::SetRootDir(const QString& value) {
  // A missing folder becomes its nearest existing ancestor. A value with none, or a relative one,
  // is ignored.
  const QString normalized = NearestExistingFolder(value);
  if (normalized.isEmpty() || normalized == FRootDir)
    return;
  FRootDir = normalized;
  // The rebuild keeps the selected path.
  if (FRootCreated && !FRootUsePIDL)
    RebuildRoot(true);
}

void TShellTree::SetUserRootPath(const QString& path) {
  const QString clean = CleanAbsolutePath(path);
  if (clean == FUserRootPath)
    return;
  FUserRootPath = clean;
  if (FRootCreated && FRootUsePIDL && FRootPIDL == PIDL_USERDEFINED)
    RebuildRoot(false);
}

void TShellTree::SetOptions(TVisOptions value) {
  if (value == FOptions)
    return;
  FOptions = value;
  // The watches then report the kinds of names that are now listed.
  if (FFolderNotifier)
    FFolderNotifier->SetFilter(MonitorFilter());
  RefreshTree();
}

void TShellTree::SetFileMask(const QString& value) {
  // Applied even when unchanged. Masks affect only files, so the tree is refreshed only when files
  // are listed.
  FMasks.SetFileMask(value);
  if (FOptions & TF_NONFOLDERS)
    RefreshTree();
}

void TShellTree::SetFileMaskUse(bool value) {
  if (value == FFileMaskUse)
    return;
  FFileMaskUse = value;
  if (FOptions & TF_NONFOLDERS)
    RefreshTree();
}

void TShellTree::SetFileSortType(TFileSortType value) {
  if (value == FFileSortType)
    return;
  FFileSortType = value;
  if (FRoot)
    SortChildren(FRoot, true);
}

void TShellTree::SetFileSortOrder(TFileSortOrder value) {
  if (value == FFileSortOrder)
    return;
  FFileSortOrder = value;
  if (FRoot)
    SortChildren(FRoot, true);
}

QString TShellTree::Path() const {
  const TShellNode* node = Selected();
  // The Computer gives an empty path.
  return node ? node->Path() : QString();
}

void TShellTree::SetPath(const QString& value) {
  if (value == Path())
    return;
  // The root is built first, so the path can be found before the tree is ever shown.
  EnsureRoot();
  SelectPath(value);
}

void TShellTree::SetUpdAutoThread(bool value) {
  if (value == FUpdAutoThread)
    return;
  FUpdAutoThread = value;
  // Off drops every watch. On starts none at once; watches begin as nodes are listed again.
  if (!value)
    ForEachNode([this](TShellNode* node) { StopMonitor(node); });
}

void TShellTree::SetShowIcons(bool value) {
  if (value == FShowIcons)
    return;
  FShowIcons = value;
  ForEachNode([](TShellNode* node) { node->UpdateImages(); });
}

void TShellTree::SetShowLinkOverlay(bool value) {
  if (value == FShowLinkOverlay)
    return;
  FShowLinkOverlay = value;
  ForEachNode([](TShellNode* node) { node->UpdateImages(); });
}

void TShellTree::SetCheckBoxes(bool value) {
  if (value == FCheckBoxes)
    return;
  FCheckBoxes = value;
  ForEachNode([this](TShellNode* node) { ApplyFlags(node); });
}

QMenu* TShellTree::PopupMenu() const {
  return FPopupMenu;
}

void TShellTree::SetPopupMenu(QMenu* menu) {
  FPopupMenu = menu;
}

TShellNode* TShellTree::RootNode() {
  // Built on first use.
  EnsureRoot();
  return FRoot;
}

void TShellTree::RefreshNode(TShellNode* node, bool deep) {
  if (!node)
    return;
  TBatch batch(this);
  // The node itself is always listed again.
  ListNode(node);
  if (!deep)
    return;
  for (int i = 0; i < node->childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(node->child(i));
    // Expanded children with children are refreshed in place. The others are only marked unfilled,
    // so CanExpand lists them on their next expand.
    if (child->childCount() > 0 && child->isExpanded())
      RefreshNode(child, true);
    else
      child->FFilled = false;
  }
}

void TShellTree::RefreshTree() {
  if (!FRoot)
    return;
  TBatch batch(this);
  RefreshNode(FRoot, true);
}

void TShellTree::SortChildren(TShellNode* node, bool recursive) {
  if (!node)
    return;
  // The Computer's places keep their own order: home, the root folder, the volumes.
  if (!node->Path().isEmpty())
    node->sortChildren(0, Qt::AscendingOrder);
  if (recursive)
    for (int i = 0; i < node->childCount(); ++i)
      SortChildren(static_cast<TShellNode*>(node->child(i)), true);
}

// For "/home/u/docs" below the Computer with places "/home/u" and "/", both hold the path. The
// longer "/home/u" wins, and the walk continues with ["docs"].
TShellNode* TShellTree::FindNodeByPath(const QString& path, bool expand, bool fromRoot, bool exact) {
  EnsureRoot();
  TShellNode* start = fromRoot ? FRoot : Selected();
  if (!start)
    return nullptr;
  // The Computer has an empty path and never matches here.
  if (!start->Path().isEmpty() && start->Path() == path)
    return start;
  TShellNode* current = start;
  bool walked = false;
  if (current->Path().isEmpty()) {
    // Below the Computer the place that holds the path most closely leads on: home before the root folder.
    if (expand && !current->isExpanded())
      current->setExpanded(true);
    TShellNode* best = nullptr;
    for (int i = 0; i < current->childCount(); ++i) {
      auto* child = static_cast<TShellNode*>(current->child(i));
      if (IsPathBelow(path, child->Path()) && (!best || child->Path().size() > best->Path().size()))
        best = child;
    }
    if (best) {
      // Without expand, a collapsed place cannot lead further unless it is the target itself.
      if (!expand && !best->isExpanded() && best->Path() != path)
        return nullptr;
      current = best;
    }
  }
  if (!current->Path().isEmpty() && IsPathBelow(path, current->Path())) {
    // For a current path of "/" and a target of "/etc", this gives "etc"; empty parts from "/" are
    // skipped.
    const QStringList rest = path.mid(current->Path().size()).split('/', Qt::SkipEmptyParts);
    walked = true;
    for (int i = 0; i < rest.size(); ++i) {
      if (expand && !current->isExpanded())
        current->setExpanded(true);
      TShellNode* child = ChildNamed(current, rest[i]);
      if (!child) {
        walked = false;
        break;
      }
      current = child;
      // Without expand, every node on the way except the last must already be expanded.
      if (!expand && !child->isExpanded() && i + 1 < rest.size())
        return nullptr;
    }
  }
  // walked holds only when every name was found. Otherwise an exact search fails, and a loose one
  // returns the deepest node reached, which can be the start itself.
  if (walked)
    return current;
  return exact ? nullptr : current;
}

bool TShellTree::SelectNodeByPath(const QString& path, bool fromRoot) {
  // Expands along the way and accepts only an exact match.
  TShellNode* node = FindNodeByPath(CleanAbsolutePath(path), true, fromRoot, true);
  if (!node)
    return false;
  setCurrentItem(node);
  scrollToItem(node);
  return true;
}

bool TShellTree::CanPopupMenu(TShellNode* node) {
  bool allow = true;
  // The handler may veto the menu by clearing Allow.
  if (OnPopupMenu)
    OnPopupMenu(node, allow);
  return allow;
}

void TShellTree::StartMonitor(TShellNode* node) {
  if (!FUpdAutoThread || node->FMonitorStarted)
    return;
  // Marked even when there is nothing to watch or the watch fails, so the node is not asked again until its
  // watch is stopped.
  node->FMonitorStarted = true;
  // The Computer and files are marked but never watched.
  if (node->Path().trimmed().isEmpty() || !node->FItem.IsFolder())
    return;
  // Created on the first watch with the current filter.
  if (!FFolderNotifier) {
    FFolderNotifier = std::make_unique<TFolderChangeNotifier>();
    FFolderNotifier->SetFilter(MonitorFilter());
  }
  // The watch belongs to the node and ends with it, so the call never outlives the node.
  node->FMonitor = FFolderNotifier->Watch(node->Path(), [this, node] { RefreshFromMonitor(node); });
}

void TShellTree::StopMonitor(TShellNode* node) {
  // Clearing the mark lets a later listing watch the node again; resetting FMonitor ends the
  // watch.
  node->FMonitorStarted = false;
  node->FMonitor.reset();
}

void TShellTree::StopMonitorsBelow(TShellNode* node) {
  for (int i = 0; i < node->childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(node->child(i));
    StopMonitor(child);
    // Only expanded children are searched deeper.
    if (child->isExpanded())
      StopMonitorsBelow(child);
  }
}

void TShellTree::HandleDeviceChange(const QStringList& changedRoots) {
  // A hidden tree skips the change; showEvent refreshes it once it is shown.
  if (!FRoot || !isVisible())
    return;
  QScopedValueRollback<bool> quiet(FShowMessages, false);
  // A Computer root is listed again only if it has been listed before. A folder root is listed
  // again only when its own path was among the changed roots.
  if (FRoot->Path().isEmpty()) {
    if (FRoot->childCount() > 0)
      RefreshNode(FRoot, false);
  } else if (changedRoots.contains(FRoot->Path())) {
    RefreshNode(FRoot, false);
  }
}

void TShellTree::showEvent(QShowEvent* event) {
  QTreeWidget::showEvent(event);
  // Shown again, the tree catches up with what changed on disk while it was hidden.
  if (FRootCreated)
    RefreshTree();
  else
    EnsureRoot();
}

void TShellTree::contextMenuEvent(QContextMenuEvent* event) {
  TShellNode* node = nullptr;
  QPoint point;
  if (event->reason() == QContextMenuEvent::Mouse) {
    node = static_cast<TShellNode*>(itemAt(event->pos()));
    point = event->globalPos();
  } else {
    node = Selected();
    if (node) {
      const QRect rect = visualItemRect(node);
      // The keyboard menu opens a quarter of the way into the selected row.
      point = viewport()->mapToGlobal(rect.topLeft() + QPoint(rect.width() / 4, rect.height() / 4));
    }
  }
  event->accept();
  if (!node || !CanPopupMenu(node))
    return;
  // In this mode only the assigned menu is shown, with no item commands.
  if (FPopupMenuMode == pmm_PopupMenu) {
    if (FPopupMenu)
      FPopupMenu->popup(point);
    return;
  }
  // The Computer gets no item menu.
  if (node->Path().isEmpty())
    return;
  // The menu runs its own event loop; the node is found again by its route afterwards.
  const QStringList route = RouteOf(node);
  const TItemMenuResult result = ShowItemContextMenu({node->Path()}, point, window());
  if (result.RenameAsked) {
    if (TShellNode* again = NodeAtRoute(route)) {
      // The label edit starts only if the node survived the menu.
      setCurrentItem(again);
      editItem(again, 0);
    }
  } else if (result.Done && result.Command == ItemMenuMoveToTrash) {
    // After trashing, the parent (the route without its last name) is listed again so the item
    // disappears.
    if (TShellNode* parentNode = NodeAtRoute(route.mid(0, route.size() - 1)))
      RefreshNode(parentNode, false);
  }
}

void TShellTree::wheelEvent(QWheelEvent* event) {
  // Scrolls by pages, not lines. 120 is one standard notch: two deltas of 60 move one page up.
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    QTreeWidget::wheelEvent(event);
    return;
  }
  // Fine-grained wheels send parts of a notch; a page goes by only once a whole notch has gathered.
  FWheelRest += delta;
  for (; FWheelRest >= 120; FWheelRest -= 120)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  for (; FWheelRest <= -120; FWheelRest += 120)
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  event->accept();
}

void TShellTree::EnsureRoot() {
  if (!FRootCreated)
    RebuildRoot(false);
}

void TShellTree::RebuildRoot(bool keepSelection) {
  TBatch batch(this);
  // The selected path is saved before clear() deletes every node, and with them their watches.
  const QString selected = keepSelection ? Path() : QString();
  clear();
  FRoot = nullptr;
  // Reset so CreateRootNode starts from an empty tree.
  FRootCreated = false;
  CreateRootNode();
  if (!selected.isEmpty())
    SelectPath(selected);
}

void TShellTree::CreateRootNode() {
  TShellItem item;
  if (FRootUsePIDL) {
    // With no path, whether unmapped or unset, the root is the Computer.
    const QString path = FRootPIDL == PIDL_USERDEFINED ? FUserRootPath : SpecialFolderPath(FRootPIDL);
    item = path.isEmpty() ? ComputerItem() : FolderRootItem(path);
  } else {
    QString path = CleanAbsolutePath(NearestExistingFolder(FRootDir));
    if (path.isEmpty())
      path = "/";
    item = FolderRootItem(path);
    // FRootDir records the folder actually used, "/" as a last resort.
    FRootDir = path;
  }
  auto* node = new TShellNode(item);
  addTopLevelItem(node);
  ApplyFlags(node);
  // Forced so the root can be expanded before it is listed.
  node->SetHasChildren(true);
  SetNodeImages(node);
  // Must be set before setExpanded, whose itemExpanded leads to CanExpand, which ignores nodes
  // until the root exists.
  FRootCreated = true;
  FRoot = node;
  node->setExpanded(true);
  setCurrentItem(node);
}

void TShellTree::ListNode(TShellNode* node) {
  TBatch batch(this);
  const TShellItemFilter filter = Filter();
  std::vector<TShellItem> items;
  if (node->Path().isEmpty()) {
    // The Computer lists its places through the same filter as folder items.
    for (TShellItem& place : ComputerPlaces(QDir::homePath(), MountedVolumes()))
      if (filter.Accepts(place))
        items.push_back(std::move(place));
  } else {
    items = ListFolder(node->Path(), filter, true);
  }

  // Items still there update their nodes in place, so expansion and selection below them survive.
  QHash<QString, TShellNode*> existing;
  existing.reserve(node->childCount());
  for (int i = 0; i < node->childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(node->child(i));
    // Keyed by Name, the same key that ListFolder (file names) and the places (full paths)
    // produce.
    existing.insert(child->FItem.Name, child);
  }
  std::vector<TShellNode*> kept;
  QList<QTreeWidgetItem*> added;
  for (const TShellItem& item : items) {
    // take() removes each match, so whatever is left in existing has gone from disk.
    if (TShellNode* child = existing.take(item.Name)) {
      child->Update(item);
      kept.push_back(child);
    } else {
      added.append(new TShellNode(item));
    }
  }
  // An empty listing starts no watch on the node here.
  if (!items.empty())
    StartMonitor(node);
  // Deleting a node removes it from the tree and ends its watch.
  qDeleteAll(existing);
  // New nodes get their flags, images and expand buttons before they join the model, which then announces
  // them all in one insertion instead of several changes each.
  for (QTreeWidgetItem* item : added) {
    auto* child = static_cast<TShellNode*>(item);
    ApplyFlags(child);
    DecideChildren(child, filter);
  }
  for (TShellNode* child : kept) {
    ApplyFlags(child);
    DecideChildren(child, filter);
  }
  // Uses the same comparison as operator<, so the batch arrives in order; kept nodes are sorted
  // again afterwards.
  std::sort(added.begin(), added.end(), [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return CompareShellItems(static_cast<const TShellNode*>(a)->FItem, static_cast<const TShellNode*>(b)->FItem,
                             FFileSortType, FFileSortOrder) < 0;
  });
  node->addChildren(added);
  node->SetHasChildren(node->childCount() > 0);
  if (!kept.empty())
    SortChildren(node, false);
}

void TShellTree::DecideChildren(TShellNode* node, const TShellItemFilter& filter) {
  // A folder has children if it is expanded with nodes, or if a probe listing finds an accepted
  // item.
  bool hasChildren = false;
  // Asking the view whether a node is expanded costs a search of its row, so files never ask.
  if (node->FItem.IsFolder())
    hasChildren = (node->childCount() > 0 && node->isExpanded()) || !ListFolder(node->Path(), filter, false).empty();
  if (!hasChildren) {
    // The children are dropped and the node is marked unfilled. The watch, which only folders get,
    // relists the node once something appears in it, bringing the button back.
    node->FFilled = false;
    qDeleteAll(node->takeChildren());
    StartMonitor(node);
  }
  node->SetHasChildren(hasChildren);
  SetNodeImages(node);
}

void TShellTree::CanExpand(TShellNode* node) {
  // Expansion signals can arrive while the root is being built; they are ignored until then.
  if (!FRootCreated)
    return;
  // With FUpdAuto every expand lists again; otherwise only the first one, until RefreshNode marks
  // the node unfilled. FUpdAutoRec decides whether the refresh goes deep.
  if (FUpdAuto || !node->FFilled)
    RefreshNode(node, FUpdAutoRec);
  node->FFilled = true;
  if (FUpdAutoThread)
    RewatchExpandedBelow(node);
}

// Collapsing stopped the watches of folders that stay expanded inside; shown again, they may have missed
// changes, so each is listed again, which also watches it again.
void TShellTree::RewatchExpandedBelow(TShellNode* node) {
  for (int i = 0; i < node->childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(node->child(i));
    if (child->childCount() == 0 || !child->isExpanded())
      continue;
    // Only unwatched folders are listed again; listing starts their watch.
    if (!child->FMonitorStarted)
      RefreshNode(child, false);
    RewatchExpandedBelow(child);
  }
}

void TShellTree::SelectPath(const QString& value) {
  QString target = CleanAbsolutePath(value);
  if (target.isEmpty())
    return;
  // A missing file or folder falls back to its nearest existing folder. The loose search then
  // selects the deepest node reached.
  if (!QFileInfo::exists(target))
    target = CleanAbsolutePath(NearestExistingFolder(target));
  TShellNode* node = target.isEmpty() ? nullptr : FindNodeByPath(target, true, true, false);
  if (!node)
    return;
  node->setExpanded(true);
  setCurrentItem(node);
  scrollToItem(node);
}

void TShellTree::EditNode(const QModelIndex& index, const QString& text) {
  auto* node = static_cast<TShellNode*>(itemFromIndex(index));
  if (node && node->SetShellName(text))
    node->setText(0, text);
}

// Each change of a node in the model is announced, so only what differs is set.
void TShellTree::ApplyFlags(TShellNode* node) const {
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
  if (node->FItem.Attributes & SFGAO_CANRENAME)
    flags |= Qt::ItemIsEditable;
  if (FCheckBoxes)
    flags |= Qt::ItemIsUserCheckable;
  if (node->flags() != flags)
    node->setFlags(flags);
  // An invalid QVariant removes the check box entirely when check boxes are off.
  const QVariant check = FCheckBoxes ? QVariant(int(node->FChecked ? Qt::Checked : Qt::Unchecked)) : QVariant();
  if (node->data(0, Qt::CheckStateRole) != check)
    node->setData(0, Qt::CheckStateRole, check);
}

void TShellTree::SetNodeImages(TShellNode* node) {
  const QIcon icon = FShowIcons ? IconFor(node->FItem) : QIcon();
  // Icons come from a cache, so the same cached icon is not set again; the null check covers
  // switching icons off.
  if (icon.cacheKey() != node->icon(0).cacheKey() || icon.isNull() != node->icon(0).isNull())
    node->setIcon(0, icon);
}

void TShellTree::ForEachNode(const std::function<void(TShellNode*)>& action) {
  // Visits every node, including those inside collapsed folders.
  for (QTreeWidgetItemIterator it(this); *it; ++it)
    action(static_cast<TShellNode*>(*it));
}

QIcon TShellTree::IconFor(const TShellItem& item) {
  const bool link = FShowLinkOverlay && (item.Attributes & SFGAO_LINK);
  QFileIconProvider::IconType type = QFileIconProvider::File;
  QString themeName = "text-x-generic";
  if (item.Path.isEmpty()) {
    type = QFileIconProvider::Computer;
    themeName = "computer";
  } else if (item.Name == item.Path && (item.Path == "/" || IsUserVolume(item.Path))) {
    type = QFileIconProvider::Drive;
    themeName = "drive-harddisk";
  } else if (item.IsFolder()) {
    type = QFileIconProvider::Folder;
    themeName = "folder";
  }
  // All items of one kind share one cached QIcon, which lets SetNodeImages skip them by cache key.
  const QString key = themeName + (link ? "+link" : "");
  auto found = FIcons.constFind(key);
  if (found != FIcons.constEnd())
    return *found;
  // The theme icon, with the platform's icon as the fallback.
  QIcon icon = QIcon::fromTheme(themeName, QFileIconProvider().icon(type));
  if (type == QFileIconProvider::Folder) {
    // A selected folder shows the open folder, where the theme has one.
    const QIcon open = QIcon::fromTheme("folder-open");
    if (!open.isNull()) {
      QIcon both;
      for (const int size : {16, 22, 32}) {
        both.addPixmap(icon.pixmap(size), QIcon::Normal);
        both.addPixmap(open.pixmap(size), QIcon::Selected);
      }
      icon = both;
    }
  }
  if (link)
    icon = WithLinkOverlay(icon);
  FIcons.insert(key, icon);
  return icon;
}

TShellItemFilter TShellTree::Filter() const {
  TShellItemFilter filter;
  filter.Options = FOptions;
  // Points into the tree, so the filter must not outlive it.
  filter.Masks = &FMasks;
  filter.FileMaskUse = FFileMaskUse;
  filter.OnDirAdd = OnDirAdd;
  filter.OnFileAdd = OnFileAdd;
  return filter;
}

uint32_t TShellTree::MonitorFilter() const {
  // Attribute changes are always watched; name changes only for the kinds listed.
  uint32_t filter = FILE_NOTIFY_CHANGE_ATTRIBUTES;
  if (FOptions & TF_FOLDERS)
    filter |= FILE_NOTIFY_CHANGE_DIR_NAME;
  if (FOptions & TF_NONFOLDERS)
    filter |= FILE_NOTIFY_CHANGE_FILE_NAME;
  return filter;
}

// A change seen while the user looks elsewhere never raises a message box.
void TShellTree::RefreshFromMonitor(TShellNode* node) {
  // Ignored if thread updates were switched off, the tree is hidden, or the node has left this
  // tree.
  if (!FUpdAutoThread || !isVisible() || node->treeWidget() != this)
    return;
  QScopedValueRollback<bool> quiet(FShowMessages, false);
  RefreshNode(node, false);
}

QStringList TShellTree::RouteOf(TShellNode* node) {
  QStringList route;
  // Names from the root down: the Computer's is empty, and a place's is its full path.
  for (; node; node = node->ParentNode())
    route.prepend(node->FItem.Name);
  return route;
}

TShellNode* TShellTree::NodeAtRoute(const QStringList& route) const {
  if (route.isEmpty() || !FRoot || FRoot->FItem.Name != route.front())
    return nullptr;
  TShellNode* node = FRoot;
  // A name missing on the way, for example one deleted during the menu, gives null.
  for (int i = 1; node && i < route.size(); ++i)
    node = ChildNamed(node, route[i]);
  return node;
}

TShellNode* TShellTree::ChildNamed(TShellNode* node, const QString& name) {
  for (int i = 0; i < node->childCount(); ++i) {
    auto* child = static_cast<TShellNode*>(node->child(i));
    if (child->FItem.Name == name)
      return child;
  }
  return nullptr;
}

QStringList TShellTree::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData* TShellTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QList<QUrl> urls;
  // Drags carry local file URLs; the Computer, having no path, is left out.
  for (const QTreeWidgetItem* item : items)
    if (const QString& path = static_cast<const TShellNode*>(item)->Path(); !path.isEmpty())
      urls << QUrl::fromLocalFile(path);
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}
