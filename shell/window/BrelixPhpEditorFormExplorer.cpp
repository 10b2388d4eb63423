// The explorer bar's place in the main window: its pages, the code explorer's refresh and the file explorer's
// state between runs.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/LangStrings.h"
#include "platform/qt/ShellUtils.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/explorers/CodeExplorerDrop.h"
#include "shell/explorers/CodeExplorerTree.h"
#include "shell/explorers/ExplorerBar.h"
#include "shell/explorers/ShellTree.h"
#include "shell/documents/DocumentTabControl.h"

void TBrelixPhpEditorForm::CreateExplorerBar() {
  // The explorer pages are placed in the dock widget FExplorerBar, and files opened from either
  // explorer go through OpenFile like any other file.
  FExplorerBarPages = new TExplorerBar(FExplorerBar);
  FExplorerBar->setWidget(FExplorerBarPages);
  FExplorerBarPages->OnOpenFile = [this](const QString& fileName) { OpenFile(fileName); };
  FExplorerBarPages->FileExplorer()->OnRenamed = [this](const QString& oldPath, const QString& newPath) {
    FileRenamed(oldPath, newPath);
  };

  TCodeExplorerTree* tree = FExplorerBarPages->TreeView();
  // The code explorer reaches the window only through the function objects set below: the active
  // editor, whether the bar is shown, and giving the focus back to the editor.
  FCodeExplorer = new TCodeExplorer(*tree, this);
  FCodeExplorer->ActiveEditor = [this] { return GetActiveEditor(); };
  FCodeExplorer->BarVisible = [this] { return !FExplorerBar->isHidden(); };
  FCodeExplorer->FocusEditor = [this] {
    if (TTabSheet* sheet = GetActiveSheet())
      SafeSetFocus(SheetEditorWidget(sheet));
  };
  // Gives the folder of the active sheet's file when its hint is an absolute path, e.g.
  // "/srv/site/a.php" gives "/srv/site". An unsaved or missing sheet gives an empty string.
  tree->DocumentFolder = [this] {
    const TTabSheet* sheet = GetActiveSheet();
    const QFileInfo file(sheet ? sheet->Hint() : QString());
    return sheet && file.isAbsolute() ? file.absolutePath() : QString();
  };
  tree->OnOpenFile = [this](const QString& fileName) { OpenFile(fileName); };
  // Lets other parts of the window restart the code explorer's scan through the hooks, without
  // knowing the explorer itself.
  Hooks.RestartInspectorTimer = [this] { FCodeExplorer->RestartInspectorTimer(); };

  // Hiding the bar empties the tree; showing it scans again after the pause.
  connect(Item("TBExplorerBar"), &QAction::toggled, this, [this](bool shown) {
    if (!FCodeExplorer) // the window is going
      return;
    if (shown)
      FCodeExplorer->RestartInspectorTimer();
    else
      FCodeExplorer->ExplorerBarClose();
  });

  // The editor menu's first three items lead to the word at the caret.
  for (const char* name : {"TBOpenFileAtCursor", "TBGotoFunction", "TBGotoClass"}) {
    QAction* item = Item(name);
    FNotAvailable.remove(item);
    item->setEnabled(true);
    item->setToolTip({});
    item->setStatusTip({});
  }
  connect(Item("TBOpenFileAtCursor"), &QAction::triggered, this,
          [this] { OpenFile(Item("TBOpenFileAtCursor")->toolTip()); });
  for (const char* name : {"TBGotoFunction", "TBGotoClass"})
    connect(Item(name), &QAction::triggered, this, [this, name] {
      // The item's data holds the tree index stored when the menu opened. If Position finds no
      // position for that index, nothing happens.
      if (const auto pos = FExplorerBarPages->TreeView()->Position(Item(name)->data().toInt()))
        FCodeExplorer->GoTo(*pos);
    });
  connect(FTBPopupEditor, &QMenu::aboutToShow, this, [this] { TBPopupEditorPopup(); });

  FileExplorerPath = [this] { return FExplorerBarPages->FileExplorerPath(); };
  FileExplorerMaskIndex = [this] { return FExplorerBarPages->FileExplorerMask()->currentIndex(); };
  FileExplorerMaskChange = [this](int index) { FExplorerBarPages->FileExplorerMaskChange(index); };
  // The file explorer starts with its first mask.
  FExplorerBarPages->FileExplorerMaskChange(0);
}

namespace {

QString Caption(const char* identifier, const char* text, const QString& word) {
  return QString::fromStdString(GetLangString(identifier, text)).replace("%s", word);
}

} // namespace

