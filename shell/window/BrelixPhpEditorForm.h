// The main window: the Edit and Run pages, the document sheets with their editors, the status bar, and the
// invisible template editor whose configuration every document editor starts from.
#pragma once

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "editor/control/EasyEditor.h"
#include "shell/documents/RecentFiles.h"
#include "shell/documents/SheetRules.h"
#include "text/syntax/EasyEditorParser.h"

class QAction;
class QKeyEvent;
class QToolBar;
class QToolButton;
class TLCDate;
class TProjectsFrameForm;
class TRunParamsForm;
class TThemeSwitcher;
class QActionGroup;
class QDockWidget;
class QDropEvent;
class QListWidget;
class QMenu;
class QTabWidget;
class TCgiGateway;
class TCodeExplorer;
class TExplorerBar;
class TFunctionHelp;
class TEasyEditWidget;
class TKwPhpHttpServer;
class TPreviewBrowser;
class TPreviewPane;
class TFileDrop;
class TKwPageControl;
class TMessagesToolWindow;
class TPanel;
class TScreenSaverCheck;
class TStatusBarPanels;
class TTabSheet;

// What the parts of the shell around the sheets do when a sheet comes, goes or changes. Each may be empty.
struct TMainWindowHooks {
  // Reads the registry's editor settings into the template editor.
  std::function<void()> LoadEditorSettings;
  std::function<void()> UpdateToolbarStates;
  std::function<void()> UpdateRunButtons;
  std::function<void()> UpdateFileMenuItems;
  // The code explorer scans the active document again after a pause.
  std::function<void()> RestartInspectorTimer;
  // The function hint: whether it shows, showing it for the caret, hiding it.
  std::function<bool()> HintVisible;
  std::function<void()> ShowFunctionHint;
  std::function<void()> HideHint;
  // The FTP transfer window, run modally: mode "FTPOpen" or "FTPSave" with one entry "name{sheet index}" and,
  // when opening, the size the browser listed (0 when unknown).
  std::function<void(const QString& mode, const QString& entry, qint64 remoteSize)> FtpTransfer;
  // The FTP browser, run modally: the chosen FTP document name, empty when cancelled. Opening gives the
  // listed size too; uploading offers the local file under the file name.
  std::function<QString(qint64& remoteSize)> OpenFromFtp;
  std::function<QString(const QString& localFile, const QString& fileName)> UploadToFtp;
  // The preview's handling of a switch between the Edit and Run pages.
  std::function<void()> PagesChanged;
  // The Run commands (F9 and Shift+F9); their menu items and button stay disabled while these are empty.
  std::function<void()> RunClick;
  std::function<void()> RunExternalClick;
  // Asked before a menu shortcut fires while a document editor has the focus: true when the editor binds the
  // key in its current chord state, which then reaches the editor instead of the menu.
  std::function<bool(TCustomEasyEdit& editor, const QKeyEvent& key)> EditorTakesKey;
};

class TBrelixPhpEditorForm : public QMainWindow {
  Q_OBJECT

public:
  explicit TBrelixPhpEditorForm(QWidget* parent = nullptr);
  ~TBrelixPhpEditorForm() override;

  TMainWindowHooks Hooks;

  // Sheets and the editors on them

  // Creates a document sheet with its editor and makes it active.
  TTabSheet* NewSheet();
  // The active page of the document tabs; null without sheets.
  TTabSheet* GetActiveSheet() const;
  // The editor of the active sheet, or the template editor when no sheet is open.
  TCustomEasyEdit* GetActiveEditor() const;
  TPanel* GetActiveBottomPanel() const;
  // The active sheet's "Messages" list; null when the sheet or a part of it is missing.
  QListWidget* GetActiveMessagesList() const;
  QListWidget* MessagesListOf(const TTabSheet* sheet) const;
  // The editor of sheet Index; null when there is no such sheet.
  TCustomEasyEdit* GetSheetEditor(int index) const;
  // The sheet whose editor this is; null for the template editor.
  TTabSheet* SheetOfEditor(const TCustomEasyEdit* editor) const;
  int SheetCount() const;
  // Sheets made in this run; numbers captions and names, never counts down.
  int SheetNumber() const { return FSheetNumber; }

