// The main window's way between files and sheets: opening, the recent files, dropped files, Save, Save As
// and Save All with the backup copy, and the document's line ends and encoding.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/Distribution.h"
#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/qt/FileDrop.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "run/gateway/CgiGateway.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/startup/InstanceProtocol.h"
#include "shell/startup/ProgramStart.h"
#include "shell/window/ScreenCursor.h"
#include "shell/documents/SheetParts.h"
#include "shell/documents/SheetRules.h"
#include "text/base/EasyError.h"

namespace {

// Looks up the text for an identifier in the language strings and falls back to the given default
// text.
QString LangText(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

QString Title() {
  return QString::fromUtf8(AppTitle);
}

} // namespace

void TBrelixPhpEditorForm::CreateFileActions() {
  // Each command becomes an action of the window with its shortcut, so the shortcut works wherever
  // the action is placed in menus or toolbars.
  const auto command = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                              auto handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
  };
  FTBOpen = command("TBOpen", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { TBOpenClick(); });
  // Save, Save As and Save All pass their own action as the sender, so a run from the menu also
  // calls ChangePagesToEdit.
  FTBSave = command("TBSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { TBSaveClick(FTBSave); });
  FTBSaveAs = command("TBSaveAs", "Save As...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S),
                      [this] { TBSaveAsClick(FTBSaveAs); });
  FTBSaveAll = command("TBSaveAll", "Save All", QKeySequence(), [this] { TBSaveAllClick(FTBSaveAll); });
  FTBBakFile = new QAction("Create Backup Files When Saving", this);
  FTBBakFile->setObjectName("TBBakFile");
  FTBBakFile->setCheckable(true);

  FTBReopen = new QMenu("Reopen", this);
  FTBReopen->setObjectName("TBReopen");
  // The Reopen menu is rebuilt whenever the recent-files list changes, and once here so that it
  // matches the list from the start.
  FTBMRUList.OnChange = [this] { TBMRUListChange(); };
  TBMRUListChange();

  FTBOutputFormat = new QMenu("File Format", this);
  FTBOutputFormat->setObjectName("TBOutputFormat");
  // The three line-break actions are used here, not created, so they must exist before this runs.
  FTBOutputFormat->addActions({FTBOFWindows, FTBOFUnix, FTBOFMac});
  connect(FTBOutputFormat, &QMenu::aboutToShow, this, [this] { TBOutputFormatPopup(); });
  connect(FTBOFWindows, &QAction::triggered, this, [this] { TBOFWindowsClick(); });
  connect(FTBOFUnix, &QAction::triggered, this, [this] { TBOFUnixClick(); });
  connect(FTBOFMac, &QAction::triggered, this, [this] { TBOFMacClick(); });

  FTBFileEncoding = new QMenu("File Encoding", this);
  FTBFileEncoding->setObjectName("TBFileEncoding");
  connect(FTBFileEncoding, &QMenu::aboutToShow, this, [this] { TBFilePopup(); });
  const auto state = [this](const char* name, const QString& caption) {
    auto* action = FTBFileEncoding->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    return action;
  };
  FTBShiftJis = state("TBShiftJis", "Shift-JIS");
  FTBEucJp = state("TBEucJp", "EUC-JP");
  // They only show the state: a click puts the ticks back as they were.
  for (QAction* item : {FTBShiftJis, FTBEucJp})
    connect(item, &QAction::triggered, this, [this] { TBFilePopup(); });
  FTBUtf8Bom = state("TBUtf8Bom", "UTF-8 (Unicode) with a Byte Order Mark (recommended for most files)");
  FTBUtf8 = state("TBUtf8", "UTF-8 (Unicode) without a Byte Order Mark (recommended for includes)");
  FTBUtf16 = state("TBUtf16", "Unicode (UTF-16)");
  FTBAnsi = state("TBAnsi", "ANSI");
  FFileEncodingGroup = new QActionGroup(this);
  // At most one of the four encodings shows a tick, and none may show one; that is the case when
  // the document's encoding is Shift-JIS or EUC-JP, which are kept out of the group.
  FFileEncodingGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* item : {FTBUtf8Bom, FTBUtf8, FTBUtf16, FTBAnsi})
    FFileEncodingGroup->addAction(item);
  connect(FTBUtf8Bom, &QAction::triggered, this, [this] { TBUtf8BomClick(); });
  connect(FTBUtf8, &QAction::triggered, this, [this] { TBUtf8Click(); });
  connect(FTBUtf16, &QAction::triggered, this, [this] { TBUtf16Click(); });
  connect(FTBAnsi, &QAction::triggered, this, [this] { TBAnsiClick(); });

