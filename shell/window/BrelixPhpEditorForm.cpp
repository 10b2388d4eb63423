// The main window: its pages, docks and status bar, the template editor, and its closing.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/LangStrings.h"
#include "platform/core/Paths.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/help/FunctionHelp.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/help/BuildDate.h"
#include "shell/window/ItemFontMenuBar.h"
#include "shell/window/MenuThemes.h"
#include "shell/window/MainImages.h"
#include "shell/documents/PreviewBrowser.h"
#include "shell/documents/PreviewPane.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/startup/ProgramStart.h"
#include "shell/help/ScreenSaverCheck.h"
#include "shell/documents/SheetParts.h"

TBrelixPhpEditorForm::TBrelixPhpEditorForm(QWidget* parent)
    : QMainWindow(parent), FSyntaxHighlighting(std::make_unique<TEasyEditorParser>()),
      FHiddenEasyEdit(std::make_unique<TEasyEdit>()) {
  setObjectName("BrelixPhpEditorForm");
  setWindowTitle(QString::fromUtf8(AppTitle));
  // The update reminder's item is bold, which a plain menu bar would not show.
  setMenuBar(new TItemFontMenuBar(this));
  LoadSyntaxHighlighting();
  FHiddenEasyEdit->SetParser(FSyntaxHighlighting.get());
  // Documents number their lines from 1, as the status bar, the syntax check and PHP's messages do.
  FHiddenEasyEdit->LineNumbers().SetStartFrom(1);
  // Tab indents in the document editors instead of moving the focus.
  FHiddenEasyEdit->SetWantTabs(true);
  FHiddenEasyEdit->OnSourceChanged = [this](TCustomEasyEdit& sender, TEasyEditSourceStates states) {
    HiddenEasyEditSourceChanged(&sender, states);
  };
  FActiveEdit = FHiddenEasyEdit.get();
  CreateActions();
  CreateMessagesMenus();
  CreateLayout();
  CreateFileActions();
  CreateRunActions();
  CreateMenus();
  CreateExplorerBar();
  LoadStoredEditorSettings();
  // The watch is there for the code explorer's worker; it stays switched off.
  FScreenSaverCheck = new TScreenSaverCheck(this);
  FScreenSaverCheck->SetEnabled(false);
  resize(900, 650);
}

TBrelixPhpEditorForm::~TBrelixPhpEditorForm() {
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  // Background work stops before the widgets it reports to go: the projects pane joins its list worker, the
  // code explorer waits for its scan.
  delete FFunctionHelp;
  delete FProjectsFrame;
  FProjectsFrame = nullptr;
  Hooks.RestartInspectorTimer = nullptr;
  delete FCodeExplorer;
  FCodeExplorer = nullptr;
  // A run still going at exit leaves no server and no temporary copy behind.
  FPreviewPane->Attach(nullptr);
  FPreview.reset();
  EndRun();
  // The sheets' editors go first: they are views of the parser, which goes with the form.
  while (FFilesPageControl->PageCount() > 0)
    delete FFilesPageControl->Pages(0);
  FHiddenEasyEdit.reset();
  // The widget's own destructor deletes the children after the form's parts are gone: what they signal on
  // the way (the explorer bar hidden, a toolbar going) must not reach the form any more.
  for (QObject* child : findChildren<QObject*>())
    disconnect(child, nullptr, this, nullptr);
}

// The scheme and styles of the one syntax parser come from the program's folder. Without them documents
// stay plain text; that is no reason to refuse to start.
void TBrelixPhpEditorForm::LoadSyntaxHighlighting() {
  try {
    FSyntaxHighlighting->LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    LoadEditorParserFromFile(*FSyntaxHighlighting, ProgramDir() + "SyntaxHighlighting.styles");
  } catch (const std::exception& error) {
    ShowMessageBox(nullptr, QString::fromUtf8(error.what()), QString::fromUtf8(AppTitle), MB_OK | MB_ICONERROR);
  }
}

void TBrelixPhpEditorForm::CreateActions() {
  const auto tick = [this](const char* name, const QString& caption, bool checked) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };
  FTBXShowLineNumbers = tick("TBXShowLineNumbers", "Show Line Numbers", true);
  FTBWordWrap = tick("TBWordWrap", "Word Wrap", false);
  FTBHighlightLine = tick("TBHighlightLine", "Highlight Current Line", false);
  FFileFormatGroup = new QActionGroup(this);
  // New documents take the ticked line end; on this platform that is LF until the user picks another.
  FTBOFWindows = tick("TBOFWindows", "Windows", false);
  FTBOFUnix = tick("TBOFUnix", "Unix", true);
  FTBOFMac = tick("TBOFMac", "Mac", false);
  for (QAction* item : {FTBOFWindows, FTBOFUnix, FTBOFMac})
    FFileFormatGroup->addAction(item);

  FTBSetStartScript = new QAction(QString::fromStdString(GetLangString("const_SetStartScript", "Always Run This File")),
                                  this);
  FTBSetStartScript->setObjectName("TBSetStartScript");
  connect(FTBSetStartScript, &QAction::triggered, this, [this] { TBSetStartScriptClick(); });
  FTBItemNextSheet = new QAction("Next Sheet", this);
  FTBItemNextSheet->setObjectName("TBItemNextSheet");
  FTBItemNextSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  connect(FTBItemNextSheet, &QAction::triggered, this, [this] { TBItemNextSheetClick(); });
  FTBItemPreviousSheet = new QAction("Previous Sheet", this);
  FTBItemPreviousSheet->setObjectName("TBItemPreviousSheet");
  FTBItemPreviousSheet->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Tab));
  connect(FTBItemPreviousSheet, &QAction::triggered, this, [this] { TBItemPreviousSheetClick(); });
  addAction(FTBItemNextSheet);
  addAction(FTBItemPreviousSheet);
}

