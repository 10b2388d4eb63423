// The projects manager pane: one tab per project, the current project's file list, comment box and toolbars.
#pragma once

#include "shell/ProjectPages.h"
#include "shell/ProjectsFile.h"

#include <QStringList>
#include <QWidget>

#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabBar;
class QToolBar;
class QTreeWidget;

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
  int SelectedFileCount() const;
  int FirstSelectedRow() const;

  // The list worker: a switch stops the old one, which must add no rows after that, and starts a new one;
  // a refresh runs another pass of the current one.
  void StopListWorker();
  void StartListWorker();
  void RefreshList();

  TProjectsFile Projects;
  TProjectPages Pages;
  bool FListBusy = false;
  int FNextFileNumber = 1;
  int FMissingFiles = 0;
  bool FNeedNewWorker = false;
  bool FFolderChanged = false;
  QStringList FScriptExtensions;
  bool FCreated = false;
};
