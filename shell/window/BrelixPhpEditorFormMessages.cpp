// The main window's syntax check and each sheet's Messages window: its menus, going to a message's line and
// sizing the bottom panel that carries it.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "run/launch/RunOptionsForm.h"
#include "run/console/SyntaxCheck.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/startup/ProgramStart.h"
#include "shell/documents/SheetParts.h"

namespace {

// Gives the first selected item, or null when there is no list or nothing is selected, so callers
// act on one message at most.
QListWidgetItem* SelectedMessage(const QListWidget* list) {
  if (!list)
    return nullptr;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// Both checks must hold: the name must point at an existing regular file that also has execute
// permission, so a directory or a plain text file fails.
bool IsExecutableFile(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isFile() && info.isExecutable();
}

// Only an existing file by its full name counts: the syntax check names its document by the sheet's caption.
bool NamesAnotherFile(const QString& named, const QString& sheetHint) {
  const QFileInfo info(named);
  if (named.isEmpty() || !info.isAbsolute() || !info.isFile())
    return false;
  // Canonical paths are compared, so two spellings of the same file count as one file; a hint
  // naming no existing file gives an empty canonical path, which never equals that of the existing
  // named file.
  return info.canonicalFilePath() != QFileInfo(sheetHint).canonicalFilePath();
}

} // namespace

void TBrelixPhpEditorForm::CreateMessagesMenus() {
  FSyntaxCheckBtn = new QAction(QStringLiteral("Syntax Check"), this);
  FSyntaxCheckBtn->setObjectName(QStringLiteral("SyntaxCheckBtn"));
  // Adding the action to the form keeps F12 working with no menu shown, and the handler reads the
  // active sheet at the time of the key press.
  FSyntaxCheckBtn->setShortcut(QKeySequence(Qt::Key_F12));
  connect(FSyntaxCheckBtn, &QAction::triggered, this, [this] { TBSyntaxCheckMenuClick(); });
  addAction(FSyntaxCheckBtn);

  FMessagesPopupMenu = new QMenu(this);
  FMessagesPopupMenu->setObjectName(QStringLiteral("MessagesPopupMenu"));
  FMessagesGoToLine = FMessagesPopupMenu->addAction(QStringLiteral("Go To Line"));
  FMessagesGoToLine->setObjectName(QStringLiteral("MessagesGoToLine"));
  QFont bold = FMessagesGoToLine->font();
  bold.setBold(true);
  FMessagesGoToLine->setFont(bold);
  // Hidden at first; MessagesPopupMenuPopup sets the item and its separator from the selected
  // message before each popup.
  FMessagesGoToLine->setVisible(false);
  connect(FMessagesGoToLine, &QAction::triggered, this, [this] { MessagesGoToLineClick(); });
  FMessagesGoToLineSeparator = FMessagesPopupMenu->addSeparator();
  FMessagesGoToLineSeparator->setObjectName(QStringLiteral("MessagesGoToLineSeparator"));
  FMessagesGoToLineSeparator->setVisible(false);
  FMessagesCopyLine = FMessagesPopupMenu->addAction(QStringLiteral("Copy Line"));
  FMessagesCopyLine->setObjectName(QStringLiteral("MessagesCopyLine"));
  connect(FMessagesCopyLine, &QAction::triggered, this, [this] { MessagesCopyLineClick(); });
  FMessagesCopyAll = FMessagesPopupMenu->addAction(QStringLiteral("Copy All Messages"));
  FMessagesCopyAll->setObjectName(QStringLiteral("MessagesCopyAll"));
  connect(FMessagesCopyAll, &QAction::triggered, this, [this] { MessagesCopyAllClick(); });

  FMessagesToolWindowPopupMenu = new QMenu(this);
  FMessagesToolWindowPopupMenu->setObjectName(QStringLiteral("MessagesToolWindowPopupMenu"));
  QAction* close = FMessagesToolWindowPopupMenu->addAction(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("TBXItem3"));
  connect(close, &QAction::triggered, this, [this] { TBXItem3Click(); });
}

// Every sheet's window shares the form's menus and handlers, which act on the active sheet.
void TBrelixPhpEditorForm::WireMessagesWindow(TMessagesToolWindow* window) {
  // The window itself is captured so the panel sizing acts on that window's own splitter, not on
  // whichever sheet is active.
  window->OnVisibleChanged = [this, window] { SynCheckWindowVisibleChanged(window); };
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(window, &QWidget::customContextMenuRequested, this, [this, window](const QPoint& position) {
    FMessagesToolWindowPopupMenu->popup(window->mapToGlobal(position));
  });
  QListWidget* list = window->List();
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
    // The menu state is refreshed first so its items match the selection at the moment of the
    // right click.
    MessagesPopupMenuPopup();
    // A list's context menu position is in its viewport's coordinates, hence the viewport mapping.
    FMessagesPopupMenu->popup(list->viewport()->mapToGlobal(position));
  });
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { SynCheckListBoxDblClick(); });
}