void TBrelixPhpEditorForm::TBPopupEditorPopup() {
  const TCustomEasyEdit* editor = GetActiveEditor();
  // The word at the caret drives all three items, and its surrounding blanks are trimmed first.
  const QString word = QString::fromStdU16String(editor->EditSource().GetWordAtCaret()).trimmed();
  const TCodeExplorerTree* tree = FExplorerBarPages->TreeView();
  QAction* openFile = Item("TBOpenFileAtCursor");
  QAction* gotoFunction = Item("TBGotoFunction");
  QAction* gotoClass = Item("TBGotoClass");

  QString path;
  const QString folder = tree->DocumentFolder ? tree->DocumentFolder() : QString();
  if (!word.isEmpty() && !folder.isEmpty()) {
    // Backslashes become slashes and one leading slash is dropped, so the word is taken relative
    // to the document's folder, e.g. "\inc\db.php" under folder F gives "F/inc/db.php".
    QString name = word;
    name.replace('\\', '/');
    if (name.startsWith('/'))
      name.remove(0, 1);
    path = QDir(folder).filePath(name);
  }
  // The item is offered only when that path names an existing file; otherwise it stays hidden,
  // though its caption is still set.
  openFile->setVisible(!path.isEmpty() && QFileInfo(path).isFile());
  openFile->setText(Caption("const_OpenFileAtCursor", "Open File \"%s\"", word));
  openFile->setToolTip(path);

  // Shown when the name is listed at the top level and the caret is not on its line already.
  const auto offer = [&](QAction* item, int index, const char* identifier, const char* text) {
    // Line in the scan position counts from 1 and the caret's Y counts from 0, hence the minus 1.
    // The index is stored in the item's data for its triggered handler.
    const std::optional<TScanPos> pos = word.isEmpty() ? std::nullopt : tree->Position(index);
    item->setData(index);
    item->setText(Caption(identifier, text, word));
    item->setVisible(pos && pos->Line - 1 != editor->CaretPos().Y);
  };
  offer(gotoFunction, tree->FindFunctionNode(word), "const_GotoFunctionAtCursor", "Goto Function \"%s\"");
  offer(gotoClass, tree->FindClassNode(word), "const_GotoClassAtCursor", "Goto Class \"%s\"");

  const QList<QAction*> items = FTBPopupEditor->actions();
  // The separator after the Goto Class item is hidden when all three items are hidden, so no
  // separator is left standing alone in the menu.
  const qsizetype separator = items.indexOf(gotoClass) + 1;
  if (separator > 0 && separator < items.size() && items[separator]->isSeparator())
    items[separator]->setVisible(openFile->isVisible() || gotoFunction->isVisible() || gotoClass->isVisible());
}

void TBrelixPhpEditorForm::HiddenEasyEditDragOver(TEasyEditWidget& editor, QDropEvent& event) {
  // Only code explorer insertions are accepted, and only by an editor that can be written to.
  if (!CodeExplorerInsertionOf(event.mimeData()) || editor.Editor().ReadOnly()) {
    event.ignore();
    return;
  }
  // A copy: the tree keeps its node.
  event.setDropAction(Qt::CopyAction);
  event.accept();
}

void TBrelixPhpEditorForm::HiddenEasyEditDragDrop(TEasyEditWidget& editor, QDropEvent& event) {
  const std::optional<TCodeExplorerInsertion> insertion = CodeExplorerInsertionOf(event.mimeData());
  TCustomEasyEdit& edit = editor.Editor();
  if (!insertion || edit.ReadOnly()) {
    event.ignore();
    return;
  }
  event.setDropAction(Qt::CopyAction);
  event.accept();
  TCustomEasyEditSource& source = edit.EditSource();
  const QPoint point = event.position().toPoint();
  TEasyWrapPart part = 0;
  // The drop point becomes a text position. With the beyond-end-of-line option, the position may
  // lie past the end of the line.
  const TPoint dropPoint = edit.ClientToTextPos({point.x(), point.y()}, source.HasOption(srBeyondEol), part);
  source.BeginUndoBlock();
  source.BeginChange(ckInsert);
  source.SetCaretPoint(dropPoint);
  // The caret may stand only at a tab's edge; the text starts where it stands, at a display column.
  const TPoint at = source.Caret();
  source.InsertText(insertion->Text);
  if (at.Y < source.Lines().GetCount()) {
    const WideString line = source.Lines().GetRaw(at.Y);
    // The caret ends CaretBack characters before the end of the inserted text, measured on the
    // drop line. For example, "foo()" with CaretBack 1 leaves the caret between the parentheses.
    const int start = source.ColumnToCharIndex(line, at.X);
    const int end = start + static_cast<int>(insertion->Text.size()) - insertion->CaretBack;
    source.SetCaretPos(source.CharIndexToColumn(line, end), at.Y);
  }
  source.EndChange();
  source.EndUndoBlock();
  editor.setFocus();
  edit.MakeCaretVisible();
}
