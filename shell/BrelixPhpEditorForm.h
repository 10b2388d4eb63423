// The main window: the Edit and Run pages, the document sheets with their editors, the status bar, and the
// invisible template editor whose configuration every document editor starts from.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

#include "editor/EasyEditor.h"
#include "shell/SheetRules.h"
#include "text/EasyEditorParser.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QListWidget;
class QMenu;
class QTabWidget;
class TEasyEditWidget;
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
  // Saves the active document (Save, asking for a name when it has none).
  std::function<void()> SaveActiveDocument;
  // The preview's handling of a switch between the Edit and Run pages.
  std::function<void()> PagesChanged;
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

  // Files: the hooks through which documents reach the sheets

  // Opens an existing file in a new sheet; a file that is missing or cannot be read is reported.
  void OpenFile(const QString& fileName);
  // The command line: every argument longer than one character that is no switch is opened. Without any,
  // an empty document is started.
  void OpenCommandLine(const QStringList& arguments);
  // Files handed over by a later start: the existing ones are opened, the rest skipped without a word.
  void OpenHandedOverFiles(const QStringList& arguments);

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

  // Parts of the window

  TCustomEasyEdit& HiddenEasyEdit() const { return *FHiddenEasyEdit; }
  TEasyEditorParser& SyntaxHighlighting() const { return *FSyntaxHighlighting; }
  TKwPageControl* FilesPageControl() const { return FFilesPageControl; }
  QTabWidget* PageControlEx() const { return FPageControlEx; }
  TStatusBarPanels* StatusBar() const { return FStatusBar; }
  QDockWidget* ExplorerBar() const { return FExplorerBar; }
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
  QAction* TBItemNextSheet() const { return FTBItemNextSheet; }
  QAction* TBItemPreviousSheet() const { return FTBItemPreviousSheet; }
  QAction* TBSetStartScript() const { return FTBSetStartScript; }

  // The editor last made current.
  TCustomEasyEdit* FActiveEdit = nullptr;
  // Where the function hint was opened.
  THintAnchor HintAnchor;

  // Fired when the window starts closing, before anything is torn down.
  std::function<void()> OnClosing;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateLayout();
  void CreateActions();
  void LoadSyntaxHighlighting();
  void BuildSheetParts(TTabSheet* sheet, int number);
  void LoadCodeTemplates(TCustomEasyEdit& editor);
  void MoveExplorerBar(QMainWindow* to);
  void ReportOpenError(const QString& fileName);
  TPanel* FindSheetPanel(const TTabSheet* sheet, int tag) const;
  TEasyEditWidget* SheetEditorWidget(const TTabSheet* sheet) const;
  void ShowSheetPopup(const QPoint& position);
  void CreateMessagesMenus();
  void WireMessagesWindow(TMessagesToolWindow* window);
  TMessagesToolWindow* GetActiveMessagesWindow() const;
  void MarkMessageLine();

  std::unique_ptr<TEasyEditorParser> FSyntaxHighlighting;
  std::unique_ptr<TEasyEdit> FHiddenEasyEdit;
  QTabWidget* FPageControlEx = nullptr;
  QMainWindow* FPanelDockEditTab = nullptr;
  TKwPageControl* FFilesPageControl = nullptr;
  QDockWidget* FExplorerBar = nullptr;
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
};