  FFileDrop = new TFileDrop(this);
  // Files dropped on the document tab area are opened one at a time through FileDropDrop.
  FFileDrop->SetDropControl(FPanelDockEditTab);
  FFileDrop->OnDrop = [this](TFileDrop& sender) { FileDropDrop(sender); };
}

void TBrelixPhpEditorForm::TBMRUListChange() {
  FTBReopen->clear();
  for (const QString& fileName : FTBMRUList.Items()) {
    QString caption = TRecentFiles::DisplayName(fileName);
    // The menu shows each file's display name with "&" doubled and puts the full name in the
    // status tip. The lambda keeps its own copy of the full name.
    QAction* item = FTBReopen->addAction(caption.replace('&', "&&"));
    item->setStatusTip(fileName);
    connect(item, &QAction::triggered, this, [this, fileName] { TBMRUListClick(fileName); });
  }
}

// --- Opening

void TBrelixPhpEditorForm::ReportOpenError(const QString& fileName) {
  const QString text = LangText("const_CanNotOpenFile", "Error opening the %s file.");
  ShowMessageBox(this, QString(text).replace("%s", fileName), Title(), MB_OK | MB_ICONERROR);
}

int TBrelixPhpEditorForm::FindSheetByFileName(const QString& fileName) const {
  // The hints are gathered in sheet order, so the index returned is a sheet index; OpenFile treats
  // any negative result as not found.
  QStringList hints;
  for (int i = 0; i < SheetCount(); ++i)
    hints << FFilesPageControl->Pages(i)->Hint();
  return ::FindSheetByFileName(hints, fileName);
}

void TBrelixPhpEditorForm::FileRenamed(const QString& oldPath, const QString& newPath) {
  bool renamed = false;
  for (int i = 0; i < SheetCount(); ++i) {
    TTabSheet* sheet = FFilesPageControl->Pages(i);
    // RenamedDocumentName gives an empty name for a sheet the rename does not affect; an affected
    // sheet has its source's file name, its caption and its hint changed together.
    const QString fileName = RenamedDocumentName(sheet->Hint(), oldPath, newPath);
    TCustomEasyEdit* editor = GetSheetEditor(i);
    if (fileName.isEmpty() || !editor)
      continue;
    editor->EditSource().SetFileName(LocalFileName(fileName));
    sheet->SetCaption(QFileInfo(fileName).fileName());
    sheet->SetHint(fileName);
    renamed = true;
  }
  // The window's state is refreshed once, and only if any sheet changed.
  if (renamed)
    FilesPageControlChange(nullptr);
}

void TBrelixPhpEditorForm::OpenFile(const QString& name) {
  const QFileInfo info(name);
  // A missing file is reported before any sheet is made or reused.
  if (!IsFileAt(info.absoluteFilePath())) {
    ReportOpenError(name);
    return;
  }
  // Sheets name their files in full, so the same file is found whichever way it was named.
  const QString fileName = info.absoluteFilePath();
  const int openIndex = FindSheetByFileName(fileName);
  if (openIndex >= 0) {
    const QString question =
        LangText("const_FileAlreadyOpen", "The file %s is already opened!\nOpen it again?\n\nPress \"Yes\" to Open "
                                          "or \"No\" to switch to the already opened file.");
    // "No" switches to the sheet that already holds the file; "Yes" goes on and opens the file
    // again in another sheet.
    if (ShowMessageBox(this, QString(question).replace("%s", fileName), Title(), MB_YESNO | MB_ICONQUESTION) ==
        IDNO) {
      FFilesPageControl->SetActivePageIndex(openIndex);
      FilesPageControlChange(FFilesPageControl);
      return;
    }
  }

  TTabSheet* sheet = nullptr;
  // The only sheet is reused when CanReuseSheetForOpen allows it, given its modified flag, file
  // name and hint; otherwise a new sheet is made.
  if (SheetCount() == 1) {
    TCustomEasyEdit* only = GetSheetEditor(0);
    if (only && CanReuseSheetForOpen(1, only->Modified(), only->EditSource().FileName(),
                                     FFilesPageControl->Pages(0)->Hint()))
      sheet = FFilesPageControl->Pages(0);
  }
  // The active index is read before NewSheet, so that a failed load can return to the sheet that
  // was in front.
  const int previousIndex = FFilesPageControl->ActivePageIndex();
  const bool madeSheet = !sheet;
  if (!sheet)
    sheet = NewSheet();
  TCustomEasyEdit* editor = GetSheetEditor(sheet->PageIndex());
  if (!editor)
    return;
  try {
    // A file that cannot be read leaves a reused sheet's name and text as they were.
    editor->EditSource().LoadFromFile(LocalFileName(fileName));
  } catch (const EEasyError&) {
    // The file went between the look above and the load (renamed while a question was open): the sheet made
    // for it goes again, as none is made for a file missing from the start.
    if (madeSheet)
      CloseUnloadedSheet(previousIndex);
    ReportOpenError(fileName);
    return;
  }
  FocusSheetEditor(sheet);
  sheet->SetCaption(info.fileName());
  sheet->SetHint(fileName);
  FilesPageControlChange(nullptr);
  // The note stays in the status bar until another message replaces it.
  const QString note = OpenedFileNote(fileName, editor->Lines());
  if (!note.isEmpty())
    FStatusBar->showMessage(note); // until another sheet is shown

  // The recent list and the dialog's starting folder are updated only after a successful load.
  FTBMRUList.Add(fileName);
  FOpenDialogInitialDir = info.absolutePath();
}

