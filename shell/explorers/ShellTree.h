// The file explorer tree: the namespace of folders and files, each folder listed when it is expanded.
#pragma once

#include "shell/explorers/ShellNamespace.h"
#include "shell/explorers/ShellTreeMonitor.h"
#include "shell/explorers/ShellTreeSort.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QMenu;
class TShellTree;

enum TPopupMenuMode { pmm_System, pmm_PopupMenu };

// One item of the namespace in the tree.
class TShellNode : public QTreeWidgetItem {
public:
  explicit TShellNode(const TShellItem& item);

  const TShellItem& Item() const { return FItem; }
  // The file-system path; empty for the Computer.
  const QString& Path() const { return FItem.Path; }
  uint32_t Attributes() const { return FItem.Attributes; }
  TShellNode* ParentNode() const { return static_cast<TShellNode*>(parent()); }
  TShellTree* Tree() const;

  // Listed since it was last expanded; cleared when a refresh passes over it collapsed.
  bool Filled() const { return FFilled; }
  bool MonitorStarted() const { return FMonitorStarted; }

  QString GetDisplayName() const { return FItem.DisplayName(); }
  void UpdateImages();
  // Renames the item on disk. False for the current name and when the rename fails (the node stays).
  bool SetShellName(const QString& name);

  // The tree's order: folders first, files by the tree's sort column and direction.
  bool operator<(const QTreeWidgetItem& other) const override;

private:
  friend class TShellTree;
  // Takes the item's new state; a new path passes on to every node below.
  void Update(const TShellItem& item);
  void SetHasChildren(bool hasChildren);

  TShellItem FItem;
  bool FFilled = false;
  bool FMonitorStarted = false;
  bool FChecked = false; // the check box's last known state
  std::unique_ptr<TFolderWatch> FMonitor; // none for files and the Computer
};

class TShellTree : public QTreeWidget {
  Q_OBJECT

public:
  explicit TShellTree(QWidget* parent = nullptr);
  ~TShellTree() override;

  // The root: a special folder (RootUsePIDL, the default) or the folder RootDir.
  bool RootUsePIDL() const { return FRootUsePIDL; }
  void SetRootUsePIDL(bool value);
  TPidls RootPIDL() const { return FRootPIDL; }
  void SetRootPIDL(TPidls value);
  // Set to a missing folder it becomes the nearest existing one; a relative path is ignored.
  const QString& RootDir() const { return FRootDir; }
  void SetRootDir(const QString& value);
  // The root for PIDL_USERDEFINED; empty means the Computer.
  void SetUserRootPath(const QString& path);

  TVisOptions Options() const { return FOptions; }
  void SetOptions(TVisOptions value);
  QString FileMask() const { return FMasks.FileMask(); }
  void SetFileMask(const QString& value);
  bool FileMaskUse() const { return FFileMaskUse; }
  void SetFileMaskUse(bool value);
  TFileSortType FileSortType() const { return FFileSortType; }
  void SetFileSortType(TFileSortType value);
  TFileSortOrder FileSortOrder() const { return FFileSortOrder; }
  void SetFileSortOrder(TFileSortOrder value);

  // The selected node's file-system path; empty without a selection or for the Computer. Setting it selects
  // that item, listing the folders on the way; a missing item selects its nearest existing folder.
  QString Path() const;
  void SetPath(const QString& value);

  // List a node again on every expansion (else only the first time), with its expanded descendants too.
  bool UpdAuto() const { return FUpdAuto; }
  void SetUpdAuto(bool value) { FUpdAuto = value; }
  bool UpdAutoRec() const { return FUpdAutoRec; }
  void SetUpdAutoRec(bool value) { FUpdAutoRec = value; }
  // Watch listed folders and list them again shortly after they change. A hidden tree skips these refreshes:
  // it is refreshed as a whole when it is shown. Turned off, every watch stops.
  bool UpdAutoThread() const { return FUpdAutoThread; }
  void SetUpdAutoThread(bool value);

  bool ShowIcons() const { return FShowIcons; }
  void SetShowIcons(bool value);
  bool ShowLinkOverlay() const { return FShowLinkOverlay; }
  void SetShowLinkOverlay(bool value);
  // A failed rename is reported in a message box only when set.
  bool ShowMessages() const { return FShowMessages; }
  void SetShowMessages(bool value) { FShowMessages = value; }

