// The main window's document sheets: making, finding, switching and closing them, and what a change in an
// editor shows in the status bar and on its tab.
#include "shell/window/BrelixPhpEditorForm.h"

#include "platform/qt/FileDrop.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QPointer>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/LangStrings.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/documents/EditorConfig.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/startup/ProgramStart.h"
#include "shell/window/ScreenCursor.h"
#include "shell/documents/SheetParts.h"

namespace {

// A layout with no margins or spacing, so the one widget added fills its owner.
QVBoxLayout* BareLayout(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

} // namespace

// --- Making a sheet

TTabSheet* TBrelixPhpEditorForm::NewSheet() {
  // The counter only grows in this file, so object names and "untitled" captions stay distinct
  // even after sheets are closed.
  ++FSheetNumber;
  // The page control is hidden once the last sheet closes (CloseActiveSheet), so it is shown again
  // here.
  FPageControlEx->show();
  MoveExplorerBar(FPanelDockEditTab);

  auto* sheet = new TTabSheet(FFilesPageControl);
  sheet->setObjectName(SheetComponentName("Sheet", FSheetNumber));
  sheet->SetCaption(UntitledCaption(FSheetNumber));
  sheet->SetHint(UntitledCaption(FSheetNumber));
  BuildSheetParts(sheet, FSheetNumber);
  TCustomEasyEdit& editor = SheetEditorWidget(sheet)->Editor();

  // Stored settings are reloaded into the hidden editor first, so the new sheet copies the current
  // configuration from it.
  if (Hooks.LoadEditorSettings)
    Hooks.LoadEditorSettings();
  CopyEditorConfig(editor, *FHiddenEasyEdit);
  // The menus show the shortcuts of the scheme the editors use.
  if (property("KeyMapping").toInt() != editor.KeyMapping())
    ApplyCommandShortCuts(editor.KeyMapping());
  editor.LineNumbers().SetVisible(FTBXShowLineNumbers->isChecked());
  // With no line break given by the ticks, the editor keeps the one it was made with.
  if (const auto lineBreak =
          LineBreakFromTicks(FTBOFWindows->isChecked(), FTBOFUnix->isChecked(), FTBOFMac->isChecked()))
    editor.SetLineBreak(*lineBreak);
  LoadCodeTemplates(editor);
  // Every sheet's editor reports into the same handler, which is told which editor changed.
  editor.OnSourceChanged = [this](TCustomEasyEdit& sender, TEasyEditSourceStates states) {
    HiddenEasyEditSourceChanged(&sender, states);
  };
  // Cut, Copy and the buttons that need a selection follow it.
  editor.OnSelectionChanged = [this](TCustomEasyEdit&) {
    TBEditPopup();
    if (Hooks.UpdateToolbarStates)
      Hooks.UpdateToolbarStates();
  };
  editor.SetAutoCorrectDelims(SheetAutoCorrectDelims);
  sheet->SetImageIndex(tiPlain);

  // A non-null sender makes FilesPageControlChange focus the new editor and restart the inspector
  // timer.
  FFilesPageControl->SetActivePage(sheet);
  FilesPageControlChange(FFilesPageControl);
  if (Hooks.UpdateRunButtons)
    Hooks.UpdateRunButtons();
  if (Hooks.UpdateFileMenuItems)
    Hooks.UpdateFileMenuItems();
  return sheet;
}

// Sheet, then a vertical split of the top panel (the editor) over the bottom panel (the dock with the
// "Messages" tool window), which has no height until the messages are shown.
void TBrelixPhpEditorForm::BuildSheetParts(TTabSheet* sheet, int number) {
  auto* splitter = new QSplitter(Qt::Vertical, sheet);
  splitter->setObjectName(SheetComponentName("SheetSplitter", number));
  splitter->setOpaqueResize(true);
  BareLayout(sheet)->addWidget(splitter);

  auto* bottomPanel = new TPanel;
  bottomPanel->setObjectName(SheetComponentName("SheetPanelBottom", number));
  // The tags are how FindSheetPanel later tells the editor panel from the messages panel.
  bottomPanel->SetTag(BottomPanelTag);
  auto* dock = new TSheetDock(bottomPanel);
  dock->setObjectName(SheetComponentName("SheetDock", number));
  dock->SetTag(80);
  BareLayout(bottomPanel)->addWidget(dock);
  auto* toolWindow = new TMessagesToolWindow;
  toolWindow->setObjectName(SheetComponentName("SheetToolWindow", number));
  dock->SetToolWindow(toolWindow);
  // The Messages window stays hidden until something is listed in it.
  toolWindow->hide();
  toolWindow->List()->setObjectName(SheetComponentName("SheetListBox", number));
  WireMessagesWindow(toolWindow);

  auto* topPanel = new TPanel;
  topPanel->setObjectName(SheetComponentName("SheetPanelTop", number));
  topPanel->SetTag(TopPanelTag);
  auto* editor = new TEasyEditWidget(nullptr, topPanel);
  editor->setObjectName(SheetComponentName("Memo", number));
  BareLayout(topPanel)->addWidget(editor);
  // The window sees the editor's shortcut questions and context-menu requests first.
  editor->installEventFilter(this);
  editor->viewport()->installEventFilter(this);
  // Files dropped on the text open as around it; the window's filter above takes code explorer nodes.
  auto* fileDrop = new TFileDrop(editor);
  fileDrop->SetDropControl(editor->viewport());
  fileDrop->OnDrop = [this](TFileDrop& drop) { FileDropDrop(drop); };

  splitter->addWidget(topPanel);
  splitter->addWidget(bottomPanel);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // With sizes 1 and 0 and stretch 1 and 0, the editor takes all the height and keeps any gained
  // on resize.
  splitter->setSizes({1, 0});
}

// A missing template file is not an error: the editor simply gets no templates from it.
void TBrelixPhpEditorForm::LoadCodeTemplates(TCustomEasyEdit& editor) {
  const std::string fileName = GetDataFilePath("code2.dat");
  if (!QFileInfo(QString::fromStdString(fileName)).isFile())
    return;
  try {
    editor.CodeTemplates().LoadFromFile(fileName);
  } catch (const std::exception& error) {
    // The editor keeps the templates it had.
    ShowMessageBox(this, OpenErrorText(QString::fromStdString(fileName), QString::fromUtf8(error.what())),
                   QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
  }
}

// --- Finding sheets and their parts

int TBrelixPhpEditorForm::SheetCount() const {
  return FFilesPageControl->PageCount();
}

TTabSheet* TBrelixPhpEditorForm::GetActiveSheet() const {
  return FFilesPageControl->ActivePage();
}

// findChildren searches all descendants, not only direct children, and the first panel with the
// tag wins; a null sheet gives null.
TPanel* TBrelixPhpEditorForm::FindSheetPanel(const TTabSheet* sheet, int tag) const {
  if (!sheet)
    return nullptr;
  for (TPanel* panel : sheet->findChildren<TPanel*>())
    if (panel->Tag() == tag)
      return panel;
  return nullptr;
}

// The editor widget must be the first direct child widget of the top panel; anything else there
// gives null through the dynamic_cast.
TEasyEditWidget* TBrelixPhpEditorForm::SheetEditorWidget(const TTabSheet* sheet) const {
  TPanel* top = FindSheetPanel(sheet, TopPanelTag);
  if (!top)
    return nullptr;
  const auto children = top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : dynamic_cast<TEasyEditWidget*>(children.first());
}

// With no sheets the hidden template editor is returned, never null; with sheets, null means the
// active sheet has no editor widget.
TCustomEasyEdit* TBrelixPhpEditorForm::GetActiveEditor() const {
  if (SheetCount() == 0)
    return FHiddenEasyEdit.get();
  TEasyEditWidget* widget = SheetEditorWidget(GetActiveSheet());
  return widget ? &widget->Editor() : nullptr;
}

// Out-of-range indexes, including any index when there are no sheets, give null.
TCustomEasyEdit* TBrelixPhpEditorForm::GetSheetEditor(int index) const {
  if (index < 0 || index >= SheetCount())
    return nullptr;
  TEasyEditWidget* widget = SheetEditorWidget(FFilesPageControl->Pages(index));
  return widget ? &widget->Editor() : nullptr;
}

// A linear search over the sheets; an editor that belongs to none, such as the hidden one, gives
// null.
TTabSheet* TBrelixPhpEditorForm::SheetOfEditor(const TCustomEasyEdit* editor) const {
  for (int i = 0; i < SheetCount(); ++i)
    if (GetSheetEditor(i) == editor)
      return FFilesPageControl->Pages(i);
  return nullptr;
}

TPanel* TBrelixPhpEditorForm::GetActiveBottomPanel() const {
  return FindSheetPanel(GetActiveSheet(), BottomPanelTag);
}

QListWidget* TBrelixPhpEditorForm::GetActiveMessagesList() const {
  return MessagesListOf(GetActiveSheet());
}

// Null when the sheet, its bottom panel, its dock or the dock's tool window is missing.
QListWidget* TBrelixPhpEditorForm::MessagesListOf(const TTabSheet* sheet) const {
  TPanel* bottom = FindSheetPanel(sheet, BottomPanelTag);
  if (!bottom)
    return nullptr;
  auto* dock = bottom->findChild<TSheetDock*>(QString(), Qt::FindDirectChildrenOnly);
  if (!dock || !dock->ToolWindow())
    return nullptr;
  return dock->ToolWindow()->List();
}

// --- Closing

bool TBrelixPhpEditorForm::CloseActiveSheet(bool closingPass, bool& cancel) {
  // Returns whether the active sheet was deleted. In a closing pass a sheet is only deleted when
  // the user answered No; otherwise the pass only asks and saves. For example, an unmodified sheet
  // in a closing pass stays and returns false with cancel false.
  bool closed = false;
  cancel = false;
  bool answeredNo = false;
  FActiveEdit = GetActiveEditor();
  const int activeIndex = FFilesPageControl->ActivePageIndex();
  if (SheetCount() > 0 && FActiveEdit) {
    TCustomEasyEditSource& source = FActiveEdit->EditSource();
    if (source.Modified()) {
      // The closing pass brings each sheet forward without the page control's signal: the status bar must
      // name the document the question is about.
      FilesPageControlChange(nullptr);
      const bool busy = ScreenCursorBusy();
      SetScreenCursor(false);
      const QString question =
          QString::fromStdString(GetLangString("const_SaveChanges", "Do you want to save your changes to %s?"));
      const int answer = ShowMessageBox(this, QString(question).replace("%s", GetActiveSheet()->Hint()),
                                        QString::fromUtf8(AppTitle), MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        cancel = true;
        return false;
      }
      if (answer == IDYES) {
        TBSaveClick(nullptr);
      } else {
        answeredNo = true;
        // Clearing the flag keeps the check below from treating a deliberate No as a failed save.
        source.SetModified(false);
      }
      SetScreenCursor(busy);
    }
    // The save failed or its name was not given: nothing is lost by keeping the sheet.
    if (source.Modified() && !answeredNo) {
      cancel = true;
      return false;
    }
    SafeSetFocus(FFilesPageControl);
    if (!closingPass || answeredNo) {
      delete GetActiveSheet();
      // Deleting the last tab leaves the index past the end: with 3 sheets and index 2 active, the
      // count drops to 2, which equals the index, so index 1 is selected.
      if (SheetCount() > 0 && SheetCount() == activeIndex)
        FFilesPageControl->SetActivePageIndex(SheetCount() - 1);
      closed = true;
    }
  }
  // The freed editor must not stay current.
  FActiveEdit = GetActiveEditor();
  // With no sheets left, every status panel is blanked, the page control is hidden and the
  // explorer bar returns to the window.
  if (SheetCount() == 0) {
    FStatusBar->SetPanelTexts(QStringList(StatusPanelCount, QString()));
    FPageControlEx->hide();
    MoveExplorerBar(this);
  } else {
    FilesPageControlChange(this);
    if (FActiveEdit)
      HiddenEasyEditSourceChanged(FActiveEdit, FActiveEdit->EditSource().States());
  }
  if (Hooks.UpdateToolbarStates)
    Hooks.UpdateToolbarStates();
  if (Hooks.UpdateRunButtons)
    Hooks.UpdateRunButtons();
  if (SheetCount() == 0 && Hooks.RestartInspectorTimer)
    Hooks.RestartInspectorTimer();
  if (Hooks.UpdateFileMenuItems)
    Hooks.UpdateFileMenuItems();
  return closed;
}

// Returns false as soon as one sheet is cancelled. The index only advances past a sheet that
// stayed. A deleted sheet lets the next one slide into the same index: with 3 unmodified sheets
// and no closing pass, i stays 0 while the count goes 3, 2, 1, 0. The do-while runs once even with
// no sheets; CloseActiveSheet then only refreshes the window.
bool TBrelixPhpEditorForm::CloseAllSheets(bool closingPass) {
  const bool busy = ScreenCursorBusy();
  SetScreenCursor(true);
  int i = 0;
  do {
    // Once every sheet is gone, no index is valid to select.
    if (i < SheetCount())
      FFilesPageControl->SetActivePageIndex(i);
    bool cancel = false;
    const bool closed = CloseActiveSheet(closingPass, cancel);
    if (cancel) {
      // The pass brought the sheet it asked about forward; the status bar and the explorers follow it.
      FilesPageControlChange(this);
      SetScreenCursor(busy);
      return false;
    }
    if (!closed)
      ++i;
  } while (i <= SheetCount() - 1);
  SetScreenCursor(busy);
  return true;
}

// The result and the cancel flag are not needed: a cancelled sheet simply stays open.
void TBrelixPhpEditorForm::TBCloseClick() {
  SetScreenCursor(true);
  bool cancel = false;
  CloseActiveSheet(false, cancel);
  SetScreenCursor(false);
}

void TBrelixPhpEditorForm::TBCloseAllClick() {
  CloseAllSheets(false);
}

// --- Switching sheets and following the editors

void TBrelixPhpEditorForm::TBItemNextSheetClick() {
  if (SheetCount() == 0)
    return;
  // The index is chosen by NextSheetIndex from the current one and the count; the change handler
  // is called directly so the status bar and focus follow.
  FFilesPageControl->SetActivePageIndex(NextSheetIndex(FFilesPageControl->ActivePageIndex(), SheetCount()));
  FilesPageControlChange(FFilesPageControl);
}

void TBrelixPhpEditorForm::TBItemPreviousSheetClick() {
  if (SheetCount() == 0)
    return;
  FFilesPageControl->SetActivePageIndex(PreviousSheetIndex(FFilesPageControl->ActivePageIndex(), SheetCount()));
  FilesPageControlChange(FFilesPageControl);
}

// The start-script mark lives in each tab's image index, so the images of all sheets are toggled
// together and written back in order.
void TBrelixPhpEditorForm::TBSetStartScriptClick() {
  if (SheetCount() == 0)
    return;
  std::vector<int> images;
  for (int i = 0; i < SheetCount(); ++i)
    images.push_back(FFilesPageControl->Pages(i)->ImageIndex());
  images = ToggleStartScript(std::move(images), FFilesPageControl->ActivePageIndex());
  for (int i = 0; i < SheetCount(); ++i)
    FFilesPageControl->Pages(i)->SetImageIndex(images[static_cast<std::size_t>(i)]);
}

// A null sender refreshes the status bar and the view options without moving the focus or
// restarting the inspector timer; a missing active sheet blanks the name panel.
void TBrelixPhpEditorForm::FilesPageControlChange(QObject* sender) {
  TTabSheet* sheet = GetActiveSheet();
  FStatusBar->clearMessage();
  FStatusBar->SetPanelText(4, sheet ? sheet->Hint() : QString());
  FActiveEdit = GetActiveEditor();
  if (!FActiveEdit)
    return;
  // Another document's caret is shown, so the caret panel is filled whether or not this one moved.
  UpdateStatusBar(FStatusBar, FActiveEdit->EditSource().States() | csPositionChanged);
  // Word wrap, current-line highlight and line numbers are window-wide toggles, applied to each
  // editor when it becomes active; with wrap on, only the vertical scroll bar is kept.
  const bool wrap = FTBWordWrap->isChecked();
  FActiveEdit->SetWordWrap(wrap);
  FActiveEdit->SetScrollBars(wrap ? ssVertical : ssBoth);
  TEasyLineDivider& divider = FActiveEdit->LineDivider();
  const TEasyLineDividerOptions highlight = LineDividerOptionBit(ldHighlightCurrentLine);
  divider.SetOptions(FTBHighlightLine->isChecked() ? divider.Options() | highlight : divider.Options() & ~highlight);
  // Line number options come from the hidden template editor, so changes made in Customize reach
  // the sheet here.
  FActiveEdit->LineNumbers().SetOptions(FHiddenEasyEdit->LineNumbers().Options());
  FActiveEdit->LineNumbers().SetVisible(FTBXShowLineNumbers->isChecked());
  if (sender) {
    if (sheet)
      FocusSheetEditor(sheet);
    if (Hooks.RestartInspectorTimer)
      Hooks.RestartInspectorTimer();
  }
}

void TBrelixPhpEditorForm::FocusSheetEditor(const TTabSheet* sheet) {
  TEasyEditWidget* widget = SheetEditorWidget(sheet);
  if (!widget)
    return;
  SafeSetFocus(widget);
  // A sheet made just now is shown by the page control's layout pass.
  QTimer::singleShot(0, widget, [editor = QPointer<TEasyEditWidget>(widget)] {
    if (editor && !editor->hasFocus())
      SafeSetFocus(editor);
  });
}

// The active editor's states are used, not those of the sender. The panel texts are read, updated
// and written back, so panels that UpdateStatusPanels leaves alone (such as the document name)
// keep their text.
void TBrelixPhpEditorForm::UpdateStatusBar(TStatusBarPanels* statusBar, TEasyEditSourceStates states) {
  TCustomEasyEdit* editor = GetActiveEditor();
  if (!editor || !statusBar)
    return;
  QStringList panels = statusBar->PanelTexts();
  UpdateStatusPanels(*editor, states, panels);
  statusBar->SetPanelTexts(panels);
}

// Shared by every sheet's editor: status bar, toolbar states, the sender's tab image and the
// function hint all follow one change.
void TBrelixPhpEditorForm::HiddenEasyEditSourceChanged(TCustomEasyEdit* sender, TEasyEditSourceStates states) {
  UpdateStatusBar(FStatusBar, states);
  if (Hooks.UpdateToolbarStates)
    Hooks.UpdateToolbarStates();
  if (TTabSheet* sheet = SheetOfEditor(sender))
    sheet->SetImageIndex(TabImageForSource(sheet->ImageIndex(), sender->Modified()));
  // An open hint closes once the caret leaves the place it was shown for.
  if (Hooks.HintVisible && Hooks.HintVisible() && !HintStays(HintAnchor, sender->CaretPos()) && Hooks.HideHint)
    Hooks.HideHint();
  if (SheetCount() > 0) {
    FActiveEdit = GetActiveEditor();
    if (FActiveEdit) {
      TPoint caret = FActiveEdit->CaretPos();
      const TEasyStrings& lines = FActiveEdit->Lines();
      // A caret row outside the text gives no line, and HintTriggerAtCaret is then given null.
      const bool onLine = caret.Y >= 0 && caret.Y < lines.GetCount();
      const WideString text = onLine ? lines.GetRaw(caret.Y) : WideString();
      const WideString* line = onLine ? &text : nullptr;
      // The character before the caret in the stored line, where tabs count one each.
      if (line && caret.X <= FActiveEdit->EditSource().LineDisplayLength(caret.Y))
        caret.X = FActiveEdit->EditSource().ColumnToCharIndex(*line, caret.X);
      // The character at the caret decides whether a function hint opens, closes or stays as it
      // is.
      switch (HintTriggerAtCaret(caret, line)) {
      case THintTrigger::Show:
        if (Hooks.ShowFunctionHint)
          Hooks.ShowFunctionHint();
        break;
      case THintTrigger::Hide:
        if (Hooks.HideHint)
          Hooks.HideHint();
        break;
      case THintTrigger::None:
        break;
      }
    }
  }
  // Every change, including one in a sheet that is not active, restarts the inspector timer.
  if (Hooks.RestartInspectorTimer)
    Hooks.RestartInspectorTimer();
}