void TBrelixPhpEditorForm::CloseUnloadedSheet(int previousIndex) {
  bool cancel = false;
  // The failed new sheet is the active one and is closed without a question, so cancel is not
  // read. The previous sheet is shown again only if its index is still valid and it is not already
  // in front.
  CloseActiveSheet(false, cancel);
  if (previousIndex >= 0 && previousIndex < SheetCount() && previousIndex != FFilesPageControl->ActivePageIndex()) {
    FFilesPageControl->SetActivePageIndex(previousIndex);
    FilesPageControlChange(FFilesPageControl);
  }
}

void TBrelixPhpEditorForm::OpenCommandLine(const QStringList& arguments) {
  // No arguments, or a single one starting with "-", opens a new document; otherwise each argument
  // that IsFileArgument accepts is opened in order.
  const bool noDocument = arguments.isEmpty() || (arguments.size() == 1 && arguments[0].startsWith('-'));
  if (noDocument) {
    TBPHPHTMLClick();
  } else {
    for (const QString& argument : arguments)
      if (IsFileArgument(argument))
        OpenFile(argument);
  }
  // The user types into the document first; the window hands the focus over when it becomes active.
  FocusSheetEditor(GetActiveSheet());
}

void TBrelixPhpEditorForm::OpenHandedOverFiles(const QStringList& arguments) {
  ChangePagesToEdit();
  // Names come whole and made absolute by the sender; a missing one is reported as at a first start.
  for (const QString& argument : arguments)
    if (IsFileArgument(argument))
      OpenFile(argument);
}

void TBrelixPhpEditorForm::TBOpenClick() {
  ChangePagesToEdit();
  TFileDialogRequest request;
  request.Parent = this;
  request.Kind = TFileDialogKind::Open;
  request.Filters = OpenDialogFilters();
  request.InitialDir = FOpenDialogInitialDir;
  request.DefaultSuffix = DocumentDefaultSuffix;
  request.MultiSelect = true;
  // Several files may be chosen; cancelling returns an empty list, which opens nothing.
  for (const QString& fileName : ExecuteFileDialog(request))
    OpenFile(fileName);
}

void TBrelixPhpEditorForm::TBMRUListClick(const QString& fileName) {
  if (!IsFtpDocumentName(fileName)) {
    OpenFile(fileName);
    return;
  }
  // FTP names go to the transfer window through the hook. Without the hook, they are reported as a
  // file that cannot be opened.
  if (Hooks.FtpTransfer)
    Hooks.FtpTransfer("FTPOpen", FtpTransferEntry(fileName, -1), 0);
  else
    ReportOpenError(fileName);
}

void TBrelixPhpEditorForm::FileDropDrop(TFileDrop& sender) {
  const QStringList files = sender.Files();
  for (const QString& fileName : files)
    OpenFile(fileName);
}

// --- Saving