  // Closes the active sheet, asking to save a modified document. In the closing pass a sheet goes only when
  // the user answered No. Cancel is set when the user cancelled or the save did not happen; true when the
  // sheet was freed.
  bool CloseActiveSheet(bool closingPass, bool& cancel);
  // Closes every sheet in turn; false when the user cancelled one.
  bool CloseAllSheets(bool closingPass);

  // Commands and reactions

  void TBCloseClick();
  void TBCloseAllClick();
  void TBItemNextSheetClick();
  void TBItemPreviousSheetClick();
  // Marks the active sheet as the one Run always runs, or takes the mark off it.
  void TBSetStartScriptClick();
  // After another sheet became active; a sender (a user's choice) also focuses the editor.
  void FilesPageControlChange(QObject* sender);
  // Fills the caret, encoding, mode and overwrite panels from the active editor.
  void UpdateStatusBar(TStatusBarPanels* statusBar, TEasyEditSourceStates states);
  // Every editor's reaction to a change of its source: status bar, tab image, function hint.
  void HiddenEasyEditSourceChanged(TCustomEasyEdit* sender, TEasyEditSourceStates states);
  // Hides the function hint and brings the Edit page forward.
  void ChangePagesToEdit();

  // Files

  // Opens an existing file in a sheet: the only sheet when it is an untouched new document, else a new one.
  // A file already open asks first. A file that is missing or cannot be read is reported, and leaves no new
  // sheet behind.
  void OpenFile(const QString& fileName);
  // The last sheet whose hint is the name; -1 when none.
  int FindSheetByFileName(const QString& fileName) const;
  // A file or folder was renamed by one of the window's panes: the documents in it take the new name, so that
  // saving them never brings back the old one.
  void FileRenamed(const QString& oldPath, const QString& newPath);
  // "Error opening the <name> file."
  void ReportOpenError(const QString& fileName);
  // The command line: every argument longer than one character that is no switch is opened. Without any,
  // a new "PHP in HTML" document is started.
  void OpenCommandLine(const QStringList& arguments);
  // Files handed over by a later start, on the Edit page: opened as the command line's are, a name that
  // cannot be opened reported.
  void OpenHandedOverFiles(const QStringList& arguments);
  void TBOpenClick();
  // File > Open from FTP: the browser picks a document, the transfer window opens it.
  void TBOpenFTPClick();
  // File > Save to FTP: the active sheet goes through the browser to a place of the user's choice.
  void TBUploadClick();
  // File > Print: the print dialogs for the active document, then the printout.
  void TBPrintClick();
  // File > Export Source Code to HTML: the active document's coloured text into an HTML file of the user's
  // choice; the document keeps its own name and state.
  void TBExportClick();
  // A recent file; an FTP document goes back through the transfer window.
  void TBMRUListClick(const QString& fileName);
  void FileDropDrop(TFileDrop& sender);
  // Save, Save As and Save All act on the active sheet (each sheet for Save All); a sender (a user's
  // command) brings the Edit page forward. True when the document is saved afterwards. A failed save
  // says why and leaves the document modified.
  bool TBSaveClick(QObject* sender);
  bool TBSaveAsClick(QObject* sender);
  void TBSaveAllClick(QObject* sender);
  // The active document's line ends; each marks it modified.
  void TBOFWindowsClick();
  void TBOFUnixClick();
  void TBOFMacClick();
  // The encoding the next save writes; the document does not count as modified by it.
  void TBAnsiClick();
  void TBUtf8Click();
  void TBUtf8BomClick();
  void TBUtf16Click();
  // Menu states when the File Format submenu or the File menu opens.
  void TBOutputFormatPopup();
  void TBFilePopup();

  TRecentFiles& TBMRUList() { return FTBMRUList; }
  QString OpenDialogInitialDir() const { return FOpenDialogInitialDir; }
  void SetOpenDialogInitialDir(const QString& folder) { FOpenDialogInitialDir = folder; }
  QString ExportDialogInitialDir() const { return FExportDialogInitialDir; }
  void SetExportDialogInitialDir(const QString& folder) { FExportDialogInitialDir = folder; }
  TFileDrop* FileDrop() const { return FFileDrop; }

