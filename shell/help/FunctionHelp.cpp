// The main window's function hints, function list and Help commands.
#include "shell/help/FunctionHelp.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>

#include "editor/control/EasyEditWidget.h"
#include "editor/paint/EasyPainter.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "shell/help/About.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/help/HintWindow.h"
#include "shell/help/HelpWindow.h"
#include "shell/help/PhpHelp.h"
#include "shell/startup/ProgramStart.h"

namespace {

QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Typing over the selection: one change and one undo step that removes the selection, inserts the text (one
// line) and puts the caret after it.
void InsertOverSelection(TCustomEasyEdit& editor, const WideString& text) {
  // The change and the undo block are opened in this order and closed in the reverse order, so the
  // delete and the insert form one undo step.
  TCustomEasyEditSource& source = editor.EditSource();
  source.BeginChange(ckInsert);
  source.BeginUndoBlock();
  if (editor.View().HasSelection())
    editor.DeleteSelection();
  // Read after the deletion, so the text goes where the selection started. The caret then moves
  // right by the text's length in UTF-16 units; inserting "strlen(" at (4, 2) leaves it at (11,
  // 2).
  const TPoint caret = source.Caret();
  source.InsertText(text);
  source.SetCaretPos(caret.X + static_cast<int>(text.size()), caret.Y);
  source.EndUndoBlock();
  source.EndChange();
}

} // namespace

QPoint CaretClientPoint(TCustomEasyEdit& editor) {
  // The painter gives the caret's pixel relative to the top line.
  const TPoint pixel =
      editor.Painter().TextToPixel(editor.CaretPos(), editor.TopLine(), editor.View().CaretWrapPart() != 0);
  // Subtracts the horizontal scroll and adds the text area's origin; for example, LeftCol 3 with
  // CharWidth 8 moves the point 24 pixels to the left.
  return {editor.TextLeft() + pixel.X - editor.LeftCol() * editor.CharWidth(), editor.TextTop() + pixel.Y};
}

TFunctionHelp::TFunctionHelp(TBrelixPhpEditorForm& form)
    : QObject(&form), FForm(form), FFunctionsListBox(new QListWidget(&form)), FHintComponent(new TDCHint(&form)) {
  setObjectName("FunctionHelp");
  FFunctionsListBox->setObjectName("FunctionsListBox");
  FFunctionsListBox->setSortingEnabled(true);
  FFunctionsListBox->resize(200, 100);
  FFunctionsListBox->setFont(PixelFont("MS Sans Serif", 13, false));
  FFunctionsListBox->setUniformItemSizes(true);
  FFunctionsListBox->hide();
  FFunctionsListBox->installEventFilter(this);
  connect(FFunctionsListBox, &QListWidget::itemDoubleClicked, this, [this] { FunctionsListBoxDblClick(); });
  connect(FFunctionsListBox, &QListWidget::itemClicked, this, [this] { FunctionsListBoxClick(); });

  FHintComponent->setObjectName("FHint");
  FHintComponent->SetInterval(30000);
  FHintComponent->SetImmediate(true);
  FHintComponent->HintWindow()->setFont(PixelFont("Tahoma", 11, false));
  QFont bold = PixelFont("Tahoma", 11, true);
  FHintComponent->SetBoldFont(bold);
  FHintComponent->SetVisible(false);

  // The default insertion; the function member can be replaced.
  InsertText = InsertOverSelection;
  ShowHelpPathDialog = [this] { ShowHelpForm(&FForm); };

  // The window may outlive this object, or this object the window's members while the window goes; the
  // hooks therefore hold a guarded pointer and the destructor leaves the window alone.
  const QPointer<TFunctionHelp> self(this);
  // Reports false once this object has been destroyed.
  FForm.Hooks.HintVisible = [self] { return self && self->FHintComponent->Visible(); };
  FForm.Hooks.ShowFunctionHint = [self] {
    if (self)
      self->ShowFunctionHint();
  };
  FForm.Hooks.HideHint = [self] {
    if (self)
      self->HideHint();
  };
  // Connected with this as the context, so the connection ends when this object is destroyed.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget* now) { EditorFocusChanged(old, now); });
}

TFunctionHelp::~TFunctionHelp() {
  // Both belong to the window, which may already be deleting them. The list loses its focus as it goes,
  // which is no reason to move the focus any more.
  if (FFunctionsListBox)
    FFunctionsListBox->removeEventFilter(this);
  delete FFunctionsListBox.data();
  delete FHintComponent.data();
}

// --- Loading

void TFunctionHelp::LoadFunctionHints() {
  const QString fileName = QString::fromStdString(GetDataFilePath(FunctionHintsFileName));
  // A missing file leaves no hints. The list is cleared either way, so names from an earlier load
  // never remain.
  FFunctionHints = QFileInfo(fileName).isFile() ? TFunctionHints::LoadFromFile(fileName) : std::nullopt;
  FFunctionsListBox->clear();
  if (!FFunctionHints) {
    // Offers to open the web site, where the missing files can be fetched.
    if (ShowMessageBox(&FForm, MissingProgramFilesQuestion(), QString::fromUtf8(AppTitle),
                       MB_YESNO | MB_ICONERROR) == IDYES)
      ShellOpenOrReport(&FForm, BuildWebSiteUrl());
    return;
  }
  // The list sorts its items itself, because sorting was enabled in the constructor.
  FFunctionsListBox->addItems(FunctionListNames(FFunctionHints->Lines()));
  // Uniform rows take the first row's height.
  if (FFunctionsListBox->count() > 0)
    FFunctionsListBox->item(0)->setSizeHint(QSize(-1, 16));
}

// --- The hint

QWidget* TFunctionHelp::ActiveEditorWidget() const {
  // Null when no sheet is open or the editor's window is not a TEasyEditWidget.
  if (FForm.SheetCount() == 0)
    return nullptr;
  TCustomEasyEdit* editor = FForm.GetActiveEditor();
  return editor ? dynamic_cast<TEasyEditWidget*>(editor->Window()) : nullptr;
}

void TFunctionHelp::ShowFunctionHint() {
  if (FForm.SheetCount() == 0)
    return;
  TCustomEasyEdit* editor = FForm.GetActiveEditor();
  if (!editor)
    return;
  const TPoint caret = editor->CaretPos();
  const TEasyStrings& lines = editor->Lines();
  if (caret.Y < 0 || caret.Y >= lines.GetCount())
    return;
  // The line as stored, so a tab before the name is trimmed off as the name's own blank; the caret's column
  // counts the tabs' width.
  const WideString line = lines.GetRaw(caret.Y);
  // A caret past the end of the line, in display columns, gets no hint.
  if (caret.X > editor->EditSource().LineDisplayLength(caret.Y))
    return;
  // The display column is turned into an index into the raw line, from which the function name
  // before the opening parenthesis is found.
  const WideString name = FunctionNameBeforeParen(line, editor->EditSource().ColumnToCharIndex(line, caret.X));
  if (name.empty() || !FFunctionHints)
    return;
  FHintComponent->SetCaption(FFunctionHints->Hint(QString::fromStdU16String(name)));
  // A name without an entry in the hints gives an empty caption and shows nothing.
  if (FHintComponent->Caption().isEmpty())
    return;
  FForm.HintAnchor = {caret.Y, caret.X};
  auto* widget = dynamic_cast<TEasyEditWidget*>(editor->Window());
  const QPoint origin = widget ? widget->viewport()->mapToGlobal(QPoint(0, 0)) : QPoint();
  FHintComponent->SetVisible(true);
  TDCHintWindow* window = FHintComponent->HintWindow();
  // Placed from the viewport's global origin plus the caret point, with the hint's own height
  // passed along; without an editor widget the origin is (0, 0).
  window->move(FunctionHintPosition(origin, CaretClientPoint(*editor), window->height()));
}

void TFunctionHelp::HideHint() {
  FHintComponent->SetVisible(false);
}

void TFunctionHelp::HiddenEasyEditKeyPress(char16_t key) {
  // A closing parenthesis ends the call, so the hint goes away.
  if (key == u')')
    HideHint();
}

void TFunctionHelp::HiddenEasyEditExit() {
  HideHint();
}

void TFunctionHelp::EditorFocusChanged(QWidget* old, QWidget* /*now*/) {
  // Walks up from the widget losing the focus to the nearest editor widget and stops there. The
  // hint hides only when that editor belongs to one of the form's sheets.
  for (QWidget* widget = old; widget; widget = widget->parentWidget()) {
    if (auto* editorWidget = dynamic_cast<TEasyEditWidget*>(widget)) {
      if (FForm.SheetOfEditor(&editorWidget->Editor()))
        HiddenEasyEditExit();
      return;
    }
  }
}

// --- The function list

void TFunctionHelp::TBInsertFunctionClick() {
  QWidget* widget = ActiveEditorWidget();
  if (!widget)
    return;
  TCustomEasyEdit& editor = *FForm.GetActiveEditor();
  FTypedName.reset();
  const TCustomEasyEditSource& source = editor.EditSource();
  const TPoint caret = editor.CaretPos();
  // Used only with no selection and the caret within the line; otherwise the list opens where it
  // last was.
  if (!editor.HasSelection() && caret.Y < source.Lines().GetCount() &&
      caret.X <= source.LineDisplayLength(caret.Y)) {
    // The list starts at the name typed so far, which the choice then replaces.
    const WideString line = source.Lines().GetRaw(caret.Y);
    const int end = source.ColumnToCharIndex(line, caret.X);
    const int start = TypedFunctionNameStart(line, end);
    if (start < end) {
      // The typed name's start and end are kept as display columns on the caret's line, for
      // FunctionsListBoxDblClick.
      FTypedName = TTypedName{caret.Y, source.CharIndexToColumn(line, start), caret.X};
      const QString typed =
          QString::fromStdU16String(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
      // Finds the first name not below the typed text, ignoring case; for example "str" lands on
      // the first name from "str" on. If every name is smaller, the last one is chosen. With an
      // empty list, item(-1) is null and nothing is selected.
      int row = 0;
      while (row < FFunctionsListBox->count() &&
             FFunctionsListBox->item(row)->text().compare(typed, Qt::CaseInsensitive) < 0)
        ++row;
      if (QListWidgetItem* item = FFunctionsListBox->item(std::min(row, FFunctionsListBox->count() - 1))) {
        FFunctionsListBox->setCurrentItem(item);
        FFunctionsListBox->scrollToItem(item, QAbstractItemView::PositionAtTop);
      }
    }
  }
  // Mapped to form coordinates, because the list is a child of the form.
  const QPoint origin = static_cast<TEasyEditWidget*>(widget)->viewport()->mapTo(&FForm, QPoint(0, 0));
  FFunctionsListBox->move(FunctionListPosition(origin, CaretClientPoint(editor), editor.LineHeight(),
                                               FFunctionsListBox->size(), FForm.frameGeometry().size()));
  FFunctionsListBox->show();
  FFunctionsListBox->raise();
  // From here the list's FocusOut, caught in eventFilter, is what closes it.
  FFunctionsListBox->setFocus();
}

void TFunctionHelp::FunctionsListBoxDblClick() {
  QListWidgetItem* item = FFunctionsListBox->currentItem();
  // Acts only on a current item that is also selected.
  if (!item || !item->isSelected())
    return;
  TCustomEasyEdit* editor = FForm.SheetCount() > 0 ? FForm.GetActiveEditor() : nullptr;
  // The name typed before the list opened goes with the insertion, in the same undo step.
  if (editor && FTypedName && !editor->HasSelection() &&
      editor->CaretPos() == TPoint{FTypedName->EndColumn, FTypedName->Line})
    editor->SetSelection({FTypedName->StartColumn, FTypedName->Line}, {FTypedName->EndColumn, FTypedName->Line},
                         smStream);
  // Cleared in every case, so an old typed name is never reused.
  FTypedName.reset();
  if (editor && InsertText)
    InsertText(*editor, item->text().toStdU16String() + u"(");
  // The list closes and the focus returns to the editor before the hint is shown. The caret now
  // stands after "(", where ShowFunctionHint finds the chosen name.
  FunctionsListBoxExit();
  if (editor)
    ShowFunctionHint();
}

void TFunctionHelp::FunctionsListBoxKeyDown(int key) {
  // 13 and 27 are the codes eventFilter passes for Return/Enter and Escape.
  if (key == 13)
    FunctionsListBoxDblClick();
  else if (key == 27)
    FunctionsListBoxExit();
}

void TFunctionHelp::FunctionsListBoxExit() {
  // Hiding takes the focus away, which comes back here.
  if (FFunctionsListBox->isHidden())
    return;
  FFunctionsListBox->hide();
  SafeSetFocus(ActiveEditorWidget());
}

void TFunctionHelp::FunctionsListBoxClick() {
  QListWidgetItem* item = FFunctionsListBox->currentItem();
  // The clicked name also appears as the list's tooltip.
  FFunctionsListBox->setToolTip(item ? item->text() : QString());
}

bool TFunctionHelp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FFunctionsListBox) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // These keys are consumed, so the list never handles them itself.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FunctionsListBoxKeyDown(13);
        return true;
      }
      if (key == Qt::Key_Escape) {
        FunctionsListBoxKeyDown(27);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // FocusOut is not consumed and still reaches the list.
      FunctionsListBoxExit();
    }
  }
  return QObject::eventFilter(watched, event);
}