bool TBrelixPhpEditorForm::WriteActiveDocument(const QString& fileName) {
  // The document written is FActiveEdit, so callers must set it first, as TBSaveClick and
  // TBSaveAsClick do.
  TCustomEasyEditSource& source = FActiveEdit->EditSource();
  const std::string local = LocalFileName(fileName);
  QString reason;
  // Replacing the file by a new one would get round its missing write permission.
  if (IsReadOnlyFile(local)) {
    reason = "The file is read-only.";
  } else {
    try {
      source.SaveToFile(local);
      // The preview's interpreters may keep this file compiled; the next Run shows what was saved.
      if (FCgiGateway)
        FCgiGateway->FileSaved(QString::fromStdString(local));
      return true;
    } catch (const EEasyError& error) {
      reason = QString::fromUtf8(error.what());
    }
  }
  // The busy cursor is turned off while the error message is up and then set back to its earlier
  // state.
  const bool busy = ScreenCursorBusy();
  SetScreenCursor(false);
  ShowMessageBox(this, SaveErrorText(fileName, reason), Title(), MB_OK | MB_ICONERROR);
  SetScreenCursor(busy);
  return false;
}

bool TBrelixPhpEditorForm::TBSaveClick(QObject* sender) {
  // The sheet actions are called with a null sender only when nothing should change pages first.
  if (sender)
    ChangePagesToEdit();
  // FActiveEdit is set here because WriteActiveDocument writes whatever it points to.
  FActiveEdit = GetActiveEditor();
  TTabSheet* sheet = GetActiveSheet();
  if (!sheet || !FActiveEdit)
    return false;
  TCustomEasyEditSource& source = FActiveEdit->EditSource();
  // ChooseSaveRoute picks the route from the source's file name and the sheet's hint: an FTP
  // upload, a Save As dialog, or a plain write.
  switch (ChooseSaveRoute(source.FileName(), sheet->Hint())) {
  case TSaveRoute::Ftp:
    // Without the transfer window the text can still go to a local file.
    if (!Hooks.FtpTransfer)
      return TBSaveAsClick(sender);
    Hooks.FtpTransfer("FTPSave", FtpTransferEntry(sheet->Hint(), FFilesPageControl->ActivePageIndex()), 0);
    // An FTP save counts as done when the transfer has cleared the document's modified flag.
    return !source.Modified();
  case TSaveRoute::SaveAs:
    return TBSaveAsClick(sender);
  case TSaveRoute::Write:
    break;
  }
  // A missing or failed copy does not stop the save.
  if (FTBBakFile->isChecked())
    CreateBackupFile(source.FileName());
  // Returns true only when the file was written.
  return WriteActiveDocument(FromLocalFileName(source.FileName()));
}

bool TBrelixPhpEditorForm::TBSaveAsClick(QObject* /*sender*/) {
  TTabSheet* sheet = GetActiveSheet();
  TCustomEasyEdit* editor = GetActiveEditor();
  if (!sheet || !editor)
    return false;
  TFileDialogRequest request;
  request.Parent = this;
  request.Kind = TFileDialogKind::Save;
  request.Filters = SaveDialogFilters();
  request.DefaultSuffix = DocumentDefaultSuffix;
  const std::string& current = editor->EditSource().FileName();
  // The current name is offered only for a file that exists, so an unsaved sheet starts with an
  // empty name.
  if (FileExists(current))
    request.FileName = FromLocalFileName(current);
  request.InitialDir = FOpenDialogInitialDir;
  const bool busy = ScreenCursorBusy();
  SetScreenCursor(false);
  const QStringList chosen = ExecuteFileDialog(request);
  SetScreenCursor(busy);
  if (chosen.isEmpty())
    return false;

  // The chosen name is made absolute, like the names OpenFile stores in sheet hints.
  const QString fileName = QFileInfo(chosen.first()).absoluteFilePath();
  // The active editor is read again after the dialog, and the sheet's caption, hint and recent
  // entry change only if the write succeeds.
  FActiveEdit = GetActiveEditor();
  if (!WriteActiveDocument(fileName))
    return false;
  sheet->SetCaption(QFileInfo(fileName).fileName());
  sheet->SetHint(fileName);
  FilesPageControlChange(nullptr);
  FTBMRUList.Add(fileName);
  return true;
}

void TBrelixPhpEditorForm::TBSaveAllClick(QObject* sender) {
  if (sender)
    ChangePagesToEdit();
  const bool busy = ScreenCursorBusy();
  SetScreenCursor(true);
  const int active = FFilesPageControl->ActivePageIndex();
  for (int i = 0; i < SheetCount(); ++i) {
    // Each sheet is made active in turn because TBSaveClick saves the active sheet.
    // SaveAllIncludes decides from the modified flag and file name whether a sheet is saved.
    FFilesPageControl->SetActivePageIndex(i);
    const TCustomEasyEdit* editor = GetSheetEditor(i);
    if (editor && SaveAllIncludes(editor->Modified(), editor->EditSource().FileName()))
      TBSaveClick(sender);
  }
  // The sheet that was in front is shown again only if its index is still valid.
  if (active >= 0 && active < SheetCount()) {
    FFilesPageControl->SetActivePageIndex(active);
    // The status bar shows the sheet in front again; no focus change.
    FilesPageControlChange(nullptr);
  }
  SetScreenCursor(busy);
}

