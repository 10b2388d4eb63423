// The projects manager pane: one tab per project, the current project's file list, comment box and toolbars.
#pragma once

#include "platform/qt/Seams.h"
#include "shell/projects/ProjectFileList.h"
#include "shell/projects/ProjectPages.h"
#include "shell/projects/ProjectsFile.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabBar;
class QTimer;
class TCreateListThread;
class TFolderMonitor;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TFileDrop;

// Projects.ini is written at every change; the pane keeps no copy of it beyond the tab captions. The file list
// below the tabs always shows the current project; switching moves the current project, not the widgets.
class TProjectsFrameForm : public QWidget {
  Q_OBJECT

public:
  explicit TProjectsFrameForm(QWidget* parent = nullptr, const std::string& projectsIniPath = ProjectsIniPath());
  ~TProjectsFrameForm() override;

  // Called once by the main window after creating the pane.
  void DoCreate();
  void LoadProjects();
  void AddProject();
  void CloneProject();
  // Asks first; a single project is never removed.
  void DelProject();
  // Makes the selected tab the current project and starts listing its files.
  void ProjectPagesChange();

  void ProjectNameEditChange(const QString& text);
  void FileAndProjDescMemoChange();
  void FileAndProjDescMemoExit();
  void ChangeDescription1Click();
  void ProjectPopupMenuPopup();

  // The current project's section, which names the entries its file list is read from.
  const std::string& CurrentSection() const { return Pages.Current().Section; }
  const TProjectPages& ProjectTabs() const { return Pages; }
  TProjectsFile& ProjectsFile() { return Projects; }
  const QStringList& ScriptExtensions() const { return FScriptExtensions; }

  // The file list. Row r shows entry File<r+1> of the current project.
  int GetFileImage(const QString& extension) const;
  // Appends one row at once, selected and scrolled into view.
  // Adds rows (ascending) to the selection.
  void SelectRows(const std::vector<int>& rows);
  // Lists the new entries at the end, selected.
  void AddNewItemsInProjectView(const QStringList& fileNames);
  // Whether a row's full name equals the name exactly.
  bool AllreadyInList(const QString& fileName) const;
  // Takes the selected rows out of the project, except those whose full name occurs once in the keep list.
  void RemoveFiles(const QStringList& keepList);

  void AddFile1Click();
  void RemoveFile1Click();
  void CreateDuplicate1Click();
  void RenameFile1Click();
  // The in-place edit of the item's name has ended.
  void ProjectViewEdited(QTreeWidgetItem* item);
  void DeleteFile1Click();
  void PanelFileNotFoundClick();
  void ProjectViewDblClick();
  void OpenFolder1Click();
  void ProjectViewSelectItem();
  // A missing file's row: light red with the missing-file icon.
  void ProjectViewCustomDrawItem(QTreeWidgetItem* item);

  // The folder watch: each pass of the list stops the watchers and arms them again for the listed files.
  void StopMonitors();
  void CheckMonitors(const QString& fileName);
  // A change on disk only marks the list; the timer rebuilds it.
  void abfFolderMonitor1Change();
  void Timer1Timer();

  // A pass of the list was asked for and its rows are not shown yet.
  bool ListPassPending() const { return FListBusy; }

  // Opens a file as a document; the main window sets it when it hosts the pane.
  std::function<void(const QString&)> OnOpenFile;
  // A listed file was renamed on disk; the main window renames its document.
  std::function<void(const QString& oldPath, const QString& newPath)> OnFileRenamed;