  // Syntax check and the sheets' Messages windows

  // Checks the active document's text with the interpreter and lists the messages below it.
  void TBSyntaxCheckMenuClick();
  // Move the caret to the line the selected message names and mark it as an error until the next change.
  void SynCheckListBoxDblClick();
  void MessagesGoToLineClick();
  void MessagesPopupMenuPopup();
  void MessagesCopyLineClick();
  void MessagesCopyAllClick();
  // Hides the active sheet's Messages window.
  void TBXItem3Click();
  // Sizes the sheet's bottom panel after its Messages window was shown or hidden.
  void SynCheckWindowVisibleChanged(TMessagesToolWindow* sender);

  QAction* SyntaxCheckBtn() const { return FSyntaxCheckBtn; }
  QMenu* MessagesPopupMenu() const { return FMessagesPopupMenu; }
  QAction* MessagesGoToLine() const { return FMessagesGoToLine; }
  QAction* MessagesGoToLineSeparator() const { return FMessagesGoToLineSeparator; }
  QAction* MessagesCopyLine() const { return FMessagesCopyLine; }
  QAction* MessagesCopyAll() const { return FMessagesCopyAll; }
  QMenu* MessagesToolWindowPopupMenu() const { return FMessagesToolWindowPopupMenu; }

  // Running the document through the built-in or an external HTTP server

  // Run (F9): back to the Edit page when the Run page shows, else runs the document.
  void TBRunItemClick();
  // Run in a new window (Shift+F9); only with the external-server option.
  void TBRunWindowItemClick();
  // The Run Options dialog; its Run button runs the document.
  void TBRunParametersClick();
  // Shows the document marked to run always, else the active one, as a page in the preview.
  void RunScript(bool inNewWindow);
  // Back to the Edit page after a refused run, with the run ended there.
  void AbortRun();
  // The run's share of leaving the Run page: server stopped, preview blanked, temporary copy deleted.
  void EndRun();
  void UpdateRunButtons();
  // The default reaction to a switch of the Edit and Run pages, until the preview pane brings its own.
  void RunPagesChanged();

  TKwPhpHttpServer& HttpServer() const { return *FHttpServer; }
  TCgiGateway& CgiGateway() const { return *FCgiGateway; }
  // The editor last run; valid only while its sheet is open.
  TCustomEasyEdit* RunEdit() const { return FRunEdit; }
  // Made on the first run when none was given.
  TPreviewBrowser* PreviewBrowser() const { return FPreview.get(); }
  void SetPreviewBrowser(std::unique_ptr<TPreviewBrowser> browser);
  // The Run page's toolbar, address label and source view.
  TPreviewPane* PreviewPane() const { return FPreviewPane; }
  QAction* TBtnRun() const { return Item("TBtnRun"); }
  QAction* TBRunWindowItem() const { return Item("TBRunWindowItem"); }
  // True while a run's page shows: the Run button then stops it.
  bool RunButtonShowsStop() const;

  // Parts of the window

  TCustomEasyEdit& HiddenEasyEdit() const { return *FHiddenEasyEdit; }
  TEasyEditorParser& SyntaxHighlighting() const { return *FSyntaxHighlighting; }
  TKwPageControl* FilesPageControl() const { return FFilesPageControl; }
  QTabWidget* PageControlEx() const { return FPageControlEx; }
  TStatusBarPanels* StatusBar() const { return FStatusBar; }
  QDockWidget* ExplorerBar() const { return FExplorerBar; }
  // The bar's pages and the code explorer's refresh.
  TExplorerBar* ExplorerBarPages() const { return FExplorerBarPages; }
  TCodeExplorer* CodeExplorer() const { return FCodeExplorer; }
  // The explorer bar sits in the Edit page's left dock (true) or in the window's own left dock.
  bool ExplorerBarInEditDock() const;
  QMainWindow* PanelDockEditTab() const { return FPanelDockEditTab; }
  QMenu* TBPopupSheet() const { return FTBPopupSheet; }
  TScreenSaverCheck* ScreenSaverCheck1() const { return FScreenSaverCheck; }