// --- Line ends and encoding

void TBrelixPhpEditorForm::SetActiveLineBreak(TEasyLineBreak lineBreak) {
  if (SheetCount() == 0)
    return;
  FActiveEdit = GetActiveEditor();
  if (!FActiveEdit)
    return;
  // The document is marked as modified, so the new line ends count as a change to save.
  FActiveEdit->SetLineBreak(lineBreak);
  FActiveEdit->EditSource().SetModified(true);
}

void TBrelixPhpEditorForm::TBOFWindowsClick() {
  SetActiveLineBreak(lbCRLF);
}

void TBrelixPhpEditorForm::TBOFUnixClick() {
  SetActiveLineBreak(lbLF);
}

void TBrelixPhpEditorForm::TBOFMacClick() {
  SetActiveLineBreak(lbCR);
}

void TBrelixPhpEditorForm::TBOutputFormatPopup() {
  if (SheetCount() == 0)
    return;
  const TCustomEasyEdit* editor = GetActiveEditor();
  if (!editor)
    return;
  // Only the tick matching the active document's line breaks is set; this runs each time the File
  // Format menu is about to show.
  switch (editor->LineBreak()) {
  case lbCRLF: FTBOFWindows->setChecked(true); break;
  case lbLF: FTBOFUnix->setChecked(true); break;
  case lbCR: FTBOFMac->setChecked(true); break;
  }
}

void TBrelixPhpEditorForm::SetActiveEncoding(TEasyTextEncoding encoding) {
  // The new encoding is set on the active editor's lines; with no active editor, nothing happens.
  if (TCustomEasyEdit* editor = GetActiveEditor())
    editor->Lines().SetEncoding(encoding);
}

void TBrelixPhpEditorForm::TBAnsiClick() {
  SetActiveEncoding(teAnsi);
}

void TBrelixPhpEditorForm::TBUtf8Click() {
  SetActiveEncoding(teUtf8);
}

void TBrelixPhpEditorForm::TBUtf8BomClick() {
  SetActiveEncoding(teUtf8Bom);
}

void TBrelixPhpEditorForm::TBUtf16Click() {
  SetActiveEncoding(teUtf16);
}

void TBrelixPhpEditorForm::TBFilePopup() {
  // Reopen is enabled only when the recent-files list has entries.
  FTBReopen->menuAction()->setEnabled(!FTBMRUList.IsEmpty());
  const TCustomEasyEdit* editor = GetActiveEditor();
  TEncodingMenuState state;
  // The menu's state comes from the encoding the file was loaded with, the current encoding,
  // whether the distribution is the Japanese one, and whether the loaded text was ASCII. With no
  // editor, the default state is used.
  if (editor)
    state = EncodingMenuState(editor->Lines().LoadedEncoding(), editor->Lines().Encoding(),
                              DistributionCode() == DistributionJpn, editor->Lines().LoadedAscii());
  FTBFileEncoding->menuAction()->setEnabled(state.Enabled);
  if (!state.Enabled)
    return;
  FTBUtf8Bom->setVisible(state.Utf8BomVisible);
  FTBUtf8->setVisible(state.Utf8Visible);
  FTBUtf16->setVisible(state.Utf16Visible);
  FTBAnsi->setVisible(state.AnsiVisible);
  FTBShiftJis->setVisible(state.JapaneseVisible);
  FTBEucJp->setVisible(state.JapaneseVisible);
  // Exactly the item whose encoding equals state.Checked is ticked and all the others are cleared;
  // this also undoes a tick that a click on Shift-JIS or EUC-JP has just changed.
  const std::pair<QAction*, TEasyTextEncoding> items[] = {{FTBAnsi, teAnsi},       {FTBUtf8, teUtf8},
                                                          {FTBUtf8Bom, teUtf8Bom}, {FTBUtf16, teUtf16},
                                                          {FTBShiftJis, teShiftJis}, {FTBEucJp, teEucJp}};
  for (const auto& [item, encoding] : items)
    item->setChecked(state.Checked == encoding);
}
