// The projects manager pane: one tab per project, the current project's file list, comment box and toolbars.
#include "shell/projects/ProjectsFrame.h"

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"
#include "run/launch/PhpInterpreterLookup.h"
#include "shell/projects/ProjectsThread.h"
#include "shell/window/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns the looked-up text for the identifier, with its default text, into a QString.
QString LangString(std::string_view identifier, std::string_view defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// A "&" in a project name is shown, not taken as a shortcut mark.
QString TabCaption(const std::string& caption) {
  // "A&B" becomes "A&&B", which the tab bar shows as "A&B".
  return QString::fromStdString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString CommentToMemo(const std::string& comment) {
  // Decoded comments use CR LF, while the text box uses "\n".
  return QString::fromStdString(comment).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The hint serves as both the action's text and its tooltip; the object name lets the action be
// found by name.
QAction* AddButton(QToolBar* toolbar, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
  QAction* action = toolbar->addAction(toolbar->style()->standardIcon(icon), hint);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  return action;
}

QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

} // namespace

TProjectsFrameForm::TProjectsFrameForm(QWidget* parent, const std::string& projectsIniPath)
    : QWidget(parent), Projects(projectsIniPath), Pages(Projects) {
  setObjectName(QStringLiteral("ProjectsFrameForm"));
  // The layout below places PojVerticalToolbar and Proj1, so these calls must run before it. No
  // projects are loaded until DoCreate.
  CreateToolbars();
  CreateContentSheet();
  CreatePopupMenu();
  CreateImageListFile();
  CreateFolderMonitors();
  ConnectFileCommands();

  ProjectPages = new QTabBar(this);
  ProjectPages->setObjectName(QStringLiteral("ProjectPages"));
  ProjectPages->setUsesScrollButtons(true);
  ProjectPages->setExpanding(false);
  ProjectPages->setDocumentMode(true);
  // ShowTabs blocks this signal while it rebuilds the tabs, so only a change from the user, or the
  // bar's own, reaches ProjectPagesChange.
  connect(ProjectPages, &QTabBar::currentChanged, this, [this] { ProjectPagesChange(); });

  auto* pages = new QVBoxLayout;
  pages->setContentsMargins(0, 0, 0, 0);
  pages->setSpacing(0);
  pages->addWidget(ProjectPages);
  pages->addWidget(Proj1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PojVerticalToolbar);
  layout->addLayout(pages, 1);
}

TProjectsFrameForm::~TProjectsFrameForm() {
  // Typed text goes to the file before the workers are stopped and destroyed.
  SaveComment();
  StopListWorker();
  // Every worker is told to stop, including those already stopped earlier, before the owners in
  // FListThreads are destroyed.
  for (const std::unique_ptr<TCreateListThread>& thread : FListThreads)
    thread->Stop();
  FListThreads.clear();
}

void TProjectsFrameForm::CreateToolbars() {
  PojVerticalToolbar = new QToolBar(this);
  PojVerticalToolbar->setObjectName(QStringLiteral("PojVerticalToolbar"));
  PojVerticalToolbar->setOrientation(Qt::Vertical);
  PojVerticalToolbar->setMovable(false);
  NewProjButton = AddButton(PojVerticalToolbar, "NewProjButton", QStringLiteral("New Project"), QStyle::SP_FileDialogNewFolder);
  DelProjButton = AddButton(PojVerticalToolbar, "DelProjButton", QStringLiteral("Remove Project"), QStyle::SP_DialogDiscardButton);
  CloneProjButton = AddButton(PojVerticalToolbar, "CloneProjButton", QStringLiteral("Clone Project"), QStyle::SP_FileDialogDetailedView);
  connect(NewProjButton, &QAction::triggered, this, [this] { AddProject(); });
  connect(DelProjButton, &QAction::triggered, this, [this] { DelProject(); });
  connect(CloneProjButton, &QAction::triggered, this, [this] { CloneProject(); });
}

void TProjectsFrameForm::CreateContentSheet() {
  Proj1 = new QWidget(this);
  Proj1->setObjectName(QStringLiteral("Proj1"));

  ProjHorizontalToobar = new QToolBar(Proj1);
  ProjHorizontalToobar->setObjectName(QStringLiteral("ProjHorizontalToobar"));
  ProjHorizontalToobar->setMovable(false);
  AddFileButton = AddButton(ProjHorizontalToobar, "AddFileButton", QStringLiteral("Add File..."), QStyle::SP_FileIcon);
  RemoveFileBtton = AddButton(ProjHorizontalToobar, "RemoveFileBtton", QStringLiteral("Remove File"), QStyle::SP_DialogCancelButton);
  DeleteFileButton = AddButton(ProjHorizontalToobar, "DeleteFileButton", QStringLiteral("Delete File From Disk"), QStyle::SP_TrashIcon);
  DupliateFileButton = AddButton(ProjHorizontalToobar, "DupliateFileButton", QStringLiteral("Make a Copy of the File"), QStyle::SP_FileLinkIcon);
  OpenFolderButton = AddButton(ProjHorizontalToobar, "OpenFolderButton", QStringLiteral("Open Folder..."), QStyle::SP_DirOpenIcon);
  // Enabled by the file list's selection; adding is always possible.
  for (QAction* button : {RemoveFileBtton, DeleteFileButton, DupliateFileButton, OpenFolderButton})
    button->setEnabled(false);
  ProjHorizontalToobar->addSeparator();
  ProjectNameEdit = new QLineEdit(ProjHorizontalToobar);
  ProjectNameEdit->setObjectName(QStringLiteral("ProjectNameEdit"));
  ProjectNameEdit->setFixedWidth(140);
  ProjHorizontalToobar->addWidget(ProjectNameEdit);
  // Every keystroke is saved at once, so Enter has nothing left to accept.
  connect(ProjectNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) { ProjectNameEditChange(text); });

  ProjectView = new QTreeWidget(Proj1);
  ProjectView->setObjectName(QStringLiteral("ProjectView"));
  ProjectView->setRootIsDecorated(false);
  ProjectView->setUniformRowHeights(true);
  ProjectView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ProjectView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ProjectView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Size"),
                                QStringLiteral("Modified"), QStringLiteral("Comments")});
  // Only the Size column's header is right-aligned.
  ProjectView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  // Only the first four columns get a width; Comments takes the rest because the last section
  // stretches.
  const int widths[] = {125, 150, 75, 115};
  for (int column = 0; column < 4; ++column)
    ProjectView->setColumnWidth(column, widths[column]);
  ProjectView->header()->setStretchLastSection(true);
  ProjectView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ProjectView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // The menu's items are enabled for the current selection just before it opens.
    ProjectPopupMenuPopup();
    ProjectPopupMenu->exec(ProjectView->viewport()->mapToGlobal(position));
  });

  Panel3 = new QWidget(Proj1);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  FileAndProjDescPanel = new QLabel(Panel3);
  FileAndProjDescPanel->setObjectName(QStringLiteral("FileAndProjDescPanel"));
  FileAndProjDescPanel->setTextFormat(Qt::PlainText);
  FileAndProjDescMemo = new QPlainTextEdit(Panel3);
  FileAndProjDescMemo->setObjectName(QStringLiteral("FileAndProjDescMemo"));
  FileAndProjDescMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The filter gets the box's FocusOut, which saves a file's comment (see eventFilter).
  FileAndProjDescMemo->installEventFilter(this);
  // ShowComment fills the box with signals blocked, so only the user's typing marks it as edited.
  connect(FileAndProjDescMemo, &QPlainTextEdit::textChanged, this, [this] { FileAndProjDescMemoChange(); });
  auto* panel3Layout = new QVBoxLayout(Panel3);
  panel3Layout->setContentsMargins(0, 0, 0, 0);
  panel3Layout->addWidget(FileAndProjDescPanel);
  panel3Layout->addWidget(FileAndProjDescMemo, 1);

  Splitter1 = new QSplitter(Qt::Horizontal, Proj1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->addWidget(ProjectView);
  Splitter1->addWidget(Panel3);
  Splitter1->setStretchFactor(0, 1);
  // The file list takes any extra width; the comment panel keeps its size.
  Splitter1->setStretchFactor(1, 0);

  PanelFileNotFound = new QFrame(Proj1);
  PanelFileNotFound->setObjectName(QStringLiteral("PanelFileNotFound"));
  PanelFileNotFound->setAutoFillBackground(true);
  PanelFileNotFound->setBackgroundRole(QPalette::ToolTipBase);
  PanelFileNotFound->setCursor(Qt::PointingHandCursor);
  Image1 = new QLabel(PanelFileNotFound);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  Label1 = new QLabel(QStringLiteral("Some of the files were not found. Please click here to locate them manually."),
                      PanelFileNotFound);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setForegroundRole(QPalette::ToolTipText);
  auto* missingLayout = new QHBoxLayout(PanelFileNotFound);
  missingLayout->setContentsMargins(4, 2, 4, 2);
  missingLayout->addWidget(Image1);
  missingLayout->addWidget(Label1, 1);
  PanelFileNotFound->hide();

  auto* layout = new QVBoxLayout(Proj1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ProjHorizontalToobar);
  layout->addWidget(Splitter1, 1);
  layout->addWidget(PanelFileNotFound);
}