// --- Help commands

void TFunctionHelp::TBEditorHelpClick() {
  OpenEditorHelp(&FForm);
}

void TFunctionHelp::TBPHPHelpClick() {
  const TPhpManual manual = InspectPhpManual(ReadPHPHelpFile());
  // With no manual set up, the dialog for the manual's path opens instead.
  if (manual.Kind == TPhpManualKind::Missing) {
    TBPHPHelpPathClick();
    return;
  }
  ShellOpenOrReport(&FForm, manual.OpenTarget);
}

void TFunctionHelp::TBKeywordHelpClick() {
  const TPhpManual manual = InspectPhpManual(ReadPHPHelpFile());
  if (manual.Kind == TPhpManualKind::Missing) {
    TBPHPHelpPathClick();
    return;
  }
  // Only the HTML manual is searched for a page on the word at the caret; any other kind, or no
  // page found, opens the manual itself.
  if (manual.Kind == TPhpManualKind::HtmlManual && FForm.SheetCount() > 0) {
    if (TCustomEasyEdit* editor = FForm.GetActiveEditor()) {
      const QString page = PhpManualTopicPage(manual.PagesFolder, editor->EditSource().GetWordAtCaret());
      if (!page.isEmpty()) {
        ShellOpenOrReport(&FForm, page);
        return;
      }
    }
  }
  ShellOpenOrReport(&FForm, manual.OpenTarget);
}

void TFunctionHelp::TBPHPHelpPathClick() {
  if (ShowHelpPathDialog)
    ShowHelpPathDialog();
}

void TFunctionHelp::TBHelpPopup(QAction* keywordHelp) {
  // The keyword command is shown only when the configured manual supports it.
  if (keywordHelp)
    keywordHelp->setVisible(KeywordHelpAvailable(ReadPHPHelpFile()));
}