  QTabBar* ProjectPages;
  QWidget* Proj1;
  QToolBar* ProjHorizontalToobar;
  QAction* AddFileButton;
  QAction* RemoveFileBtton;
  QAction* DeleteFileButton;
  QAction* DupliateFileButton;
  QAction* OpenFolderButton;
  QLineEdit* ProjectNameEdit;
  QToolBar* PojVerticalToolbar;
  QAction* NewProjButton;
  QAction* DelProjButton;
  QAction* CloneProjButton;
  QSplitter* Splitter1;
  QTreeWidget* ProjectView;
  QWidget* Panel3;
  QLabel* FileAndProjDescPanel;
  QPlainTextEdit* FileAndProjDescMemo;
  QFrame* PanelFileNotFound;
  QLabel* Image1;
  QLabel* Label1;
  QMenu* ProjectPopupMenu;
  QAction* Project1;
  QAction* RemoveProject1;
  QAction* CloneProject1;
  QAction* AddFile1;
  QAction* RemoveFile1;
  QAction* CreateDuplicate1;
  QAction* RenameFile1;
  QAction* DeleteFile1;
  QAction* ChangeDescription1;
  QAction* OpenFolder1;
  QList<QIcon> ImageListFile;
  static constexpr int FolderMonitorCount = 5;
  TFolderMonitor* abfFolderMonitor1;
  TFolderMonitor* abfFolderMonitor2;
  TFolderMonitor* abfFolderMonitor3;
  TFolderMonitor* abfFolderMonitor4;
  TFolderMonitor* abfFolderMonitor5;
  QTimer* Timer1;
  TFileDialogRequest OpenDialog1;
  TFileDrop* FileDrop;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateToolbars();
  void CreateContentSheet();
  void CreatePopupMenu();
  // Puts the model's tabs into the tab bar without raising a change.
  void ShowTabs();
  // The name box and the comment box for the current project.
  void ShowCurrentProject();

  // What the comment box holds: the project's comment (Row -1) or one file's. The file is named as well, so its
  // comment still finds the entry after the entries were renumbered.
  struct TCommentTarget {
    std::string Section;
    int Row = -1;
    QString FileName;
    bool operator==(const TCommentTarget&) const = default;
  };
  // Shows the stored comment of the target, none (disabled and empty) without one. Text typed for another target
  // is saved first; the text of the target already shown is left as it is, so a list pass never takes back what
  // is being typed.
  void ShowComment(const std::optional<TCommentTarget>& target);
  // Saves typed text to the target it was typed for, unless that project or file has gone meanwhile.
  void SaveComment();
  int SelectedFileCount() const;
  int FirstSelectedRow() const;
  // The selected rows in list order.
  std::vector<int> SelectedRows() const;
  // The rows as shown, for the decisions that read them.
  std::vector<TProjectFileRow> ListedRows() const;
  QString RowFullName(int row) const;

  void CreateImageListFile();
  void CreateFolderMonitors();
  TFolderMonitor* FolderMonitor(int index) const;
  void ConnectFileCommands();
  void AddListItem(const TProjectFileRow& row);
  // The rows of a pass arrive: rebuilds the list keeping the selected and current row positions and arms the
  // folder watch. Rows of a pass older than the last one asked for are dropped, as they may miss a later change;
  // while a name is edited the list is read again after the edit instead.
  void EndListPass(int pass, std::optional<std::vector<TProjectFileRow>> rows);
  // The list's editor of a name is open, or its name not yet handed over.
  bool RenameInProgress() const;
  // Takes the name typed into the list's editor, if one is open, as the row's new name.
  void FinishRename();
  void RemoveFileEntry(int row);
  void AddFilesToProject(const QStringList& names);
  // The chosen file's full name, or empty when the user cancelled.
  QString AskReplacementFile(const QString& proposedName);
  // Writes the chosen name for the row once the user agrees to a different name; false when nothing was written.
  bool AcceptReplacementFile(int row, const QString& chosen);
  void WMDropFiles(TFileDrop& drop);
  // Shows the refusal of a value the projects file cannot hold; false then.
  bool WriteEntry(const std::function<void()>& write);

  // The list worker: a switch stops the old one, which must add no rows after that, and starts a new one;
  // a refresh runs another pass of the current one.
  void StopListWorker();
  void StartListWorker();
  void RefreshList();
  void RequestListPass();

  TProjectsFile Projects;
  TProjectPages Pages;
  bool FListBusy = false;
  int FNextFileNumber = 1;
  int FMissingFiles = 0;
  bool FNeedNewWorker = false;
  bool FFolderChanged = false;
  TCreateListThread* FListThread = nullptr;
  // Stopped workers end after the pass they are in; the pane waits for them before it goes.
  std::vector<std::unique_ptr<TCreateListThread>> FListThreads;
  int FRequestedPass = 0;
  QStringList FScriptExtensions;
  bool FCreated = false;
  // Rows being built or reset by the pane raise no rename.
  bool FFillingList = false;
  // A pass arrived while a name was being edited; the list is read again once the edit ends.
  bool FListHeld = false;
  std::optional<TCommentTarget> FCommentTarget;
  bool FCommentEdited = false;
};
