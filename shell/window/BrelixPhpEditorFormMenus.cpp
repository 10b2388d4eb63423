// The main window's menu bar, toolbars, context menus and view switches, and the enabling of their items.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QDropEvent>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/KeyMapping.h"
#include "platform/core/LangStrings.h"
#include "platform/core/Registry.h"
#include "platform/qt/KeyTranslation.h"
#include "run/launch/RunOptions.h"
#include "run/launch/RunOptionsForm.h"
#include "run/launch/RunPlan.h"
#include "shell/help/About.h"
#include "shell/help/FileSearch.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/help/BuildDate.h"
#include "shell/window/MenuRules.h"
#include "shell/window/MenuThemes.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/documents/SheetParts.h"
#include "shell/settings/ShortCutKeys.h"
#include "shell/help/UpdatesCheck.h"
#include "shell/settings/WindowState.h"
#include "platform/qt/KeyTranslation.h"
#include "platform/qt/ShellUtils.h"

namespace {

// The one text shown as both tooltip and status tip on every item that NotAvailable marks.
const QString NotAvailableTip = QStringLiteral("This command is not available in this version.");

// The toolbars with the view item that shows each.
struct TToolbarView {
  // Object name of the QToolBar that CreateToolbars makes; Toolbar() finds it by this name.
  const char* Toolbar;
  // Title of the toolbar, shown where the platform lists the window's bars.
  const char* Caption;
  // Object name of the View > Toolbars tick that CreateToolbars links to this bar.
  const char* Item;
  const char* ItemCaption;
  // Starts both the bar's visibility and its tick, so the two agree before any click.
  bool Shown;
};
// One table drives both the ticks in CreateViewMenu and the bars in CreateToolbars. CreateViewMenu
// must run first, because CreateToolbars finds each tick by its Item name.
constexpr TToolbarView ToolbarViews[] = {
    {"T2FileToolbar", "Main", "TBToolbarsMenuFile", "File", true},
    {"T2EditToolbar", "Edit/Search", "TBToolbarsMenuEdit", "Edit/Search", false},
    {"T2RunToolbar", "Run", "TBToolbarsMenuRun", "Run", false},
    {"T2PhpToolbar", "PHP", "TBToolbarsMenuPhp", "PHP", false},
    {"T2WindowToolbar", "Window", "TBToolbarsMenuWindow", "Window", false},
    {"T2HtmlToolbar", "HTML", "TBToolbarsMenuHtml", "HTML", true},
};

// The items the HTML toolbar's state switches.
constexpr const char* HtmlToolbarItems[] = {
    "TBSubmenuItemForm", "TBSubmenuItemForm2", "TBItemImage",     "TBItemHyperLink", "TBItemMailTo",
    "TBItemStrong",      "TBItemItalic",       "TBItemUnderLine", "TBItemBig",       "TBItemSmall",
    "TBItemSubscript",   "TBItemSupscript",    "TBItemParagraph", "TBItemBR",        "TBItemLeft",
    "TBItemCenter",      "TBItemRight",        "TBHTMLSybmols",   "TBHTMLSybmols2",  "TBSubmenuItemH",
    "TBItemColor",       "TBItemColor2",       "TBPHPTags",       "TBInsertQuote",   "TBHTMLtoPHP",
    "TBFindOpenBracket", "TBFindCloseBracket", "TBTabRight",      "TBTabLeft"};

// Wraps GetLangString's std::string result as a QString; defaultText is passed straight through to
// it.
QString LangText(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Returns the item so that creating, adding and connecting fit into one connect call.
QAction* AddTo(QMenu* menu, QAction* item) {
  menu->addAction(item);
  return item;
}

// Takes built-in pictures from the application style. The result is kept in each item's
// "modernIcon" property, which ApplyIconSet reads.
QIcon StandardIcon(QStyle::StandardPixmap picture) {
  return QApplication::style()->standardIcon(picture);
}

} // namespace

// Looks each name up once and caches it in FItemsByName. operator[] adds an empty QPointer on the
// first lookup. A null pointer, whether from a name not yet found or from a deleted action, makes
// the next call search the children again. A name with no matching child returns null on every
// call.
QAction* TBrelixPhpEditorForm::Item(const char* name) const {
  QPointer<QAction>& item = FItemsByName[QByteArray(name)];
  if (!item)
    item = findChild<QAction*>(QString::fromLatin1(name));
  return item;
}

// Same caching as Item, for toolbars in FToolbarsByName.
QToolBar* TBrelixPhpEditorForm::Toolbar(const char* name) const {
  QPointer<QToolBar>& toolbar = FToolbarsByName[QByteArray(name)];
  if (!toolbar)
    toolbar = findChild<QToolBar*>(QString::fromLatin1(name));
  return toolbar;
}

// FClipboardHasText holds the answer until the clipboard's dataChanged handler in CreateMenus
// resets it. Building menus and toolbar states therefore asks the clipboard at most once per
// change.
bool TBrelixPhpEditorForm::ClipboardHasText() const {
  if (!FClipboardHasText) {
    // On X11 each question is a round trip to the clipboard's owner, which may be another program.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A clipboard with no data at all counts as holding no text.
    FClipboardHasText = data && data->hasText();
  }
  return *FClipboardHasText;
}

// Every item is owned by the window and named, so Item() can find it later. An empty shortcut
// leaves the item off the window's own action list.
QAction* TBrelixPhpEditorForm::NewItem(const char* name, const QString& caption, const QKeySequence& shortcut) {
  auto* item = new QAction(caption, this);
  item->setObjectName(name);
  if (!shortcut.isEmpty()) {
    item->setShortcut(shortcut);
    // Shortcuts work with the menus closed.
    addAction(item);
  }
  return item;
}

// A checkable item built the same way, starting in the given checked state.
QAction* TBrelixPhpEditorForm::NewTick(const char* name, const QString& caption, bool checked) {
  QAction* item = NewItem(name, caption);
  item->setCheckable(true);
  item->setChecked(checked);
  return item;
}

// Membership in FNotAvailable is what keeps the item disabled. SetItemEnabled refuses to enable
// it, the toolbar buttons copy the mark, and ApplyCommandShortCuts leaves its tip alone.
// WireFunctionHelp removes items from the set to make them usable.
QAction* TBrelixPhpEditorForm::NotAvailable(QAction* item) {
  FNotAvailable.insert(item);
  item->setEnabled(false);
  item->setToolTip(NotAvailableTip);
  item->setStatusTip(NotAvailableTip);
  return item;
}

// Null items are ignored, so a name with no action is harmless. An item in FNotAvailable stays
// disabled even when enabled is true.
void TBrelixPhpEditorForm::SetItemEnabled(QAction* item, bool enabled) {
  if (item)
    item->setEnabled(enabled && !FNotAvailable.contains(item));
}

void TBrelixPhpEditorForm::SetItemEnabled(const char* name, bool enabled) {
  SetItemEnabled(Item(name), enabled);
}

// The order of steps matters. The menus create the named items that the popups, the toolbars, the
// dock wiring and ApplyCommandShortCuts later find by name, and the theme and icons are applied
// last so they reach every item made above.
void TBrelixPhpEditorForm::CreateMenus() {
  // Both must exist before the menus: the switcher is used for the theme at the end, and FLCDate1
  // by About and the update reminder.
  FThemeSwitcher = std::make_unique<TThemeSwitcher>(this);
  FLCDate1 = std::make_unique<TLCDate>();
  menuBar()->setObjectName("T2MainMenu");
  for (QMenu* menu : {CreateFileMenu(), CreateEditMenu(), CreateSearchMenu(), CreateViewMenu(), CreateRunMenu()})
    menuBar()->addMenu(menu);
  auto* bookmarks = new QMenu("Bookmarks", this);
  bookmarks->setObjectName("BookmarksMenu");
  FBookmarksMenu = bookmarks;
  menuBar()->addMenu(bookmarks);
  FillBookmarksMenu(bookmarks);
  menuBar()->addMenu(CreateHelpMenu());
  // A bold, hidden command placed directly on the menu bar. Triggering it triggers the Help menu's
  // "UpdatesCheckMenu" item, so both run one handler. ApplyUpdateReminder receives this item to
  // show or hide it.
  QAction* updatesRoot = NewItem("UpdatesCheckRoot", "Check for Updates");
  QFont bold = updatesRoot->font();
  bold.setBold(true);
  updatesRoot->setFont(bold);
  updatesRoot->setVisible(false);
  menuBar()->addAction(updatesRoot);
  // Works only because CreateHelpMenu has already run above; before that, Item("UpdatesCheckMenu")
  // would be null.
  connect(updatesRoot, &QAction::triggered, Item("UpdatesCheckMenu"), &QAction::trigger);

  // The editor's menu: the document items, the Edit menu and the bracket items.
  FTBPopupEditor = new QMenu(this);
  FTBPopupEditor->setObjectName("TBPopupEditor");
  FTBPopupEditor->setToolTipsVisible(true);
  // Three items that stay disabled with the not-available tip. Names are compared as std::string,
  // by content, because comparing const char* pointers would test the addresses of the literals.
  for (const char* name : {"TBOpenFileAtCursor", "TBGotoFunction", "TBGotoClass"})
    FTBPopupEditor->addAction(NotAvailable(NewItem(name, name == std::string("TBOpenFileAtCursor") ? "Open File"
                                                          : name == std::string("TBGotoFunction") ? "Goto Function"
                                                                                                    : "Goto Class")));
  FTBPopupEditor->addSeparator();
  // The Edit menu's own QAction objects are added, not copies, so enabling an item in one menu
  // shows in the other.
  FTBPopupEditor->addActions(findChild<QMenu*>("TBEdit")->actions());
  FTBPopupEditor->addSeparator();
  FTBPopupEditor->addActions({Item("TBFindOpenBracket"), Item("TBFindCloseBracket")});
  // The popup holds Edit items and the two bracket items from the Search menu, so both groups are
  // brought up to date before it opens.
  connect(FTBPopupEditor, &QMenu::aboutToShow, this, [this] {
    TBEditPopup();
    TBSearchPopup();
  });

  // The tab menu: start script, sheet cycling, then the File menu.
  FTBPopupSheet->addSeparator();
  FTBPopupSheet->addActions(findChild<QMenu*>("TBFile")->actions());
  FTBPopupSheet->setToolTipsVisible(true);
  // The tab menu brings the File items, sheet cycling and the start-script caption up to date as
  // it opens.
  connect(FTBPopupSheet, &QMenu::aboutToShow, this, [this] { TBPopupSheetPopup(); });

  // Toolbars come after all menus, since every button is built from an item found by name.
  CreateToolbars();

  // The dock is added hidden. Its contents are only created the first time it becomes visible.
  FProjectsDockablePanel = new QDockWidget("My Projects", this);
  FProjectsDockablePanel->setObjectName("ProjectsDockablePanel");
  FProjectsDockablePanel->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  addDockWidget(Qt::BottomDockWidgetArea, FProjectsDockablePanel);
  FProjectsDockablePanel->hide();
  QAction* projects = FProjectsDockablePanel->toggleViewAction();
  projects->setObjectName("TBProjectsManager");
  projects->setText("Projects Manager");
  // The dock's own toggle action becomes the View item, placed just before the status-bar tick
  // that CreateViewMenu made.
  findChild<QMenu*>("TBView")->insertAction(Item("TBViewStatusBar"), projects);
  connect(FProjectsDockablePanel, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // The pane's contents are read from the projects file when it is first shown.
    if (visible && !FProjectsFrame) {
      // Created once. From then on FProjectsFrame is non-null, so later showings reuse it.
      FProjectsFrame = new TProjectsFrameForm(FProjectsDockablePanel);
      FProjectsFrame->OnOpenFile = [this](const QString& fileName) { OpenFile(fileName); };
      FProjectsFrame->OnFileRenamed = [this](const QString& oldPath, const QString& newPath) {
        FileRenamed(oldPath, newPath);
      };
      FProjectsDockablePanel->setWidget(FProjectsFrame);
      // DoCreate runs after setWidget, so the frame is already inside the dock when it loads.
      FProjectsFrame->DoCreate();
    }
    // A hidden window hides its panels too; only the user's showing and hiding counts.
    if (isVisible())
      ProjectsDockablePanelVisibleChanged(visible);
  });