TMessagesToolWindow* TBrelixPhpEditorForm::GetActiveMessagesWindow() const {
  QListWidget* list = GetActiveMessagesList();
  // Null unless the list's direct parent is a messages tool window.
  return list ? qobject_cast<TMessagesToolWindow*>(list->parentWidget()) : nullptr;
}

// --- The check

void TBrelixPhpEditorForm::TBSyntaxCheckMenuClick() {
  TTabSheet* sheet = GetActiveSheet();
  TCustomEasyEdit* editor = GetActiveEditor();
  if (!sheet || !editor)
    return;
  // The button stays disabled during the check; the guard's destructor enables it again on every
  // way out, early returns and exceptions included.
  FSyntaxCheckBtn->setEnabled(false);
  struct TEnableAgain {
    QAction* Button;
    ~TEnableAgain() { Button->setEnabled(true); }
  } enableAgain{FSyntaxCheckBtn};

  if (FPageControlEx->currentIndex() != 0)
    FPageControlEx->setCurrentIndex(0);

  // Without an executable interpreter only a warning is shown and no temporary file is made.
  const QString php = FindPhpInterpreter();
  if (!IsExecutableFile(php)) {
    ShowMessageBox(this, SynCheckPhpNotFoundText(), QString::fromUtf8(AppTitle), MB_OK | MB_ICONWARNING);
    return;
  }

  TSynCheckProgressForm form(this);
  form.CheckPhpPath = php;
  form.CheckDocName = sheet->Caption();
  const std::string fileName = editor->EditSource().FileName();
  // An unsaved document has no file name, so the work directory is left empty.
  form.CheckWorkDir = fileName.empty() ? QString() : QString::fromStdString(ExtractFilePath(fileName));
  try {
    // The editor's current lines, not the file on disk, are saved to the temporary file, so
    // unsaved edits are what gets checked.
    form.CheckFileName = QString::fromStdString(CreateTempFile(GetTempFolder(), "kwp"));
    editor->Lines().SaveToFile(form.CheckFileName.toStdString());
    form.exec();
  } catch (const std::exception& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()), QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
  }
  // Runs on success and failure alike; if CreateTempFile threw, the name is still empty here.
  DeleteSynCheckFile(form.CheckFileName);
  // A check that did not finish leaves the earlier messages in place.
  if (!form.CheckDone)
    return;
  TMessagesToolWindow* window = GetActiveMessagesWindow();
  if (!window)
    return;
  window->List()->clear();
  window->List()->addItems(SynCheckMessageItems(form.CheckOutput));
  window->show();
}

// --- Messages

void TBrelixPhpEditorForm::MarkMessageLine() {
  // Only the first selected message is used; a line number of zero or less means the message
  // points nowhere.
  const QListWidgetItem* item = SelectedMessage(GetActiveMessagesList());
  if (!item || !GetActiveEditor() || !GetActiveSheet())
    return;
  const int number = MessageLineNumber(item->text());
  if (number <= 0)
    return;
  // A message from a file the document includes leads into that file, opened or brought to the front.
  const QString named = MessageFileName(item->text());
  if (NamesAnotherFile(named, GetActiveSheet()->Hint())) {
    // An open file is only brought to the front: OpenFile would ask whether to open it again.
    int open = -1;
    // Stops at the first sheet whose hint names the same file as the message.
    for (int i = 0; i < SheetCount() && open < 0; ++i)
      if (!NamesAnotherFile(named, FFilesPageControl->Pages(i)->Hint()))
        open = i;
    if (open >= 0) {
      FFilesPageControl->SetActivePageIndex(open);
      FilesPageControlChange(FFilesPageControl);
    } else {
      OpenFile(QFileInfo(named).absoluteFilePath());
    }
    // If the file could not be opened or brought to the front, no line is marked in the wrong
    // document.
    if (NamesAnotherFile(named, GetActiveSheet()->Hint()))
      return;
  }
  TCustomEasyEdit* editor = GetActiveEditor();
  const int count = editor ? editor->Lines().GetCount() : 0;
  if (count == 0)
    return;
  // The copy that was checked may have had a last line the document no longer has.
  const int line = std::min(number - 1, count - 1);
  editor->SetCaretPos(TPoint{0, line});
  // Set after the caret move, which would otherwise take the mark away at once.
  const int style = editor->LineStyles().IndexOf(u"Error");
  if (style >= 0)
    editor->EditSource().SetTempLineStyle(line, style);
  // Focus goes back to the editor so typing continues at the marked line.
  SafeSetFocus(SheetEditorWidget(GetActiveSheet()));
}