  // Ticks the sheets follow.
  QAction* TBXShowLineNumbers() const { return FTBXShowLineNumbers; }
  QAction* TBWordWrap() const { return FTBWordWrap; }
  QAction* TBHighlightLine() const { return FTBHighlightLine; }
  QAction* TBOFWindows() const { return FTBOFWindows; }
  QAction* TBOFUnix() const { return FTBOFUnix; }
  QAction* TBOFMac() const { return FTBOFMac; }
  QAction* TBOpen() const { return FTBOpen; }
  QAction* TBSave() const { return FTBSave; }
  QAction* TBSaveAs() const { return FTBSaveAs; }
  QAction* TBSaveAll() const { return FTBSaveAll; }
  QAction* TBBakFile() const { return FTBBakFile; }
  QMenu* TBReopen() const { return FTBReopen; }
  QMenu* TBFileEncoding() const { return FTBFileEncoding; }
  QMenu* TBOutputFormat() const { return FTBOutputFormat; }
  QAction* TBUtf8Bom() const { return FTBUtf8Bom; }
  QAction* TBUtf8() const { return FTBUtf8; }
  QAction* TBUtf16() const { return FTBUtf16; }
  QAction* TBAnsi() const { return FTBAnsi; }
  QAction* TBShiftJis() const { return FTBShiftJis; }
  QAction* TBEucJp() const { return FTBEucJp; }
  QAction* TBItemNextSheet() const { return FTBItemNextSheet; }
  QAction* TBItemPreviousSheet() const { return FTBItemPreviousSheet; }
  QAction* TBSetStartScript() const { return FTBSetStartScript; }

  // The editor last made current.
  TCustomEasyEdit* FActiveEdit = nullptr;
  // Where the function hint was opened.
  THintAnchor HintAnchor;

  // Fired when the window starts closing, before anything is torn down.
  std::function<void()> OnClosing;

  // Life of the window

  // The program's start-up steps once the window is built: the user's first projects file, the update
  // reminder, the function hints and Help commands, the stored window state, and the window brought forward.
  // Called once, before the window is first shown.
  void FormCreate();
  // The hints and Help commands; null until FormCreate.
  TFunctionHelp* FunctionHelp() const { return FFunctionHelp; }

  // Menus, toolbars and views

  // Menu-opening handlers.
  void TBEditPopup();
  void TBSearchPopup();
  void UpdateEditItems(const struct TDocumentState& document);
  void UpdateSearchItems(const struct TDocumentState& document);
  void TBViewPopup();
  void TBRunPopup();
  void TBHelpPopup();
  void TBPopupSheetPopup();
  // The editor menu's Open File, Goto Function and Goto Class for the word at the caret.
  void TBPopupEditorPopup();
  // A document editor takes a code explorer node dragged over it, unless it is read-only; the drop inserts the
  // node's code at the drop point as one undo step. Files dragged over it are opened by the editor's file drop.
  void HiddenEasyEditDragOver(TEasyEditWidget& editor, QDropEvent& event);
  void HiddenEasyEditDragDrop(TEasyEditWidget& editor, QDropEvent& event);
  void TBtnOpenPopup();
  // After a sheet closed and on every source change.
  void UpdateToolbarStates();
  void SetHtmlToolbarEnabled(bool enabled, const struct TPhpItemStates& php);
  // The commands that need a document follow whether one is open.
  void UpdateFileMenuItems();
  // The view switches act on the active editor (the template editor without sheets).
  void TBViewStatusBarClick();
  void TBWordWrapClick();
  void TBHighlightLineClick();
  void TBXShowLineNumbersClick();
  void TBDefaultStyleClick();
  void TBOfficeXPStyleClick();
  void TB256ColorClick();
  void TB16ColorClick();
  void TBExplorerBarClick();
  void ProjectsDockablePanelVisibleChanged(bool visible);
  void TBExitClick();
  void TBRunOptionsClick();
  // View > Editor Options: the Customize dialog; OK applies to the template and every open editor and stores.
  void TBOptionsClick();
  // The edit commands' shortcuts and hints under the template editor's keyboard scheme.
  void UpdateMenuShortCuts();
  // The window state in the settings: ticks, recent files, bars, the file explorer's folder and mask.
  void FormStorageSavePlacement();
  void FormStorageRestorePlacement();
  // The edit and search commands' shortcuts under the keyboard scheme (a TEasyKeyMapping ordinal).
  void ApplyCommandShortCuts(int scheme);
  // Shows the bold reminder when the edition checks for updates and one is due.
  void ApplyUpdateReminderAtStart(bool updatesCheckEnabled);

