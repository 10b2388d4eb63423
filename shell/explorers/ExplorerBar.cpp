// The explorer bar's pages and the file explorer's filter.
#include "shell/explorers/ExplorerBar.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/core/LangStrings.h"
#include "platform/core/Registry.h"
#include "shell/explorers/CodeExplorerTree.h"
#include "shell/explorers/ShellTree.h"
#include "shell/window/WaitCursor.h"

namespace {

// Each filter's patterns sit in its final parentheses, which FileExplorerMaskChange cuts out by
// position, so the text must end with ")".
const char* const FileFilters[] = {
    "All supported files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc; *.html; *.htm; *.txt; *.xml; *.xsl)",
    "PHP files (*.php; *.php2; *.php3; *.php4; *.phtml; *.pimg; *.inc)",
    "HTML files (*.html; *.htm)",
    "Plain Text files (*.txt)",
    "XML files (*.xml; *.xsl)",
    "All files (*.*)",
};

} // namespace

// The two checkable toolbar actions share one exclusive action group and choose the notebook's
// page: 0 is the code tree, 1 the file page.
TExplorerBar::TExplorerBar(QWidget* parent) : QWidget(parent) {
  setObjectName("ExplorerBarContents");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FExplorerToolbar = new QToolBar(this);
  FExplorerToolbar->setObjectName("ExplorerToolbar");
  FExplorerToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* pages = new QActionGroup(this);
  FTBCodeExplorerSheet = FExplorerToolbar->addAction(
      QString::fromStdString(GetLangString("const_CodeExplorer", "Code Explorer")), this, [this] { TBCodeExplorerSheetClick(); });
  FTBCodeExplorerSheet->setObjectName("TBCodeExplorerSheet");
  FTBFileExplorerSheet = FExplorerToolbar->addAction(
      QString::fromStdString(GetLangString("const_FileExplorer", "File Explorer")), this, [this] { TBFileExplorerSheetClick(); });
  FTBFileExplorerSheet->setObjectName("TBFileExplorerSheet");
  for (QAction* page : {FTBCodeExplorerSheet, FTBFileExplorerSheet}) {
    page->setCheckable(true);
    pages->addAction(page);
  }
  // Matches the notebook's first page, the code tree, which is current by default.
  FTBCodeExplorerSheet->setChecked(true);
  layout->addWidget(FExplorerToolbar);

  FExplorerNotebook = new QStackedWidget(this);
  FExplorerNotebook->setObjectName("ExplorerNotebook");
  FTreeView = new TCodeExplorerTree(FExplorerNotebook);
  // Nodes are only dragged out to insert their text; nothing is dropped onto the tree.
  FTreeView->setDragDropMode(QAbstractItemView::DragOnly);
  FExplorerNotebook->addWidget(FTreeView);

  auto* filePage = new QWidget(FExplorerNotebook);
  filePage->setObjectName("FileExplorerSheet");
  auto* fileLayout = new QVBoxLayout(filePage);
  fileLayout->setContentsMargins(0, 1, 0, 0);
  fileLayout->setSpacing(2);
  FFileExplorerMask = new QComboBox(filePage);
  FFileExplorerMask->setObjectName("FileExplorerMask");
  for (const char* filter : FileFilters)
    FFileExplorerMask->addItem(QString::fromLatin1(filter));
  // The long filter names must not widen the bar.
  FFileExplorerMask->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FFileExplorerMask->setMinimumContentsLength(8);
  connect(FFileExplorerMask, &QComboBox::activated, this, [this](int index) { FileExplorerMaskChange(index); });
  fileLayout->addWidget(FFileExplorerMask);
  FFileExplorer = new TShellTree(filePage);
  FFileExplorer->setObjectName("FileExplorer");
  FFileExplorer->SetFileMaskUse(true);
  // The tree's so_Descending is the file manager's own order: files A to Z below the folders.
  FFileExplorer->SetFileSortOrder(so_Descending);
  // Options of 0 mark the file explorer as never shown; ExplorerNotebookPageChanged checks for it
  // and sets the real options once.
  FFileExplorer->SetOptions(0);
  FFileExplorer->setDragDropMode(QAbstractItemView::DragOnly);
  connect(FFileExplorer, &QTreeWidget::itemDoubleClicked, this, [this] { FileExplorerDblClick(); });
  fileLayout->addWidget(FFileExplorer);
  FExplorerNotebook->addWidget(filePage);
  layout->addWidget(FExplorerNotebook);
  setMinimumWidth(120);
}

void TExplorerBar::TBCodeExplorerSheetClick() {
  FTBCodeExplorerSheet->setChecked(true);
  FExplorerNotebook->setCurrentIndex(0);
}

void TExplorerBar::TBFileExplorerSheetClick() {
  FTBFileExplorerSheet->setChecked(true);
  FExplorerNotebook->setCurrentIndex(1);
  // Only the file page needs setting up on first show, so only this click calls the page-change
  // handler.
  ExplorerNotebookPageChanged();
}

// The file explorer lists nothing until it is first shown; then it goes to the folder of the last run.
void TExplorerBar::ExplorerNotebookPageChanged() {
  if (FExplorerNotebook->currentIndex() != 1)
    return;
  const TWaitCursor busy;
  // True only before the first show, since the real options set here are never 0.
  if (FFileExplorer->Options() == 0) {
    FFileExplorer->SetOptions(TF_FOLDERS | TF_NONFOLDERS | TF_HIDDEN);
    if (TShellNode* root = FFileExplorer->RootNode()) {
      FFileExplorer->setCurrentItem(root);
      root->setExpanded(true);
    }
  }
  // This runs once, and until it has run FileExplorerPath answers nullopt rather than the tree's
  // path.
  if (!FFileExplorerShown) {
    const QString path = QString::fromStdString(RegReadString(HKEY_CURRENT_USER, MainRegKey, "FileExplorerPath", ""));
    // With no saved path, the root selected above stays current.
    if (!path.isEmpty())
      FFileExplorer->SetPath(path);
    if (QTreeWidgetItem* selected = FFileExplorer->currentItem()) {
      selected->setExpanded(true);
      FFileExplorer->scrollToItem(selected);
    }
    FFileExplorerShown = true;
  }
}

void TExplorerBar::FileExplorerMaskChange(int index) {
  // Guards against an out-of-range index, such as -1 from an empty combo box.
  if (index < 0 || index >= FFileExplorerMask->count())
    return;
  // Keeps the shown entry in step when this is called with an index other than the activated one.
  if (FFileExplorerMask->currentIndex() != index)
    FFileExplorerMask->setCurrentIndex(index);
  const QString filter = FFileExplorerMask->itemText(index);
  // For example, "XML files (*.xml; *.xsl)" has "(" at 10 and is 24 long, so mid(11, 12) yields
  // "*.xml; *.xsl".
  const qsizetype open = filter.indexOf('(');
  FFileExplorer->SetFileMask(filter.mid(open + 1, filter.size() - open - 2).trimmed());
}

std::optional<QString> TExplorerBar::FileExplorerPath() const {
  if (!FFileExplorerShown)
    return std::nullopt;
  // After the first show, this is the folder the tree is on now, which may differ from the saved
  // path it began at.
  return FFileExplorer->Path();
}

void TExplorerBar::FileExplorerDblClick() {
  const TShellNode* node = FFileExplorer->Selected();
  if (!node)
    return;
  // Only a file is passed to OnOpenFile; a folder's double-click just scrolls it into view below.
  if (QFileInfo(node->Path()).isFile() && OnOpenFile)
    OnOpenFile(node->Path());
  FFileExplorer->scrollToItem(node);
}
