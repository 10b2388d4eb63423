// The explorer bar's contents: two pages, the code explorer and the file explorer with its file-type filter,
// switched by the buttons of the bar's own toolbar.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QStackedWidget;
class QToolBar;
class TCodeExplorerTree;
class TShellTree;

class TExplorerBar : public QWidget {
  Q_OBJECT

public:
  explicit TExplorerBar(QWidget* parent = nullptr);

  TCodeExplorerTree* TreeView() const { return FTreeView; }
  TShellTree* FileExplorer() const { return FFileExplorer; }
  QComboBox* FileExplorerMask() const { return FFileExplorerMask; }
  QStackedWidget* ExplorerNotebook() const { return FExplorerNotebook; }
  QToolBar* ExplorerToolbar() const { return FExplorerToolbar; }

  // Page 0 the code explorer, 1 the file explorer.
  void TBCodeExplorerSheetClick();
  void TBFileExplorerSheetClick();
  // The filter's pattern part, "*.html; *.htm" of "HTML files (*.html; *.htm)", becomes the tree's mask.
  void FileExplorerMaskChange(int index);
  // The file explorer's folder, once it has been shown in this run.
  std::optional<QString> FileExplorerPath() const;

  // A double click on an existing file in the file explorer.
  std::function<void(const QString& fileName)> OnOpenFile;

  QSize sizeHint() const override { return {220, 400}; }

private:
  void ExplorerNotebookPageChanged();
  void FileExplorerDblClick();

  QToolBar* FExplorerToolbar = nullptr;
  QAction* FTBCodeExplorerSheet = nullptr;
  QAction* FTBFileExplorerSheet = nullptr;
  QStackedWidget* FExplorerNotebook = nullptr;
  TCodeExplorerTree* FTreeView = nullptr;
  TShellTree* FFileExplorer = nullptr;
  QComboBox* FFileExplorerMask = nullptr;
  bool FFileExplorerShown = false;
};