  // Finds a menu item or toolbar button by its name.
  QAction* Item(const char* name) const;
  QToolBar* Toolbar(const char* name) const;
  QMenu* TBPopupEditor() const { return FTBPopupEditor; }
  QDockWidget* ProjectsDockablePanel() const { return FProjectsDockablePanel; }
  const TThemeSwitcher& ThemeSwitcher() const { return *FThemeSwitcher; }
  // The run options, made on first use and kept, as the run commands read them.
  TRunParamsForm* RunParamsForm();
  // The file explorer's state as the explorer bar reports it; empty while it was not shown in this run.
  std::function<std::optional<QString>()> FileExplorerPath;
  std::function<int()> FileExplorerMaskIndex;
  std::function<void(int)> FileExplorerMaskChange;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateMenus();
  QMenu* CreateFileMenu();
  QMenu* CreateEditMenu();
  QMenu* CreateSearchMenu();
  QMenu* CreateViewMenu();
  QMenu* CreateRunMenu();
  QMenu* CreateHelpMenu();
  void CreateToolbars();
  QAction* NewItem(const char* name, const QString& caption, const QKeySequence& shortcut = {});
  QAction* NewTick(const char* name, const QString& caption, bool checked);
  // Items whose commands this build does not have stay disabled whatever the rules say.
  QAction* NotAvailable(QAction* item);
  void SetItemEnabled(const char* name, bool enabled);
  void SetItemEnabled(QAction* item, bool enabled);
  void ApplyIconSet(bool modern);
  void ApplyTheme(const char* themeName, QAction* tick);
  struct TDocumentState CurrentDocumentState() const;
  // Read from the clipboard once after each change of it, not on every keystroke.
  bool ClipboardHasText() const;

  void CreateLayout();
  void CreateActions();
  void CreateFileActions();
  // The recent files changed: the Reopen menu lists them.
  void TBMRUListChange();
  // Writes the active document to the file; false, after saying why, when it could not.
  bool WriteActiveDocument(const QString& fileName);
  void SetActiveLineBreak(TEasyLineBreak lineBreak);
  void SetActiveEncoding(TEasyTextEncoding encoding);
  void LoadSyntaxHighlighting();
  // The stored editor settings into the template editor and the parser, and the menus after them.
  void LoadStoredEditorSettings();
  void BuildSheetParts(TTabSheet* sheet, int number);
  void LoadCodeTemplates(TCustomEasyEdit& editor);
  void MoveExplorerBar(QMainWindow* to);
  void CreateExplorerBar();
  TPanel* FindSheetPanel(const TTabSheet* sheet, int tag) const;
  TEasyEditWidget* SheetEditorWidget(const TTabSheet* sheet) const;
  // The sheet editor that Watched is, or whose viewport it is; null for anything else.
  TEasyEditWidget* FilteredEditor(const QObject* watched) const;
  // The Edit and Search items as the document stands, before a key meets the window's shortcuts.
  void UpdateItemsBeforeShortcuts();
  // A mouse press outside the active editor ends its pending chord or marking: a menu item or button then runs
  // alone, and the next key in the text is a key of its own.
  void EndEditorKeyStateFor(const QWidget* pressed);
  // Gives the sheet's editor the keyboard, also when the sheet is shown only once events run.
  void FocusSheetEditor(const TTabSheet* sheet);
  void ShowSheetPopup(const QPoint& position);
  void CreateMessagesMenus();
  void WireMessagesWindow(TMessagesToolWindow* window);
  TMessagesToolWindow* GetActiveMessagesWindow() const;
  void MarkMessageLine();
  void CreateRunActions();
  void ShowScriptMessages(const QStringList& lines);
  // Steps of RunScript; each false ends the run.
  bool SaveForExternalRun(int sheetIndex);
  bool WriteTemporaryCopy();
  bool StartHttpServer(const QString& docDir, const QString& port);