void TProjectsFrameForm::CreatePopupMenu() {
  ProjectPopupMenu = new QMenu(this);
  ProjectPopupMenu->setObjectName(QStringLiteral("ProjectPopupMenu"));
  Project1 = AddMenuItem(ProjectPopupMenu, "Project1", QStringLiteral("New Project"));
  RemoveProject1 = AddMenuItem(ProjectPopupMenu, "RemoveProject1", QStringLiteral("Remove Project"));
  CloneProject1 = AddMenuItem(ProjectPopupMenu, "CloneProject1", QStringLiteral("Clone Project"));
  ProjectPopupMenu->addSeparator();
  AddFile1 = AddMenuItem(ProjectPopupMenu, "AddFile1", QStringLiteral("Add File..."));
  RemoveFile1 = AddMenuItem(ProjectPopupMenu, "RemoveFile1", QStringLiteral("Remove File"));
  ProjectPopupMenu->addSeparator();
  CreateDuplicate1 = AddMenuItem(ProjectPopupMenu, "CreateDuplicate1", QStringLiteral("Make a Copy of the File"));
  RenameFile1 = AddMenuItem(ProjectPopupMenu, "RenameFile1", QStringLiteral("Rename File"));
  DeleteFile1 = AddMenuItem(ProjectPopupMenu, "DeleteFile1", QStringLiteral("Delete File from Disk"));
  ProjectPopupMenu->addSeparator();
  ChangeDescription1 = AddMenuItem(ProjectPopupMenu, "ChangeDescription1", QStringLiteral("Change Description"));
  OpenFolder1 = AddMenuItem(ProjectPopupMenu, "OpenFolder1", QStringLiteral("Open Folder"));
  // The project items share their handlers with the vertical toolbar's buttons.
  connect(Project1, &QAction::triggered, this, [this] { AddProject(); });
  connect(RemoveProject1, &QAction::triggered, this, [this] { DelProject(); });
  connect(CloneProject1, &QAction::triggered, this, [this] { CloneProject(); });
  connect(ChangeDescription1, &QAction::triggered, this, [this] { ChangeDescription1Click(); });
}