  // Only the side edges are allowed for now. UpdateFileMenuItems narrows or widens this as sheets
  // open and close.
  FExplorerBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  // The menu tick follows the bar only while the window is visible. Hiding the whole window would
  // otherwise clear it.
  connect(FExplorerBar, &QDockWidget::visibilityChanged, this, [this] {
    if (isVisible())
      Item("TBExplorerBar")->setChecked(!FExplorerBar->isHidden());
    // The toolbar button copies the menu tick every time, even while the window is hidden.
    Item("TBExplorerBarBtn")->setChecked(Item("TBExplorerBar")->isChecked());
  });

  // Menus hide action tooltips by default; turning them on lets the not-available tip appear.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>())
    menu->setToolTipsVisible(true);
  // Scheme 0 at start; this also sets the "KeyMapping" property that the update check reads.
  ApplyCommandShortCuts(0);
  // Paste follows the clipboard as it changes, whoever changes it.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    FClipboardHasText.reset();
    UpdateToolbarStates();
  });
  // Code outside the window reaches these refreshes only through Hooks.
  Hooks.UpdateToolbarStates = [this] { UpdateToolbarStates(); };
  // A sheet that comes or goes changes the buttons as much as the File menu.
  Hooks.UpdateFileMenuItems = [this] {
    UpdateFileMenuItems();
    UpdateToolbarStates();
  };
  // ApplyIconSet(true) gives every action that carries a "modernIcon" its picture; actions without
  // one keep whatever icon they have.
  SetTheme(*FThemeSwitcher, ThemeName(TMenuTheme::OfficeXP));
  ApplyIconSet(true);
  // Initial enabling, so items are right before any menu is opened or any sheet opens.
  UpdateFileMenuItems();
  UpdateToolbarStates();
}