  std::unique_ptr<TEasyEditorParser> FSyntaxHighlighting;
  std::unique_ptr<TEasyEdit> FHiddenEasyEdit;
  QTabWidget* FPageControlEx = nullptr;
  QMainWindow* FPanelDockEditTab = nullptr;
  TKwPageControl* FFilesPageControl = nullptr;
  QDockWidget* FExplorerBar = nullptr;
  TExplorerBar* FExplorerBarPages = nullptr;
  TCodeExplorer* FCodeExplorer = nullptr;
  TStatusBarPanels* FStatusBar = nullptr;
  QMenu* FTBPopupSheet = nullptr;
  TScreenSaverCheck* FScreenSaverCheck = nullptr;
  QAction* FTBXShowLineNumbers = nullptr;
  QAction* FTBWordWrap = nullptr;
  QAction* FTBHighlightLine = nullptr;
  QActionGroup* FFileFormatGroup = nullptr;
  QAction* FTBOFWindows = nullptr;
  QAction* FTBOFUnix = nullptr;
  QAction* FTBOFMac = nullptr;
  QAction* FTBOpen = nullptr;
  QAction* FTBSave = nullptr;
  QAction* FTBSaveAs = nullptr;
  QAction* FTBSaveAll = nullptr;
  QAction* FTBBakFile = nullptr;
  QMenu* FTBReopen = nullptr;
  QMenu* FTBFileEncoding = nullptr;
  QMenu* FTBOutputFormat = nullptr;
  QActionGroup* FFileEncodingGroup = nullptr;
  QAction* FTBUtf8Bom = nullptr;
  QAction* FTBUtf8 = nullptr;
  QAction* FTBUtf16 = nullptr;
  QAction* FTBAnsi = nullptr;
  QAction* FTBShiftJis = nullptr;
  QAction* FTBEucJp = nullptr;
  TRecentFiles FTBMRUList;
  QString FOpenDialogInitialDir;
  QString FExportDialogInitialDir;
  // The HTML colour dialog's colour picked last; kept with the window's state.
  QColor FHtmlColor = Qt::white;
  TFileDrop* FFileDrop = nullptr;
  QAction* FTBItemNextSheet = nullptr;
  QAction* FTBItemPreviousSheet = nullptr;
  QAction* FTBSetStartScript = nullptr;
  QAction* FSyntaxCheckBtn = nullptr;
  QMenu* FMessagesPopupMenu = nullptr;
  QAction* FMessagesGoToLine = nullptr;
  QAction* FMessagesGoToLineSeparator = nullptr;
  QAction* FMessagesCopyLine = nullptr;
  QAction* FMessagesCopyAll = nullptr;
  QMenu* FMessagesToolWindowPopupMenu = nullptr;
  int FSheetNumber = 0;
  TKwPhpHttpServer* FHttpServer = nullptr;
  TCgiGateway* FCgiGateway = nullptr;
  std::unique_ptr<TPreviewBrowser> FPreview;
  TPreviewPane* FPreviewPane = nullptr;
  TCustomEasyEdit* FRunEdit = nullptr;
  QMenu* FTBPopupEditor = nullptr;
  QDockWidget* FProjectsDockablePanel = nullptr;
  TProjectsFrameForm* FProjectsFrame = nullptr;
  TRunParamsForm* FRunParamsForm = nullptr;
  std::unique_ptr<TThemeSwitcher> FThemeSwitcher;
  std::unique_ptr<TLCDate> FLCDate1;
  QSet<QAction*> FNotAvailable;
  // Items and toolbars by name: their states are brought up to date on every keystroke, and a search of the
  // window's children costs as much as the window has.
  mutable QHash<QByteArray, QPointer<QAction>> FItemsByName;
  mutable QHash<QByteArray, QPointer<QToolBar>> FToolbarsByName;
  QMenu* FBookmarksMenu = nullptr;
  // Unknown until asked for after the clipboard changed.
  mutable std::optional<bool> FClipboardHasText;
  QToolButton* FTBtnOpen = nullptr;
  TFunctionHelp* FFunctionHelp = nullptr;
  // Set while the close question runs: events are processed inside it, and a second close must wait.
  bool FCloseQueryRunning = false;
  // The window is past its close question and is going away.
  bool FClosed = false;