void TBrelixPhpEditorForm::SynCheckListBoxDblClick() {
  MarkMessageLine();
}

void TBrelixPhpEditorForm::MessagesGoToLineClick() {
  MarkMessageLine();
}

void TBrelixPhpEditorForm::MessagesPopupMenuPopup() {
  const QListWidgetItem* item = SelectedMessage(GetActiveMessagesList());
  const QString text = item ? item->text() : QString();
  // A null pointer tells MessagesMenuState that no message is selected.
  const TMessagesMenuState state = MessagesMenuState(item ? &text : nullptr);
  FMessagesGoToLine->setVisible(state.GoToLineVisible);
  FMessagesGoToLine->setEnabled(state.GoToLineEnabled);
  FMessagesGoToLineSeparator->setVisible(state.SeparatorVisible);
  FMessagesCopyLine->setEnabled(state.CopyLineEnabled);
}

void TBrelixPhpEditorForm::MessagesCopyLineClick() {
  if (const QListWidgetItem* item = SelectedMessage(GetActiveMessagesList()))
    QGuiApplication::clipboard()->setText(MessageCopyText(item->text()));
}

// Every item is copied, selected or not; an empty list still replaces the clipboard with whatever
// MessagesCopyAllText makes of no items.
void TBrelixPhpEditorForm::MessagesCopyAllClick() {
  const QListWidget* list = GetActiveMessagesList();
  if (!list)
    return;
  QStringList items;
  for (int i = 0; i < list->count(); ++i)
    items << list->item(i)->text();
  QGuiApplication::clipboard()->setText(MessagesCopyAllText(items));
}

// Closes only the active sheet's messages window.
void TBrelixPhpEditorForm::TBXItem3Click() {
  if (TMessagesToolWindow* window = GetActiveMessagesWindow())
    window->hide();
}

// The window is also shown and hidden with its sheet when another sheet becomes active; only its own
// showing and hiding (isHidden) moves the panel.
void TBrelixPhpEditorForm::SynCheckWindowVisibleChanged(TMessagesToolWindow* sender) {
  // The code walks up from window to dock to bottom panel to splitter; any other nesting, or a
  // splitter without exactly two panes, leaves the sizes alone.
  auto* dock = qobject_cast<TSheetDock*>(sender->parentWidget());
  QWidget* bottomPanel = dock ? dock->parentWidget() : nullptr;
  auto* splitter = bottomPanel ? qobject_cast<QSplitter*>(bottomPanel->parentWidget()) : nullptr;
  if (!splitter || splitter->count() != 2)
    return;
  const QList<int> sizes = splitter->sizes();
  const int total = sizes[0] + sizes[1];
  if (!sender->isHidden()) {
    // A bottom pane that already has height is kept as it is.
    if (sizes[1] > 0)
      return;
    // MessagesPanelHeight gets the height saved at the last hide and the splitter's height; with
    // sizes {600, 0} and a result of 150, the panes become {450, 150}.
    const int height = MessagesPanelHeight(dock->Tag(), splitter->height());
    splitter->setSizes({total - height, height});
    return;
  }
  // A pane that is already collapsed has no height worth saving, so the stored one is kept.
  if (sizes[1] == 0)
    return;
  // The current height is saved before collapsing, so {450, 150} stores 150 and becomes {600, 0}.
  dock->SetTag(sizes[1]);
  splitter->setSizes({total, 0});
}