QMenu* TBrelixPhpEditorForm::CreateFileMenu() {
  auto* menu = new QMenu("&File", this);
  menu->setObjectName("TBFile");
  // The File items are refreshed each time the menu opens, not just when sheets change.
  connect(menu, &QMenu::aboutToShow, this, [this] {
    UpdateFileMenuItems();
    TBFilePopup();
  });
  AddNewFileItems(menu);
  menu->addAction(FTBOpen);
  // Shift+Ctrl+O; NewItem also puts the item on the window, so the key works with the menu closed.
  connect(AddTo(menu, NewItem("TBOpenFromFTP", "Open from FTP...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_O))),
          &QAction::triggered, this, [this] { TBOpenFTPClick(); });
  menu->addMenu(FTBReopen);
  menu->addSeparator();
  connect(AddTo(menu, NewItem("TBClose", "Close", QKeySequence(Qt::CTRL | Qt::Key_F4))), &QAction::triggered, this,
          [this] { TBCloseClick(); });
  connect(AddTo(menu, NewItem("TBCloseAll", "Close All")), &QAction::triggered, this, [this] { TBCloseAllClick(); });
  menu->addSeparator();
  menu->addActions({FTBSave, FTBSaveAll, FTBSaveAs, FTBBakFile});
  menu->addSeparator();
  // Shift+Ctrl+U uploads the active sheet through TBUploadClick.
  connect(AddTo(menu, NewItem("TBSaveToFTP", "Save to FTP...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U))),
          &QAction::triggered, this, [this] { TBUploadClick(); });
  connect(AddTo(menu, NewItem("TBExport", "Export Source Code to HTML...")), &QAction::triggered, this,
          [this] { TBExportClick(); });
  menu->addSeparator();
  menu->addMenu(FTBOutputFormat);
  menu->addMenu(FTBFileEncoding);
  menu->addSeparator();
  connect(AddTo(menu, NewItem("TBPrint", "Print...", QKeySequence(Qt::CTRL | Qt::Key_P))), &QAction::triggered,
          this, [this] { TBPrintClick(); });
  menu->addSeparator();
  // Exit only asks the window to close, so it goes through the same close question as the title
  // bar button.
  connect(AddTo(menu, NewItem("TBExit", "Exit", QKeySequence(Qt::ALT | Qt::Key_F4))), &QAction::triggered, this,
          [this] { TBExitClick(); });
  return menu;
}

QMenu* TBrelixPhpEditorForm::CreateEditMenu() {
  auto* menu = new QMenu("&Edit", this);
  menu->setObjectName("TBEdit");
  connect(menu, &QMenu::aboutToShow, this, [this] { TBEditPopup(); });
  QAction* undo = AddTo(menu, NewItem("TBUndo", "Undo"));
  // Each editing command first leaves the Run page and then acts only when a sheet is active.
  // FActiveEdit is used only after that check.
  connect(undo, &QAction::triggered, this, [this] {
    ChangePagesToEdit();
    if (GetActiveSheet())
      FActiveEdit->EditSource().Undo();
  });
  QAction* redo = AddTo(menu, NewItem("TBRedo", "Redo"));
  connect(redo, &QAction::triggered, this, [this] {
    ChangePagesToEdit();
    if (GetActiveSheet())
      FActiveEdit->EditSource().Redo();
  });
  menu->addSeparator();
  connect(AddTo(menu, NewItem("TBCut", "Cut")), &QAction::triggered, this, [this] {
    ChangePagesToEdit();
    if (GetActiveSheet())
      FActiveEdit->CutToClipboard();
  });
  connect(AddTo(menu, NewItem("TBCopy", "Copy")), &QAction::triggered, this, [this] {
    ChangePagesToEdit();
    if (GetActiveSheet())
      FActiveEdit->CopyToClipboard();
  });
  connect(AddTo(menu, NewItem("TBPaste", "Paste")), &QAction::triggered, this, [this] {
    ChangePagesToEdit();
    if (GetActiveSheet())
      FActiveEdit->PasteFromClipboard();
  });
  // Select all does not leave the Run page, unlike the other editing commands.
  connect(AddTo(menu, NewItem("TBSelectAll", "Select all")), &QAction::triggered, this, [this] {
    if (GetActiveSheet())
      FActiveEdit->SelectAll();
  });
  menu->addSeparator();
  AddEditingItems(menu);
  return menu;
}

QMenu* TBrelixPhpEditorForm::CreateSearchMenu() {
  auto* menu = new QMenu("&Search", this);
  menu->setObjectName("TBSearch");
  connect(menu, &QMenu::aboutToShow, this, [this] { TBSearchPopup(); });
  connect(AddTo(menu, NewItem("TBFind", "Find...")), &QAction::triggered, this, [this] { TBFindClick(); });
  connect(AddTo(menu, NewItem("TBReplace", "Replace...")), &QAction::triggered, this, [this] { TBReplaceClick(); });
  connect(AddTo(menu, NewItem("TBSearchAgain", "Search Again")), &QAction::triggered, this,
          [this] { TBSearchAgainClick(); });
  menu->addSeparator();
  QAction* fileSearch = AddTo(menu, NewItem("TBFileSearch", "File Search..."));
  // The file search is given the window itself.
  connect(fileSearch, &QAction::triggered, this, [this] { TBFileSearchClick(this); });
  menu->addSeparator();
  connect(AddTo(menu, NewItem("TBGoToLine", "Go to Line Number...")), &QAction::triggered, this,
          [this] { TBGotoLineClick(); });
  // Shift+Ctrl+Up and Shift+Ctrl+Down; these two items also appear in the editor's popup and on
  // the HTML toolbar.
  connect(AddTo(menu, NewItem("TBFindOpenBracket", "Find Opening Bracket {", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Up))),
          &QAction::triggered, this, [this] { TBFindOpenBracketClick(); });
  connect(AddTo(menu, NewItem("TBFindCloseBracket", "Find Closing Bracket }", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Down))),
          &QAction::triggered, this, [this] { TBFindCloseBracketClick(); });
  return menu;
}

QMenu* TBrelixPhpEditorForm::CreateViewMenu() {
  auto* menu = new QMenu("&View", this);
  menu->setObjectName("TBView");
  connect(menu, &QMenu::aboutToShow, this, [this] { TBViewPopup(); });
  QMenu* toolbars = menu->addMenu("Toolbars");
  toolbars->setObjectName("TBToolbarsMenu");
  // One tick per ToolbarViews row, starting from that row's Shown value.
  for (const TToolbarView& view : ToolbarViews)
    AddTo(toolbars, NewTick(view.Item, view.ItemCaption, view.Shown));

  QMenu* styles = menu->addMenu("Menus && Toolbars Style");
  // The action groups make each pair of ticks exclusive, so clicking one unticks the other.
  auto* styleGroup = new QActionGroup(this);
  QAction* officeXP = styleGroup->addAction(NewTick("TBOfficeXPStyle", "Office XP", true));
  QAction* standard = styleGroup->addAction(NewTick("TBDefaultStyle", "Standard", false));
  styles->addActions({officeXP, standard});
  connect(officeXP, &QAction::triggered, this, [this] { TBOfficeXPStyleClick(); });
  connect(standard, &QAction::triggered, this, [this] { TBDefaultStyleClick(); });

  QMenu* icons = menu->addMenu("Icons Style");
  auto* iconGroup = new QActionGroup(this);
  QAction* modern = iconGroup->addAction(NewTick("TB256Color", "Modern", true));
  QAction* classic = iconGroup->addAction(NewTick("TB16Color", "Classic", false));
  icons->addActions({modern, classic});
  connect(modern, &QAction::triggered, this, [this] { TB256ColorClick(); });
  connect(classic, &QAction::triggered, this, [this] { TB16ColorClick(); });
  menu->addSeparator();

  // A tick gets no shortcut from NewTick, so F11 is set here and the item is added to the window
  // by hand for the key to work with the menu closed.
  QAction* explorer = AddTo(menu, NewTick("TBExplorerBar", "Explorer Bar", true));
  explorer->setShortcut(QKeySequence(Qt::Key_F11));
  addAction(explorer);
  connect(explorer, &QAction::triggered, this, [this] { TBExplorerBarClick(); });
  QAction* statusBar = AddTo(menu, NewTick("TBViewStatusBar", "Status Bar", true));
  connect(statusBar, &QAction::triggered, this, [this] { TBViewStatusBarClick(); });
  menu->addSeparator();
  // These three items already exist when the menu is built; only their handlers are connected
  // here.
  menu->addActions({FTBHighlightLine, FTBWordWrap, FTBXShowLineNumbers});
  connect(FTBHighlightLine, &QAction::triggered, this, [this] { TBHighlightLineClick(); });
  connect(FTBWordWrap, &QAction::triggered, this, [this] { TBWordWrapClick(); });
  connect(FTBXShowLineNumbers, &QAction::triggered, this, [this] { TBXShowLineNumbersClick(); });
  menu->addSeparator();
  connect(AddTo(menu, NewItem("TBCustomizeCodeTemplates", "Customize Code Templates...")), &QAction::triggered, this,
          [this] { TBCodeTemplatesClick(); });
  menu->addAction(NewItem("TBEditorOptions", "Editor Options..."));
  return menu;
}

QMenu* TBrelixPhpEditorForm::CreateRunMenu() {
  auto* menu = new QMenu("&Run", this);
  menu->setObjectName("TBRun");
  connect(menu, &QMenu::aboutToShow, this, [this] { TBRunPopup(); });
  // F9 runs only through Hooks.RunClick. With no hook set, TBRunPopup and UpdateToolbarStates keep
  // the item disabled.
  QAction* run = AddTo(menu, NewItem("TBRunItem", "Run", QKeySequence(Qt::Key_F9)));
  connect(run, &QAction::triggered, this, [this] {
    if (Hooks.RunClick)
      Hooks.RunClick();
  });
  // Shown only when the run options use an external HTTP server; see TBRunPopup.
  QAction* external = AddTo(menu, NewItem("TBRunWindowItem", "Run && Open in a New Browser Window",
                                              QKeySequence(Qt::SHIFT | Qt::Key_F9)));
  connect(external, &QAction::triggered, this, [this] {
    if (Hooks.RunExternalClick)
      Hooks.RunExternalClick();
  });
  menu->addAction(FSyntaxCheckBtn);
  menu->addSeparator();
  // Ctrl+F9 opens the run options.
  QAction* options = AddTo(menu, NewItem("TBRunOptions", "Options...", QKeySequence(Qt::CTRL | Qt::Key_F9)));
  connect(options, &QAction::triggered, this, [this] { TBRunOptionsClick(); });
  return menu;
}

QMenu* TBrelixPhpEditorForm::CreateHelpMenu() {
  auto* menu = new QMenu("&Help", this);
  menu->setObjectName("TBHelp");
  connect(menu, &QMenu::aboutToShow, this, [this] { TBHelpPopup(); });
  // The help items start disabled with the not-available tip; WireFunctionHelp later clears the
  // mark and connects them.
  menu->addAction(NotAvailable(NewItem("TBHelpItem", "Brelix DIR Azarod Help", QKeySequence(Qt::SHIFT | Qt::Key_F1))));
  QAction* support = AddTo(menu, NewItem("TBItemSupport", "E-mail Support"));
  connect(support, &QAction::triggered, this, [] { TBItemSupportClick(); });
  menu->addSeparator();
  menu->addAction(NotAvailable(NewItem("TBPhpHelp", "PHP Documentation", QKeySequence(Qt::Key_F1))));
  menu->addAction(NotAvailable(NewItem("TBPhpHelpKeyword", "PHP Documentation on the Current Keyword",
                                       QKeySequence(Qt::CTRL | Qt::Key_F1))));
  menu->addAction(NotAvailable(NewItem("TBPhpHelpPath", "PHP Help File Path...")));
  menu->addSeparator();
  // Hidden until TBHelpPopup finds the "UpdatesCheckEnabled" property true.
  QAction* updates = AddTo(menu, NewItem("UpdatesCheckMenu", "Check for Updates"));
  updates->setVisible(false);
  connect(updates, &QAction::triggered, this, [this] {
    // The check is handed the current menu style, icon set and key scheme, read from their ticks
    // and from the "KeyMapping" property.
    TUpdatesCheckMode mode;
    mode.OfficeXPStyle = Item("TBOfficeXPStyle")->isChecked();
    mode.DefaultStyle = Item("TBDefaultStyle")->isChecked();
    mode.Color256 = Item("TB256Color")->isChecked();
    mode.Color16 = Item("TB16Color")->isChecked();
    mode.KeyMapping = property("KeyMapping").toInt();
    UpdatesCheckMenuClick(mode, Item("UpdatesCheckRoot"));
  });
  QAction* about = AddTo(menu, NewItem("TBAbout", "About..."));
  connect(about, &QAction::triggered, this, [this] {
    // Focus goes back to the active sheet's editor after the dialog closes.
    TBAboutClick(this, *FLCDate1);
    if (TTabSheet* sheet = GetActiveSheet())
      SafeSetFocus(SheetEditorWidget(sheet));
  });
  return menu;
}

void TBrelixPhpEditorForm::CreateToolbars() {
  for (const TToolbarView& view : ToolbarViews) {
    auto* toolbar = new QToolBar(view.Caption, this);
    toolbar->setObjectName(view.Toolbar);
    toolbar->setIconSize(QSize(16, 16));
    // The menu bar of this platform is fixed at the top; toolbars go to any edge of the window.
    toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // The bar starts from its table row's Shown value, matching the tick made in CreateViewMenu.
    toolbar->setVisible(view.Shown);
    QAction* tick = Item(view.Item);
    // Each bar keeps its View tick in the "viewItem" property.
    toolbar->setProperty("viewItem", QVariant::fromValue(tick));
    // triggered carries the new checked state, so the tick shows or hides the bar directly.
    connect(tick, &QAction::triggered, toolbar, &QToolBar::setVisible);
    // Closing a toolbar from its own menu clears the tick; a window being hidden does not.
    connect(toolbar, &QToolBar::visibilityChanged, this, [this, toolbar, tick] {
      if (isVisible())
        tick->setChecked(!toolbar->isHidden());
    });
  }
  // Builds one toolbar button from a menu item, puts it on the named toolbar, gives it a style
  // picture and a hint, and returns the action the button shows.
  const auto button = [this](const char* toolbar, QAction* item, const char* name, const QString& hint,
                             QStyle::StandardPixmap picture) {
    if (name) {
      // A button of its own that runs the item's command, with its own hint. The command runs once the click
      // has finished: a modal dialog or a new sheet opened inside the button's mouse release would leave the
      // button half-way through its click, drawn pressed.
      auto* own = NewItem(name, item->text());
      connect(own, &QAction::triggered, item, &QAction::trigger, Qt::QueuedConnection);
      // The button follows its item's enabling from here on. UpdateToolbarStates also sets several
      // buttons by their own names, and the last call made wins.
      connect(item, &QAction::enabledChanged, own, &QAction::setEnabled);
      own->setEnabled(item->isEnabled());
      // A not-available item gives its button the same mark, so the button also stays disabled and
      // keeps the not-available tip.
      if (FNotAvailable.contains(item))
        NotAvailable(own);
      item = own;
    }
    item->setProperty("modernIcon", StandardIcon(picture));
    // Not-available buttons keep their not-available tip instead of the hint.
    if (!FNotAvailable.contains(item))
      item->setToolTip(hint);
    Toolbar(toolbar)->addAction(item);
    return item;
  };
  auto* newButton = button("T2FileToolbar", Item("TBNewPHPm"), "TBtnNew", "New (Ctrl+N)", QStyle::SP_FileIcon);
  // The New button carries the "TBNewFiles" submenu as its drop-down.
  newButton->setMenu(findChild<QMenu*>("TBNewFiles"));
  auto* open = button("T2FileToolbar", FTBOpen, "TBtnOpen", "Open (Ctrl+O)", QStyle::SP_DialogOpenButton);
  open->setMenu(FTBReopen);
  // The QToolButton the toolbar made for the Open action, kept in FTBtnOpen.
  FTBtnOpen = qobject_cast<QToolButton*>(Toolbar("T2FileToolbar")->widgetForAction(open));
  // Opening the reopen list leaves the Run page first (TBtnOpenPopup).
  connect(FTBReopen, &QMenu::aboutToShow, this, [this] { TBtnOpenPopup(); });
  button("T2FileToolbar", FTBSave, "TBtnSave", "Save (Ctrl+S)", QStyle::SP_DialogSaveButton);
  button("T2FileToolbar", FTBSaveAll, "TBtnSaveAll", "Save All", QStyle::SP_DriveFDIcon);

  button("T2EditToolbar", Item("TBUndo"), "TBtnUndo", "Undo", QStyle::SP_ArrowBack);
  button("T2EditToolbar", Item("TBRedo"), "TBtnRedo", "Redo", QStyle::SP_ArrowForward);
  button("T2EditToolbar", Item("TBCut"), "TBtnCut", "Cut", QStyle::SP_DialogDiscardButton);
  button("T2EditToolbar", Item("TBCopy"), "TBtnCopy", "Copy", QStyle::SP_FileLinkIcon);
  button("T2EditToolbar", Item("TBPaste"), "TBtnPaste", "Paste", QStyle::SP_DialogApplyButton);
  button("T2EditToolbar", Item("TBFind"), "TBtnFind", "Find", QStyle::SP_FileDialogContentsView);
  button("T2EditToolbar", Item("TBSearchAgain"), "TBtnSearchAgain", "Search Again", QStyle::SP_ArrowDown);
  button("T2EditToolbar", Item("TBPhpHelp"), "TBtnHelp", "PHP Documentation (F1)", QStyle::SP_DialogHelpButton);

  // The Run button's hint and picture are changed later by UpdateToolbarStates when it turns into
  // a stop button.
  button("T2RunToolbar", Item("TBRunItem"), "TBtnRun", RunHintText(), QStyle::SP_MediaPlay);
  button("T2RunToolbar", Item("TBRunOptions"), "RunOptionsBtn", "Run Options...", QStyle::SP_FileDialogDetailedView);
  button("T2RunToolbar", FSyntaxCheckBtn, "TBtnSyntaxCheck", "Syntax Check", QStyle::SP_DialogYesButton);

  QAction* explorerButton = button("T2WindowToolbar", Item("TBExplorerBar"), "TBExplorerBarBtn",
                                   "Toggle Explorer Bar (F11)", QStyle::SP_DirIcon);
  // Checkable so the button can show the bar's state; it starts checked to match the ticked menu
  // item.
  explorerButton->setCheckable(true);
  explorerButton->setChecked(true);
  // The button triggers the item, which ticks itself; the button shows the item's tick.
  connect(Item("TBExplorerBar"), &QAction::toggled, explorerButton, &QAction::setChecked);
  // Removes every receiver of the button's triggered signal, including the queued link the button
  // lambda made. The click instead toggles the menu item directly. toggle() does not emit
  // triggered, so TBExplorerBarClick is called by hand, and the item's toggled signal sets the
  // button's tick.
  disconnect(explorerButton, &QAction::triggered, nullptr, nullptr);
  connect(explorerButton, &QAction::triggered, this, [this] {
    Item("TBExplorerBar")->toggle();
    TBExplorerBarClick();
  });
  FillHtmlAndPhpToolbars();
}

// --- Shortcuts and keys

void TBrelixPhpEditorForm::ApplyCommandShortCuts(int scheme) {
  // Read back by the update check as the current key scheme.
  setProperty("KeyMapping", scheme);
  // Pairs of window item names and the editor command names that SchemeCommand looks up for the
  // scheme.
  const std::pair<const char*, const char*> commands[] = {
      {"TBUndo", "Undo"},          {"TBRedo", "Redo"},        {"TBCut", "CutToClipboard"},
      {"TBCopy", "CopyToClipboard"}, {"TBPaste", "PasteFromClipboard"}, {"TBSelectAll", "SelectAll"},
      {"TBFind", "ShowSearchDialog"}, {"TBReplace", "ShowReplaceDialog"}, {"TBSearchAgain", "KeyFindNext"},
      {"TBGoToLine", "PromptedGotoLine"}};
  for (const auto& [name, command] : commands) {
    QAction* item = Item(name);
    // The scheme supplies both the caption and the shortcut; the item's current text is passed
    // along with them.
    const TSchemeCommand shown = SchemeCommand(scheme, command, item->text());
    item->setText(shown.Caption);
    item->setShortcut(shown.ShortCut);
    // Only items with a shortcut are added to the window, so their keys work with the menus
    // closed.
    if (!shown.ShortCut.isEmpty())
      addAction(item);
    // The buttons' hints name the shortcut of this scheme too.
    const QString buttonName = QString::fromLatin1(name).replace("TB", "TBtn");
    // Not-available buttons keep their own tip rather than the command caption.
    if (QAction* button = findChild<QAction*>(buttonName); button && !FNotAvailable.contains(button))
      button->setToolTip(QString::fromStdU16String(GetCommandCaption(scheme, command)));
  }
}

bool TBrelixPhpEditorForm::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the menu bar and on each editor and its viewport, nowhere else.
  if (watched == menuBar()) {
    // Reaching for the menus while a page shows ends the run first.
    if (event->type() == QEvent::MouseButtonPress) {
      // The run buttons are refreshed at once, since leaving the Run page changes them. The press
      // is then passed on, so the menu still opens.
      ChangePagesToEdit();
      UpdateRunButtons();
    }
    return QMainWindow::eventFilter(watched, event);
  }
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    // Only keys pressed in an editor or its viewport reach the editor's key handler. A true result
    // means the key was used and goes no further.
    if (TEasyEditWidget* editor = FilteredEditor(watched)) {
      const TKeyStroke stroke = TranslateKeyEvent(*static_cast<QKeyEvent*>(event));
      if (HiddenEasyEditKeyDown(editor->Editor(), stroke.Key, stroke.Shift))
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    TEasyEditWidget* editor = FilteredEditor(watched);
    // Drag events count only on the viewport. On the editor widget itself they follow Qt's usual
    // path.
    if (!editor || watched != editor->viewport())
      return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::Drop)
      HiddenEasyEditDragDrop(*editor, *static_cast<QDropEvent*>(event));
    else
      HiddenEasyEditDragOver(*editor, *static_cast<QDropEvent*>(event));
    // Returning true stops the default drop handling of the viewport.
    return true;
  }
  // Every other event type passes through untouched.
  if (type != QEvent::ShortcutOverride && type != QEvent::ContextMenu)
    return QMainWindow::eventFilter(watched, event);
  TEasyEditWidget* editor = FilteredEditor(watched);
  if (editor && type == QEvent::ShortcutOverride && Hooks.EditorTakesKey) {
    // Accepting the question sends the key to the editor instead of the menu shortcut.
    if (Hooks.EditorTakesKey(editor->Editor(), *static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
  } else if (editor && type == QEvent::ContextMenu) {
    // The editor's own context menu is replaced by FTBPopupEditor at the mouse position.
    FTBPopupEditor->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TBrelixPhpEditorForm::UpdateItemsBeforeShortcuts() {
  // The Edit and Search items are brought up to date as their menus open; a key may run one only when it is
  // enabled, so they are brought up to date before the shortcuts see a command key too, wherever the focus is
  // (a menu closed with Esc leaves it on the menu bar). One reading of the document and the clipboard serves both.
  const TDocumentState state = CurrentDocumentState();
  // Reading the state once serves both updates, so the clipboard and the document are asked only
  // once.
  UpdateEditItems(state);
  UpdateSearchItems(state);
}

void TBrelixPhpEditorForm::EndEditorKeyStateFor(const QWidget* pressed) {
  // A press in the text or on the editor's scroll bars is the editor's own business.
  const TTabSheet* sheet = GetActiveSheet();
  const TEasyEditWidget* widget = sheet ? SheetEditorWidget(sheet) : nullptr;
  // A press on the active editor or any widget inside it returns early. Any press elsewhere ends
  // the editor's pending state.
  if (widget && (widget == pressed || widget->isAncestorOf(pressed)))
    return;
  if (TCustomEasyEdit* editor = GetActiveEditor())
    editor->EndPendingState();
}

TEasyEditWidget* TBrelixPhpEditorForm::FilteredEditor(const QObject* watched) const {
  // A linear search over every sheet. It returns null for anything that is neither an editor nor
  // an editor's viewport, such as the menu bar.
  for (int i = 0; i < SheetCount(); ++i) {
    TEasyEditWidget* editor = SheetEditorWidget(FFilesPageControl->Pages(i));
    if (editor && (editor == watched || editor->viewport() == watched))
      return editor;
  }
  return nullptr;
}

// --- Enabling

TDocumentState TBrelixPhpEditorForm::CurrentDocumentState() const {
  // With no sheets or no active editor, only SheetCount and ClipboardHasText are filled in; the
  // other fields keep their defaults.
  TDocumentState state;
  state.SheetCount = SheetCount();
  state.ClipboardHasText = ClipboardHasText();
  if (state.SheetCount == 0 || !FActiveEdit)
    return state;
  const auto& source = FActiveEdit->EditSource();
  state.CanUndo = source.CanUndo();
  state.CanRedo = source.CanRedo();
  state.HasSelection = FActiveEdit->HasSelection();
  if (state.HasSelection) {
    // Worked out from the corners: the selected text itself may be the whole document.
    const TEasySelection& selection = FActiveEdit->Selection();
    state.SelectionSpansLines = selection.Start.Y != selection.End.Y;
    // On a single line, the selection holds text only if its left column lies before the line's
    // end. For example, on "abc" (length 3), a selection from X=3 to X=5 gives min 3 < 3, which is
    // false, so it counts as empty.
    state.SelectedTextNotEmpty = state.SelectionSpansLines ||
                                 std::min(selection.Start.X, selection.End.X) <
                                     source.LineDisplayLength(selection.Start.Y);
  }
  const TPoint caret = FActiveEdit->CaretPos();
  // The caret row is checked against the line count before the line is read. A caret outside the
  // text leaves CaretChar at its default.
  if (caret.Y >= 0 && caret.Y < source.Lines().GetCount())
    state.CaretChar = CharAtCaret(source.Lines().Get(caret.Y), caret.X);
  return state;
}

void TBrelixPhpEditorForm::TBEditPopup() { UpdateEditItems(CurrentDocumentState()); }

void TBrelixPhpEditorForm::UpdateEditItems(const TDocumentState& document) {
  // DecideEditMenu makes the choices; this only applies them by name, and a name with no action is
  // skipped.
  const TEditMenuStates states = DecideEditMenu(document);
  SetItemEnabled("TBUndo", states.Undo);
  SetItemEnabled("TBRedo", states.Redo);
  SetItemEnabled("TBCut", states.Cut);
  SetItemEnabled("TBCopy", states.Copy);
  SetItemEnabled("TBPaste", states.Paste);
  SetItemEnabled("TBSelectAll", states.SelectAll);
  SetItemEnabled("TBUppercase", states.Uppercase);
  SetItemEnabled("TBLowercase", states.Lowercase);
  SetItemEnabled("TBCommentBlock", states.CommentBlock);
  SetItemEnabled("TBInsertCodeTemplate", states.InsertCodeTemplate);
  SetItemEnabled("TBInsertFunction", states.InsertFunction);
}

void TBrelixPhpEditorForm::TBSearchPopup() { UpdateSearchItems(CurrentDocumentState()); }

void TBrelixPhpEditorForm::UpdateSearchItems(const TDocumentState& document) {
  // Same pattern as UpdateEditItems, using DecideSearchMenu's rules.
  const TSearchMenuStates states = DecideSearchMenu(document);
  SetItemEnabled("TBFind", states.Find);
  SetItemEnabled("TBReplace", states.Replace);
  SetItemEnabled("TBSearchAgain", states.SearchAgain);
  SetItemEnabled("TBGoToLine", states.GoToLine);
  SetItemEnabled("TBFindOpenBracket", states.FindOpenBracket);
  SetItemEnabled("TBFindCloseBracket", states.FindCloseBracket);
}

void TBrelixPhpEditorForm::TBViewPopup() {
  SetItemEnabled("TBCustomizeCodeTemplates", SheetCount() > 0);
  // The next and previous sheet items use the same SheetCyclingEnabled rule here and in the tab
  // menu.
  SetItemEnabled(FTBItemNextSheet, SheetCyclingEnabled(SheetCount()));
  SetItemEnabled(FTBItemPreviousSheet, SheetCyclingEnabled(SheetCount()));
}

void TBrelixPhpEditorForm::TBRunPopup() {
  // The external-browser run item is shown only when the run options use external HTTP. Its
  // enabling depends only on whether its hook is set.
  Item("TBRunWindowItem")->setVisible(ReadRunOptions().UseExternalHTTP);
  SetItemEnabled("TBRunItem", static_cast<bool>(Hooks.RunClick));
  SetItemEnabled("TBRunWindowItem", static_cast<bool>(Hooks.RunExternalClick));
}

void TBrelixPhpEditorForm::TBHelpPopup() {
  // The property is set by ApplyUpdateReminderAtStart.
  Item("UpdatesCheckMenu")->setVisible(property("UpdatesCheckEnabled").toBool());
}

void TBrelixPhpEditorForm::TBPopupSheetPopup() {
  UpdateFileMenuItems();
  TBFilePopup();
  SetItemEnabled(FTBItemNextSheet, SheetCyclingEnabled(SheetCount()));
  SetItemEnabled(FTBItemPreviousSheet, SheetCyclingEnabled(SheetCount()));
  const TTabSheet* sheet = GetActiveSheet();
  // The caption and picture index of the start-script item depend on the active sheet's image
  // index, or 0 when no sheet is active.
  const TStartScriptItem item = DecideStartScriptItem(sheet ? sheet->ImageIndex() : 0);
  FTBSetStartScript->setText(LangText(item.CaptionId, item.DefaultCaption));
  FTBSetStartScript->setProperty("ImageIndex", item.ImageIndex);
}

void TBrelixPhpEditorForm::TBtnOpenPopup() {
  ChangePagesToEdit();
}

void TBrelixPhpEditorForm::UpdateToolbarStates() {
  const TDocumentState state = CurrentDocumentState();
  const TToolbarStates states = DecideToolbarStates(state);
  SetHtmlToolbarEnabled(states.HtmlToolbar, DecidePhpItems(states.HtmlToolbar, state));
  SetItemEnabled("TBtnSave", states.Save);
  SetItemEnabled("TBtnSaveAll", states.SaveAll);
  SetItemEnabled("TBtnUndo", states.Undo);
  SetItemEnabled("TBtnRedo", states.Redo);
  SetItemEnabled("TBtnPaste", states.Paste);
  SetItemEnabled("TBtnFind", states.Find);
  SetItemEnabled("TBtnSearchAgain", states.SearchAgain);
  SetItemEnabled(FBookmarksMenu->menuAction(), states.Bookmarks);
  QAction* run = Item("TBtnRun");
  // The button shows stop either when the state has no run hint or when RunButtonShowsStop is
  // true.
  const bool stop = !states.RunHint || RunButtonShowsStop();
  const int runImage = stop ? 18 : 13;
  // A new icon lays the toolbars out again, so the button's face changes only with its meaning.
  if (run->property("ImageIndex").toInt() != runImage) {
    run->setToolTip(stop ? StopHintText() : RunHintText());
    run->setProperty("modernIcon", StandardIcon(stop ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    // The new face follows the current icon set: the style picture for modern, ClassicIcon of it
    // for classic.
    run->setIcon(Item("TB256Color")->isChecked() ? run->property("modernIcon").value<QIcon>()
                                                : ClassicIcon(run->property("modernIcon").value<QIcon>()));
    run->setProperty("ImageIndex", runImage);
  }
  // The Run button and the Run menu item are both enabled only while Hooks.RunClick is set.
  SetItemEnabled(run, static_cast<bool>(Hooks.RunClick));
  SetItemEnabled("TBRunItem", static_cast<bool>(Hooks.RunClick));
}

// The PHP items are on the HTML toolbar too; each item is set once, to its final state, since one switched on
// and off again changes its buttons twice and lays their toolbars out again.
void TBrelixPhpEditorForm::SetHtmlToolbarEnabled(bool enabled, const TPhpItemStates& php) {
  // Disabling the toolbar greys all its buttons. The actions themselves are still set one by one
  // below.
  Toolbar("T2HtmlToolbar")->setEnabled(enabled);
  const std::pair<std::string_view, bool> phpItems[] = {
      {"TBPHPTags", php.PhpTags},           {"TBInsertQuote", php.InsertQuote}, {"TBFindOpenBracket", php.FindOpenBracket},
      {"TBFindCloseBracket", php.FindCloseBracket}, {"TBTabRight", php.TabRight}, {"TBTabLeft", php.TabLeft},
      {"TBHTMLtoPHP", php.HtmlToPhp}};
  for (const char* name : HtmlToolbarItems) {
    // The seven PHP entries are searched by content through string_view. An item not in the list
    // simply follows enabled.
    const auto* own = std::find_if(std::begin(phpItems), std::end(phpItems),
                                   [name](const auto& item) { return item.first == name; });
    // For example, with enabled false and php.PhpTags true, the "TBPHPTags" action is enabled
    // while its button stays greyed by the disabled toolbar.
    SetItemEnabled(name, own != std::end(phpItems) ? own->second : enabled);
  }
}

void TBrelixPhpEditorForm::UpdateFileMenuItems() {
  const bool enabled = FileMenuItemsEnabled(SheetCount());
  // Every document command in the File menu follows the one rule from FileMenuItemsEnabled.
  for (const char* name : {"TBClose", "TBCloseAll", "TBSaveToFTP", "TBExport", "TBPrint"})
    SetItemEnabled(name, enabled);
  for (QAction* item : {FTBSave, FTBSaveAs, FTBSaveAll})
    SetItemEnabled(item, enabled);
  // The window's left edge takes the explorer bar only while no document is open.
  const bool pagesShown = !FPageControlEx->isHidden();
  Qt::DockWidgetAreas areas = Qt::RightDockWidgetArea;
  // The right edge is always allowed. The left edge is added when DockAccepts agrees, and
  // ExplorerBarInEditDock overrides both with the left edge alone. For example, pages hidden and
  // DockAccepts true gives Left | Right.
  if (DockAccepts(TDockBar::ExplorerBar, TDockSite::Left, pagesShown, true))
    areas |= Qt::LeftDockWidgetArea;
  if (ExplorerBarInEditDock())
    areas = Qt::LeftDockWidgetArea;
  FExplorerBar->setAllowedAreas(areas);
}

// --- View switches

void TBrelixPhpEditorForm::TBViewStatusBarClick() {
  // The status bar follows the tick, which has already changed by the time the click handler runs.
  FStatusBar->setVisible(Item("TBViewStatusBar")->isChecked());
}

void TBrelixPhpEditorForm::TBWordWrapClick() {
  const bool wrap = FTBWordWrap->isChecked();
  FActiveEdit->SetWordWrap(wrap);
  // Wrapped text needs no horizontal scroll bar, so only the vertical one is kept. Unwrapped text
  // gets both.
  FActiveEdit->SetScrollBars(wrap ? ssVertical : ssBoth);
}

void TBrelixPhpEditorForm::TBHighlightLineClick() {
  TEasyLineDivider& divider = FActiveEdit->LineDivider();
  const TEasyLineDividerOptions highlight = LineDividerOptionBit(ldHighlightCurrentLine);
  // Only the highlight bit is set or cleared; the divider's other options are kept.
  divider.SetOptions(FTBHighlightLine->isChecked() ? divider.Options() | highlight : divider.Options() & ~highlight);
}

void TBrelixPhpEditorForm::TBXShowLineNumbersClick() {
  FActiveEdit->LineNumbers().SetVisible(FTBXShowLineNumbers->isChecked());
}

void TBrelixPhpEditorForm::TBExplorerBarClick() {
  FExplorerBar->setVisible(Item("TBExplorerBar")->isChecked());
}

void TBrelixPhpEditorForm::ApplyTheme(const char* themeName, QAction* tick) {
  SetTheme(*FThemeSwitcher, QString::fromLatin1(themeName));
  // The tick is set here too, because these handlers may be called without a click on the tick
  // itself.
  tick->setChecked(true);
  // Asks the explorer bar to recompute its size hint under the new theme.
  FExplorerBar->updateGeometry();
}

void TBrelixPhpEditorForm::TBDefaultStyleClick() {
  ApplyTheme(ThemeName(TMenuTheme::Standard), Item("TBDefaultStyle"));
}

void TBrelixPhpEditorForm::TBOfficeXPStyleClick() {
  ApplyTheme(ThemeName(TMenuTheme::OfficeXP), Item("TBOfficeXPStyle"));
}

void TBrelixPhpEditorForm::ApplyIconSet(bool modern) {
  for (QAction* item : findChildren<QAction*>()) {
    const QVariant picture = item->property("modernIcon");
    // Only actions given a "modernIcon" by the toolbar code change. The classic picture is always
    // derived from the modern one by ClassicIcon.
    if (picture.isValid())
      item->setIcon(modern ? picture.value<QIcon>() : ClassicIcon(picture.value<QIcon>()));
  }
}

void TBrelixPhpEditorForm::TB256ColorClick() {
  // The tick is set explicitly, as in ApplyTheme, for calls that do not come from the group.
  Item("TB256Color")->setChecked(true);
  ApplyIconSet(true);
}

void TBrelixPhpEditorForm::TB16ColorClick() {
  Item("TB16Color")->setChecked(true);
  ApplyIconSet(false);
}

void TBrelixPhpEditorForm::ProjectsDockablePanelVisibleChanged(bool visible) {
  try {
    // Storing the panel's visibility may throw; the error is swallowed so that showing or hiding
    // the panel still goes ahead.
    SaveProjectsPanelVisible(visible);
  } catch (const std::exception&) {
    // Only the file search's default scope is lost.
  }
}

void TBrelixPhpEditorForm::TBExitClick() {
  // close() goes through closeEvent, where modified documents are asked about before the window
  // goes.
  close();
}

// The program creates the one Run Options window at start; a window made without it (tests) makes its own.
TRunParamsForm* TBrelixPhpEditorForm::RunParamsForm() {
  // The program-wide form is used whenever it exists. Otherwise one is made, once, owned by this
  // window, and reused.
  if (::RunParamsForm)
    return ::RunParamsForm;
  if (!FRunParamsForm)
    FRunParamsForm = new TRunParamsForm(this);
  return FRunParamsForm;
}

void TBrelixPhpEditorForm::TBRunOptionsClick() {
  // The Run page is left before the dialog opens. A run follows only when the dialog returns mrYes
  // and a run hook is set.
  ChangePagesToEdit();
  // The dialog's Run button asks for a run of the active script.
  if (RunParamsForm()->exec() == TRunParamsForm::mrYes && Hooks.RunClick)
    Hooks.RunClick();
}

void TBrelixPhpEditorForm::ApplyUpdateReminderAtStart(bool updatesCheckEnabled) {
  // The property is what TBHelpPopup reads later to show or hide the Help menu's update item.
  setProperty("UpdatesCheckEnabled", updatesCheckEnabled);
  ApplyUpdateReminder(updatesCheckEnabled, *FLCDate1, Item("UpdatesCheckRoot"));
}