  void WireFunctionHelp();
  // The close question: every modified document is asked about; false keeps the window.
  bool FormCloseQuery();
  // After a close that was not refused: the window goes out of reach and what it leaves behind is cleaned.
  void FormClose();

  // New files from templates, the template dialogs and the shell's own editing commands

public:
  // A new sheet with the kind's template file, its "|" marks taken out and the caret at the first, or with
  // the built-in text and the caret at (column, line) when there is no file; unmodified, without undo.
  TTabSheet* NewFromTemplate(const WideString& builtIn, int line, int kind, int column);
  // A new document from the template of a kind (TFileTemplateKind), with its built-in text as the fallback.
  TTabSheet* NewFromFileTemplate(int kind);
  void TBNewPHPClick();
  void TBNewHTMLClick();
  // Also Ctrl+N, the New button and the document a start without files opens.
  void TBPHPHTMLClick();
  void TBPlainTextClick();
  void TBXMLClick();
  // The "Files Templates" dialog.
  void TBEditFileTemClick();
  // The "Code Templates" dialog for the active editor; OK stores the templates and every sheet reloads them.
  void TBCodeTemplatesClick();
  // The active editor's code-template command at the caret.
  void TBInsertCodeTemplateClick();
  // Replaces the active editor's selection with the text (or inserts it at the caret) as one undo step;
  // nothing is selected afterwards.
  void InsertHtml(const WideString& text);
  // InsertHtml of the opening text, the selected text and the closing text.
  void WrapSelection(const WideString& openText, const WideString& closeText);
  // Asks for a colour and inserts its "#RRGGBB" code.
  void TBItemColorClick();
  // The selected HTML as a PHP print statement.
  void TBHTMLtoPHPClick();
  void RemoveIndentationMenuItemClick();
  void TBUppercaseClick();
  void TBLowercaseClick();
  // The caret goes to the bracket that matches the one at the caret; it stays without a match.
  void TBFindOpenBracketClick();
  void TBFindCloseBracketClick();
  // Block indent and unindent of a selection over more than one line.
  void TBTabRightClick();
  void TBTabLeftClick();
  void TBFindClick();
  void TBReplaceClick();
  void TBGotoLineClick();
  void TBSearchAgainClick();
  // The Bookmarks menu: captions and states of the palette for the active document.
  void BookmarksMenuPopup();
  // Column 0 sets bookmark Number at the caret, or removes it where it is set; column 1 goes to it.
  void BookmarkCellClick(int number, int column);
  // The shell's own keys in a document editor, before the editor's bindings; true when one was taken.
  bool HiddenEasyEditKeyDown(TCustomEasyEdit& editor, TVirtualKey key, TShiftState shift);

private:
  // Goes to a set bookmark, its line centred when it was out of view.
  void GoToBookmark(TCustomEasyEdit& editor, int number);
  // Closes the active sheet, made for a file that could not be loaded, and shows the one active before.
  void CloseUnloadedSheet(int previousIndex);
  void AddNewFileItems(QMenu* fileMenu);
  void AddEditingItems(QMenu* editMenu);
  void CreateInsertionItems();
  void FillBookmarksMenu(QMenu* menu);
  void FillHtmlAndPhpToolbars();
  // The active sheet's editor when it may be changed; null without sheets or when it is read-only.
  TCustomEasyEdit* EditableActiveEditor() const;
};