void TProjectsFrameForm::DoCreate() {
  // The extensions are loaded before ProjectPagesChange starts the first list worker, which
  // receives them.
  FScriptExtensions = LoadPhpScriptExtensions();
  LoadProjects();
  ProjectPagesChange();
  // Set last, so the first ProjectPagesChange does not take the focus.
  FCreated = true;
}

void TProjectsFrameForm::LoadProjects() {
  TWaitCursor wait;
  Pages.LoadProjects();
  // ShowTabs sets the current tab with signals blocked; DoCreate calls ProjectPagesChange itself
  // afterwards.
  ShowTabs();
  ShowCurrentProject();
}

void TProjectsFrameForm::AddProject() {
  TWaitCursor wait;
  SaveComment();
  Pages.AddProject();
  ShowTabs();
  ShowCurrentProject();
  // The switch has already happened in Pages and the tab was set with signals blocked, so this
  // call only restarts the list for the new project; its SwitchTo returns false.
  ProjectPagesChange();
}

void TProjectsFrameForm::CloneProject() {
  // The clone copies the comments as stored, so what was just typed goes along.
  SaveComment();
  Pages.CloneProject();
  ShowTabs();
  ShowCurrentProject();
  ProjectPagesChange();
}

void TProjectsFrameForm::DelProject() {
  // The comment is saved before the question, so it is kept even when the answer is No.
  SaveComment();
  const QString question =
      LangString("sRemoveProject", "Are you sure you want to permanently remove this project?");
  if (ShowMessageBox(nullptr, question, QStringLiteral("Confirmation"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TWaitCursor wait;
  // Nothing changes with a single project; the button is disabled in that case anyway.
  if (!Pages.DelProject())
    return;
  ShowTabs();
  ShowCurrentProject();
  ProjectPagesChange();
}

void TProjectsFrameForm::ProjectPagesChange() {
  TWaitCursor wait;
  // A click on a tab or a button leaves the comment box without taking its focus.
  SaveComment();
  // The old project's worker is stopped before the list is cleared, so none of its rows can arrive
  // afterwards.
  StopListWorker();
  ProjectView->clear();
  // With one project the bar can only be on that tab, so there is nothing to switch and nothing to
  // remove.
  if (Pages.Count() == 1) {
    DelProjButton->setEnabled(false);
  } else {
    DelProjButton->setEnabled(true);
    // After a tab click SwitchTo moves the mark and returns true; after AddProject, CloneProject
    // or DelProject the switch is done already and it returns false.
    if (Pages.SwitchTo(ProjectPages->currentIndex()))
      ShowCurrentProject();
  }
  Pages.Check();
  // The count is reset for the list the new worker is about to build.
  FMissingFiles = 0;
  StartListWorker();
  if (FCreated)
    ProjectPages->setFocus();
}

void TProjectsFrameForm::ShowTabs() {
  // Signals are blocked so that removing, renaming and selecting tabs does not call
  // ProjectPagesChange partway through. Surplus tabs are removed from the end, the rest renamed
  // and new ones added: three tabs and two projects remove tab 2 and rename tabs 0 and 1.
  const QSignalBlocker blocker(ProjectPages);
  while (ProjectPages->count() > Pages.Count())
    ProjectPages->removeTab(ProjectPages->count() - 1);
  for (int i = 0; i < Pages.Count(); ++i) {
    const QString caption = TabCaption(Pages.Tab(i).Caption);
    if (i < ProjectPages->count())
      ProjectPages->setTabText(i, caption);
    else
      ProjectPages->addTab(caption);
  }
  ProjectPages->setCurrentIndex(Pages.ActivePageIndex());
}

void TProjectsFrameForm::ShowCurrentProject() {
  // The name is saved as it is typed; setting it again would move the caret of a user still typing.
  if (const QString name = QString::fromStdString(Pages.Current().Caption); ProjectNameEdit->text() != name) {
    const QSignalBlocker blocker(ProjectNameEdit);
    ProjectNameEdit->setText(name);
  }
  // Row -1 stands for the project's own comment.
  ShowComment(TCommentTarget{CurrentSection(), -1, {}});
  FileAndProjDescPanel->setText(LangString("sCaptionProjDesc", "Project Comments"));
}

void TProjectsFrameForm::ShowComment(const std::optional<TCommentTarget>& target) {
  // For the same target nothing is saved or reloaded, so unsaved text and the caret stay where
  // they are.
  if (target == FCommentTarget)
    return;
  // The previous target's text is saved before the box is reused.
  SaveComment();
  FCommentTarget = target;
  FCommentEdited = false;
  const QSignalBlocker blocker(FileAndProjDescMemo);
  // Without a target the box is disabled and cleared.
  FileAndProjDescMemo->setEnabled(target.has_value());
  if (!target) {
    FileAndProjDescMemo->clear();
    return;
  }
  const std::string stored =
      target->Row < 0 ? Projects.ReadValue(target->Section, "ProjectComments").value_or("")
                      : Projects.ReadValue(target->Section, TProjectsFile::FileCommentsKey(target->Row + 1)).value_or("");
  FileAndProjDescMemo->setPlainText(CommentToMemo(CommentDeCript(stored)));
}

void TProjectsFrameForm::SaveComment() {
  // Nothing is saved unless the text was edited since it was last shown or saved.
  if (!FCommentTarget || !FCommentEdited)
    return;
  // Cleared even when the save below turns out to have nothing left to write to.
  FCommentEdited = false;
  const TCommentTarget& target = *FCommentTarget;
  const std::string text = FileAndProjDescMemo->toPlainText().toStdString();
  if (target.Row < 0) {
    // A removed project keeps no comment.
    if (Projects.ReadValue(target.Section, "ProjectName"))
      Projects.SaveProjectComments(target.Section, text);
    return;
  }
  int fileNumber = target.Row + 1;
  // The row may no longer match the file once the list has changed. If File1 was removed, a target
  // at row 2 whose File3 now holds another file is found by name as entry 1 and saved as File2.
  if (Projects.ReadValue(target.Section, TProjectsFile::FileNameKey(fileNumber)) != target.FileName.toStdString()) {
    const std::vector<TProjectFileEntry> entries = Projects.ReadFileEntries(target.Section);
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const TProjectFileEntry& candidate) {
      return candidate.Name == target.FileName.toStdString();
    });
    if (entry == entries.end())
      return; // the file left the project
    fileNumber = static_cast<int>(entry - entries.begin()) + 1;
  }
  // The list shows comments, so it is refreshed only when something was written for the project
  // that is shown.
  if (Projects.SaveFileComments(target.Section, fileNumber, text) && target.Section == CurrentSection())
    RefreshList();
}

void TProjectsFrameForm::ProjectNameEditChange(const QString& text) {
  // Each keystroke renames the project in the file; only the current tab's text is updated,
  // without a ShowTabs.
  Pages.RenameCurrent(text.toStdString());
  ProjectPages->setTabText(Pages.ActivePageIndex(), TabCaption(Pages.Current().Caption));
}

// The project's comment is saved at each keystroke; a file's when the box is left, as saving it lists the files again.
void TProjectsFrameForm::FileAndProjDescMemoChange() {
  FCommentEdited = true;
  // A project comment (Row < 0) is saved at once; a file's waits for FocusOut.
  if (FCommentTarget && FCommentTarget->Row < 0)
    SaveComment();
}

void TProjectsFrameForm::FileAndProjDescMemoExit() {
  SaveComment();
}

void TProjectsFrameForm::ChangeDescription1Click() {
  // A disabled box has no target to describe.
  if (!FileAndProjDescMemo->isEnabled())
    return;
  FileAndProjDescMemo->setFocus();
  FileAndProjDescMemo->selectAll();
}

void TProjectsFrameForm::ProjectPopupMenuPopup() {
  const TProjectPopupStates states = ProjectPopupMenuStates(Pages.Count(), SelectedFileCount());
  RemoveProject1->setEnabled(states.RemoveProject);
  RemoveFile1->setEnabled(states.RemoveFile);
  RenameFile1->setEnabled(states.RenameFile);
  CreateDuplicate1->setEnabled(states.CopyFile);
  DeleteFile1->setEnabled(states.DeleteFile);
  OpenFolder1->setEnabled(states.OpenFolder);
  ChangeDescription1->setEnabled(states.ChangeDescription);
}

bool TProjectsFrameForm::eventFilter(QObject* watched, QEvent* event) {
  // FocusOut is only observed; it falls through to the base filter.
  if (watched == FileAndProjDescMemo && event->type() == QEvent::FocusOut)
    FileAndProjDescMemoExit();
  if (watched == ProjectView && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The Enter that ends a rename comes on from the name's editor: it takes the name, it opens nothing.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !RenameInProgress()) {
      ProjectViewDblClick();
      // Consumed, so the view does not also handle the Enter.
      return true;
    }
  }
  if ((watched == PanelFileNotFound || watched == Image1 || watched == Label1) &&
      event->type() == QEvent::MouseButtonRelease) {
    PanelFileNotFoundClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

int TProjectsFrameForm::SelectedFileCount() const {
  // This counts every selected item, and the view selects whole rows.
  return static_cast<int>(ProjectView->selectedItems().size());
}

int TProjectsFrameForm::FirstSelectedRow() const {
  // Selection order is not row order, so the smallest row is searched for; -1 when nothing is
  // selected.
  int first = -1;
  for (QTreeWidgetItem* item : ProjectView->selectedItems()) {
    const int row = ProjectView->indexOfTopLevelItem(item);
    if (first < 0 || row < first)
      first = row;
  }
  return first;
}

void TProjectsFrameForm::StopListWorker() {
  // RefreshList then starts a fresh worker instead of resuming one that has stopped.
  FNeedNewWorker = true;
  if (FListThread)
    FListThread->Stop();
  FListThread = nullptr;
  FListBusy = false;
  // Only finished threads are destroyed; a stopped one still running keeps its owner in the list
  // until a later call finds it finished.
  std::erase_if(FListThreads, [](const std::unique_ptr<TCreateListThread>& thread) { return thread->isFinished(); });
}

// Each project has a worker of its own, so rows of the previous project can never reach this one's list.
void TProjectsFrameForm::StartListWorker() {
  FNeedNewWorker = false;
  auto thread = std::make_unique<TCreateListThread>(
      this, Projects.FileName(), CurrentSection(), FScriptExtensions,
      [this](int pass, std::optional<std::vector<TProjectFileRow>> rows) { EndListPass(pass, std::move(rows)); });
  // FListThread points at the worker in use; FListThreads owns it.
  FListThread = thread.get();
  FListThreads.push_back(std::move(thread));
  FListThread->start();
  // The first pass is requested right away.
  RequestListPass();
}

void TProjectsFrameForm::RefreshList() {
  // After StopListWorker there is no worker to resume, so a new one is started.
  if (FNeedNewWorker)
    StartListWorker();
  else
    RequestListPass();
}

// A change after this moment marks the list again and is seen by a later pass.
void TProjectsFrameForm::RequestListPass() {
  FFolderChanged = false;
  FListBusy = true;
  // The pass number that Resume returns is kept as the pass requested last.
  FRequestedPass = FListThread->Resume();
}