// The Edit page holds its own docks around the document tabs, so that the explorer bar can sit beside the
// documents there and move to the window's edge when the last document closes.
void TBrelixPhpEditorForm::CreateLayout() {
  auto* host = new QWidget(this);
  host->setObjectName("ClientArea");
  auto* hostLayout = new QVBoxLayout(host);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  FPageControlEx = new QTabWidget(host);
  FPageControlEx->setObjectName("PageControlEx");
  hostLayout->addWidget(FPageControlEx);
  setCentralWidget(host);

  auto* tabSheetEdit = new QWidget;
  tabSheetEdit->setObjectName("TabSheetEdit");
  auto* editLayout = new QVBoxLayout(tabSheetEdit);
  editLayout->setContentsMargins(0, 0, 0, 0);
  FPanelDockEditTab = new QMainWindow(tabSheetEdit);
  // A main window is always made a top-level window; this one lives inside the page.
  FPanelDockEditTab->setWindowFlags(Qt::Widget);
  FPanelDockEditTab->setObjectName("PanelDockEditTab");
  editLayout->addWidget(FPanelDockEditTab);
  auto* tabSheetRun = new QWidget;
  tabSheetRun->setObjectName("TabSheetRun");
  FPageControlEx->addTab(tabSheetEdit, "Edit");
  FPageControlEx->addTab(tabSheetRun, "Run && Preview");

  FFilesPageControl = new TKwPageControl(FPanelDockEditTab);
  FFilesPageControl->setObjectName("FilesPageControl");
  FFilesPageControl->SetInitialTabWidth(250);
  FFilesPageControl->SetImages(MakeSheetTabImages());
  FFilesPageControl->SetGlyphNormalState(MakeCloseGlyph(TCloseButtonPicture::Normal));
  FFilesPageControl->SetGlyphDownState(MakeCloseGlyph(TCloseButtonPicture::Down));
  FFilesPageControl->SetGlyphOverState(MakeCloseGlyph(TCloseButtonPicture::Over));
  FFilesPageControl->OnGlyphClick = [this] { TBCloseClick(); };
  FFilesPageControl->OnChange = [this] { FilesPageControlChange(FFilesPageControl); };
  FFilesPageControl->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFilesPageControl, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { ShowSheetPopup(position); });
  FPanelDockEditTab->setCentralWidget(FFilesPageControl);

  FTBPopupSheet = new QMenu(this);
  FTBPopupSheet->setObjectName("TBPopupSheet");
  FTBPopupSheet->addAction(FTBSetStartScript);
  FTBPopupSheet->addSeparator();
  FTBPopupSheet->addAction(FTBItemNextSheet);
  FTBPopupSheet->addAction(FTBItemPreviousSheet);

  FExplorerBar = new QDockWidget("Explorer Bar", this);
  FExplorerBar->setObjectName("ExplorerBar");
  addDockWidget(Qt::LeftDockWidgetArea, FExplorerBar);
  FPageControlEx->hide();

  FStatusBar = new TStatusBarPanels(this, {65, 64, 50, 70, 50}, {true, true, false, false, false});
  FStatusBar->setObjectName("StatusBar");
  setStatusBar(FStatusBar);
}

bool TBrelixPhpEditorForm::ExplorerBarInEditDock() const {
  return !FExplorerBar->isFloating() && FExplorerBar->parentWidget() == FPanelDockEditTab;
}

void TBrelixPhpEditorForm::MoveExplorerBar(QMainWindow* to) {
  QMainWindow* from = to == FPanelDockEditTab ? static_cast<QMainWindow*>(this) : FPanelDockEditTab;
  if (FExplorerBar->isFloating() || FExplorerBar->parentWidget() != from ||
      from->dockWidgetArea(FExplorerBar) != Qt::LeftDockWidgetArea)
    return;
  const bool shown = !FExplorerBar->isHidden();
  // A dock takes a new bar at its size hint; the user's width goes along, so that it is also what the
  // window stores when the last document closes.
  const int width = FExplorerBar->width();
  from->removeDockWidget(FExplorerBar);
  to->addDockWidget(Qt::LeftDockWidgetArea, FExplorerBar);
  FExplorerBar->setVisible(shown);
  if (shown && width > 0)
    to->resizeDocks({FExplorerBar}, {width}, Qt::Horizontal);
}

void TBrelixPhpEditorForm::ChangePagesToEdit() {
  if (Hooks.HideHint)
    Hooks.HideHint();
  if (FPageControlEx->currentIndex() != 0) {
    {
      const QSignalBlocker quiet(FPageControlEx);
      FPageControlEx->setCurrentIndex(0);
    }
    if (Hooks.PagesChanged)
      Hooks.PagesChanged();
  }
}

void TBrelixPhpEditorForm::ShowSheetPopup(const QPoint& position) {
  // The tab under the mouse becomes active before its menu opens.
  const int index = FFilesPageControl->IndexOfTabAt(position);
  if (index < 0)
    return;
  if (index != FFilesPageControl->ActivePageIndex()) {
    FFilesPageControl->SetActivePageIndex(index);
    FilesPageControlChange(FFilesPageControl);
  }
  FTBPopupSheet->popup(FFilesPageControl->mapToGlobal(position));
}