  TPopupMenuMode PopupMenuMode() const { return FPopupMenuMode; }
  void SetPopupMenuMode(TPopupMenuMode value) { FPopupMenuMode = value; }
  // The menu for pmm_PopupMenu; forgotten when it is destroyed.
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* menu);

  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool value);

  // May refuse items while a folder is listed.
  TOnDirAddEvent OnDirAdd;
  TOnFileAddEvent OnFileAdd;
  // May refuse a context menu.
  std::function<void(TShellNode* Node, bool& Allow)> OnPopupMenu;
  std::function<void(TShellNode* Node, bool NewState)> OnCheckBoxChanged;
  // An item was renamed on disk through the tree; a folder's path stands for everything inside it too.
  std::function<void(const QString& oldPath, const QString& newPath)> OnRenamed;

  // The root node, created on first need.
  TShellNode* RootNode();
  TShellNode* Selected() const { return static_cast<TShellNode*>(currentItem()); }

  // Lists the node again; deep also lists its expanded descendants and marks the others unfilled.
  void RefreshNode(TShellNode* node, bool deep);
  void RefreshTree();
  void SortChildren(TShellNode* node, bool recursive);
  // The node for Path, walking from the root or the selected node and expanding on the way when asked.
  // A path that is not reached gives the deepest node reached, or none when Exact.
  TShellNode* FindNodeByPath(const QString& path, bool expand, bool fromRoot, bool exact);
  // Selects and shows the node for exactly that path; false when it is not in the tree.
  bool SelectNodeByPath(const QString& path, bool fromRoot);

  virtual bool CanPopupMenu(TShellNode* node);

  // Which listed folders are watched: a parent when its items are listed, a node found to have none.
  void StartMonitor(TShellNode* node);
  void StopMonitor(TShellNode* node);
  // Collapsing stops the watches below a node; its own runs on.
  void StopMonitorsBelow(TShellNode* node);
  // Volumes were mounted or unmounted at these roots: a listed Computer lists its places again, a root at
  // one of them lists itself again; deeper roots are left alone.
  void HandleDeviceChange(const QStringList& changedRoots);

protected:
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The wheel scrolls by pages, one per notch.
  void wheelEvent(QWheelEvent* event) override;
  // Dragged items are their files and folders, which others may copy but never take away from the tree.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
  friend class TShellNode;
  friend class TShellNodeEditor;
  class TBatch;

  void EnsureRoot();
  void RebuildRoot(bool keepSelection);
  void CreateRootNode();
  void ListNode(TShellNode* node);
  void DecideChildren(TShellNode* node, const TShellItemFilter& filter);
  void CanExpand(TShellNode* node);
  void RewatchExpandedBelow(TShellNode* node);
  void SelectPath(const QString& value);
  void EditNode(const QModelIndex& index, const QString& text);
  void ApplyFlags(TShellNode* node) const;
  void SetNodeImages(TShellNode* node);
  void ForEachNode(const std::function<void(TShellNode*)>& action);
  QIcon IconFor(const TShellItem& item);
  TShellItemFilter Filter() const;
  uint32_t MonitorFilter() const;
  void RefreshFromMonitor(TShellNode* node);
  static QStringList RouteOf(TShellNode* node);
  TShellNode* NodeAtRoute(const QStringList& route) const;
  static TShellNode* ChildNamed(TShellNode* node, const QString& name);

  bool FRootUsePIDL = true;
  TPidls FRootPIDL = PIDL_DESKTOP;
  QString FRootDir = "/";
  QString FUserRootPath;
  TVisOptions FOptions = TF_FOLDERS;
  TFileMaskList FMasks;
  bool FFileMaskUse = false;
  TFileSortType FFileSortType = so_Name;
  TFileSortOrder FFileSortOrder = so_Ascending;
  bool FUpdAuto = true;
  bool FUpdAutoRec = false;
  bool FUpdAutoThread = true;
  bool FShowIcons = true;
  bool FShowLinkOverlay = true;
  bool FShowMessages = true;
  TPopupMenuMode FPopupMenuMode = pmm_System;
  QPointer<QMenu> FPopupMenu;
  bool FCheckBoxes = false;

  TShellNode* FRoot = nullptr;
  bool FRootCreated = false;
  int FBatchDepth = 0;
  int FWheelRest = 0;
  QHash<QString, QIcon> FIcons;
  // Made on the first watch, so that a tree that watches nothing holds no inotify instance.
  std::unique_ptr<TFolderChangeNotifier> FFolderNotifier;
  TMountTableNotifier FMountNotifier;
};
