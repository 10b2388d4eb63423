// The main window's own editing commands: the HTML and PHP snippets, case, comments and indentation, bracket
// search, the bookmarks palette and the keys that every document editor shares.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/core/LangStrings.h"
#include "shell/documents/HtmlInsertions.h"
#include "shell/window/MenuRules.h"

namespace {

// Bookmarks are numbered 0 to 9: this count sets the rows of the bookmarks palette and the refresh
// loop, and it matches the digit keys that HiddenEasyEditKeyDown accepts.
constexpr int BookmarkCount = 10;

// The form element items are shared by the Edit menu's submenu and the HTML toolbar's drop-down,
// so they appear in this order in both places; a click on the drop-down button itself runs the
// first one, "TBItemForm".
constexpr const char* FormElementItems[] = {
    "TBItemForm",        "TBItemButton",      "TBItemImgButton", "TBItemInput",    "TBItemInputHidden",
    "TBItemInputPswd",   "TBItemTextArea",    "TBItemRadioButton", "TBItemCheckBox", "TBItemDropDownMenu"};

// Looks up the text for an identifier in the language strings and falls back to the given default
// text.
QString LangText(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Menus take "&" for a mnemonic.
QString MenuCaption(const QString& text) {
  // Every "&" is doubled so that it shows as itself, e.g. "&lt;" becomes "&&lt;", instead of
  // marking the next letter as the mnemonic.
  return QString(text).replace('&', "&&");
}

// "&nbsp;" is item "TBHTMLSymbNbsp".
QString SymbolItemName(const char16_t* entity) {
  // The first and last characters are dropped ("&" and ";"), and the first letter left is raised
  // to upper case, so the entity must have at least those two characters around its name.
  QString name = QString::fromStdU16String(entity).mid(1);
  name.chop(1);
  return "TBHTMLSymb" + name.left(1).toUpper() + name.mid(1);
}

// Column 0 is the set or remove cell and column 1 the go-to cell, e.g. (1, 3) gives
// "TBGotoBookmark3"; BookmarksMenuPopup finds the cells again by these names, so both must build
// them the same way.
QString BookmarkItemName(int column, int number) {
  return QString(column == 0 ? "TBSetBookmark%1" : "TBGotoBookmark%1").arg(number);
}

} // namespace

// Returns null when there are no sheets, when no editor is active or when the active editor is
// read-only. Every insertion and block command below goes through this, so none of them changes a
// read-only document.
TCustomEasyEdit* TBrelixPhpEditorForm::EditableActiveEditor() const {
  if (SheetCount() == 0)
    return nullptr;
  TCustomEasyEdit* editor = GetActiveEditor();
  return editor && !editor->ReadOnly() ? editor : nullptr;
}

// --- Items

void TBrelixPhpEditorForm::CreateInsertionItems() {
  // An insertion that has a closing part wraps the selection; one without a closing part replaces
  // the selection with its opening text.
  for (const THtmlInsertion& insertion : HtmlInsertions()) {
    QAction* item = NewItem(insertion.Name, MenuCaption(insertion.Caption));
    if (insertion.ButtonText)
      item->setIconText(insertion.ButtonText);
    item->setToolTip(insertion.Caption);
    // The texts are copied into WideString values that the lambdas keep, so the item does not read
    // from the insertion entry when it is triggered later.
    const WideString openText = insertion.Open;
    if (insertion.Close) {
      const WideString closeText = insertion.Close;
      connect(item, &QAction::triggered, this, [this, openText, closeText] { WrapSelection(openText, closeText); });
    } else {
      connect(item, &QAction::triggered, this, [this, openText] { InsertHtml(openText); });
    }
  }
  // The item is added to the window itself so that its Alt+' shortcut works wherever the item is
  // placed.
  QAction* quote = Item("TBInsertQuote");
  quote->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Apostrophe));
  addAction(quote);
  // Each symbol item gets the name that SymbolItemName builds, and that is the name used to look
  // it up again in AddEditingItems, FillHtmlAndPhpToolbars and HiddenEasyEditKeyDown.
  for (const char16_t* entity : HtmlSymbols()) {
    const QString text = QString::fromStdU16String(entity);
    QAction* item = NewItem(SymbolItemName(entity).toLatin1().constData(), MenuCaption(text));
    item->setToolTip(text);
    item->setStatusTip(text);
    // The lambda keeps only the pointer, so the strings that HtmlSymbols returns must stay alive
    // as long as the items do.
    connect(item, &QAction::triggered, this, [this, entity] { InsertHtml(entity); });
  }
  // Makes a named item that runs the given member handler and returns the item, so that a caller
  // can still set a tooltip on it.
  const auto command = [this](const char* name, const QString& caption, void (TBrelixPhpEditorForm::*handler)()) {
    QAction* item = NewItem(name, caption);
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
  };
  command("TBHTMLtoPHP", "HTML->PHP", &TBrelixPhpEditorForm::TBHTMLtoPHPClick);
  // The HTML toolbar's button: its dialog opens once the button's click has finished, as with the other
  // toolbar buttons that open one.
  connect(NewItem("TBItemColor", "Color Code..."), &QAction::triggered, this, [this] { TBItemColorClick(); },
          Qt::QueuedConnection);
  // The Edit menu's colour item runs the same handler directly, not through the queue.
  command("TBItemColor2", "Insert Color Code...", &TBrelixPhpEditorForm::TBItemColorClick);
  command("TBTabRight", "->", &TBrelixPhpEditorForm::TBTabRightClick)->setToolTip("Indent Block");
  command("TBTabLeft", "<-", &TBrelixPhpEditorForm::TBTabLeftClick)->setToolTip("Unindent Block");
  command("TBUppercase", "Uppercase", &TBrelixPhpEditorForm::TBUppercaseClick);
  command("TBLowercase", "Lowercase", &TBrelixPhpEditorForm::TBLowercaseClick);
}

void TBrelixPhpEditorForm::AddEditingItems(QMenu* editMenu) {
  // The items have to exist before the Item lookups below, so they are created first.
  CreateInsertionItems();
  editMenu->addActions({Item("TBUppercase"), Item("TBLowercase"), Item("TBCommentBlock")});
  QAction* removeIndent =
      NewItem("TBRemoveIndent", "Remove Indentation", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_I));
  connect(removeIndent, &QAction::triggered, this, [this] { RemoveIndentationMenuItemClick(); });
  editMenu->addAction(removeIndent);
  editMenu->addSeparator();
  QAction* codeTemplate =
      NewItem("TBInsertCodeTemplate", "Insert Code Template", QKeySequence(Qt::CTRL | Qt::Key_Space));
  connect(codeTemplate, &QAction::triggered, this, [this] { TBInsertCodeTemplateClick(); });
  editMenu->addAction(codeTemplate);
  editMenu->addAction(
      NotAvailable(NewItem("TBInsertFunction", "Insert Function", QKeySequence(Qt::CTRL | Qt::Key_Return))));
  editMenu->addAction(Item("TBItemColor2"));
  QMenu* symbols = editMenu->addMenu("Insert Symbol");
  // The submenus take names ending in "2", apart from the toolbar drop-downs, but they hold the
  // same QAction objects, so a symbol or form element runs the same code from either place.
  symbols->setObjectName("TBHTMLSybmolsMenu2");
  symbols->menuAction()->setObjectName("TBHTMLSybmols2");
  for (const char16_t* entity : HtmlSymbols())
    symbols->addAction(Item(SymbolItemName(entity).toLatin1().constData()));
  QMenu* formElements = editMenu->addMenu("Insert Form Element");
  formElements->setObjectName("TBSubmenuItemFormMenu2");
  formElements->menuAction()->setObjectName("TBSubmenuItemForm2");
  for (const char* name : FormElementItems)
    formElements->addAction(Item(name));
}

// Items are looked up by name, so all of them, including the Search menu's bracket items, must
// exist before this runs.
void TBrelixPhpEditorForm::FillHtmlAndPhpToolbars() {
  QToolBar* html = Toolbar("T2HtmlToolbar");
  // Adds the named items in order and ends each group with a separator.
  const auto add = [this](QToolBar* toolbar, std::initializer_list<const char*> names) {
    for (const char* name : names)
      toolbar->addAction(Item(name));
    toolbar->addSeparator();
  };
  // A button with a drop-down: a click runs the first item, the arrow offers all of them.
  const auto dropDown = [this](QToolBar* toolbar, const char* name, const QString& caption, const QString& hint,
                               const std::vector<QAction*>& items, bool runsFirst) {
    // The menu is parented to the window, so it lives as long as the window does and not just as
    // long as the toolbar button.
    auto* menu = new QMenu(this);
    menu->addActions(QList<QAction*>(items.begin(), items.end()));
    QAction* button = NewItem(name, caption);
    button->setToolTip(hint);
    button->setMenu(menu);
    // A click on the button forwards to the first item's trigger, so the heading button inserts H1
    // and the form button inserts a form.
    if (runsFirst)
      connect(button, &QAction::triggered, items.front(), &QAction::trigger);
    toolbar->addAction(button);
    // The tool button exists only after addAction, so its popup mode is set here. MenuButtonPopup
    // splits the button from its arrow, while InstantPopup makes any click open the menu; the
    // symbols button uses InstantPopup because it has no first item to run.
    if (auto* tool = qobject_cast<QToolButton*>(toolbar->widgetForAction(button)))
      tool->setPopupMode(runsFirst ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  };
  add(html, {"TBItemStrong", "TBItemItalic", "TBItemUnderLine"});
  add(html, {"TBItemParagraph", "TBItemBR"});
  add(html, {"TBItemLeft", "TBItemCenter", "TBItemRight"});
  dropDown(html, "TBSubmenuItemH", "H", "Heading",
           {Item("TBItemH1"), Item("TBItemH2"), Item("TBItemH3"), Item("TBItemH4")}, true);
  html->addSeparator();
  add(html, {"TBItemImage", "TBItemHyperLink", "TBItemMailTo"});
  std::vector<QAction*> formItems;
  for (const char* name : FormElementItems)
    formItems.push_back(Item(name));
  dropDown(html, "TBSubmenuItemForm", "Form", "Form", formItems, true);
  html->addSeparator();
  add(html, {"TBItemBig", "TBItemSmall", "TBItemSubscript", "TBItemSupscript"});
  html->addAction(Item("TBItemColor"));
  std::vector<QAction*> symbolItems;
  for (const char16_t* entity : HtmlSymbols())
    symbolItems.push_back(Item(SymbolItemName(entity).toLatin1().constData()));
  // The doubled "&" shows a single "&" as the button's caption.
  dropDown(html, "TBHTMLSybmols", "&&", "Insert Special HTML Character", symbolItems, false);

  QToolBar* php = Toolbar("T2PhpToolbar");
  add(php, {"TBPHPTags", "TBInsertQuote", "TBHTMLtoPHP"});
  // The bracket buttons run the Search menu's items and follow their state.
  for (const auto& [name, itemName, caption] :
       {std::tuple{"TBOpenBracket", "TBFindOpenBracket", "{"}, std::tuple{"TBCloseBracket", "TBFindCloseBracket", "}"}}) {
    // The tooltip is copied from the item's text once, here, while the enabled state keeps
    // following the item through enabledChanged.
    QAction* item = Item(itemName);
    QAction* button = NewItem(name, caption);
    button->setToolTip(item->text());
    button->setEnabled(item->isEnabled());
    connect(button, &QAction::triggered, item, &QAction::trigger);
    connect(item, &QAction::enabledChanged, button, &QAction::setEnabled);
    php->addAction(button);
  }
  php->addSeparator();
  add(php, {"TBTabRight", "TBTabLeft"});
}

// --- Inserting

void TBrelixPhpEditorForm::InsertHtml(const WideString& text) {
  // The selection is replaced by the text, and the change is made on the editor's source so that
  // it counts as an insert.
  TCustomEasyEdit* editor = EditableActiveEditor();
  if (!editor)
    return;
  TCustomEasyEditSource& source = editor->EditSource();
  // One undo step of its own, whatever was typed before or after it.
  source.BeginUndoBlock();
  source.BeginChange(ckInsert);
  editor->SetSelText(text);
  editor->SetSelLength(0);
  source.EndChange();
  source.EndUndoBlock();
  editor->MakeCaretVisible();
}

void TBrelixPhpEditorForm::WrapSelection(const WideString& openText, const WideString& closeText) {
  // The opening and closing texts are placed around the selected text, e.g. "<b>" and "</b>"
  // around "word" insert "<b>word</b>". With no selection, only the pair is inserted.
  if (TCustomEasyEdit* editor = EditableActiveEditor())
    InsertHtml(openText + editor->SelText() + closeText);
}

void TBrelixPhpEditorForm::TBItemColorClick() {
  // The check is made before the dialog opens, so no colour is asked for when it cannot be
  // inserted.
  if (!EditableActiveEditor())
    return;
  // It offers the colour picked last, also in an earlier run; the custom colours are the dialog's own.
  auto* dialog = findChild<QColorDialog*>("HTMLColorDialog");
  if (!dialog) {
    dialog = new QColorDialog(this);
    dialog->setObjectName("HTMLColorDialog");
  }
  dialog->setCurrentColor(FHtmlColor);
  // When the dialog is cancelled, FHtmlColor keeps the colour picked before and nothing is
  // inserted.
  if (dialog->exec() != QDialog::Accepted)
    return;
  const QColor color = dialog->selectedColor();
  FHtmlColor = color;
  // QColor's channels run from 0 to 255, so the casts to uint8_t keep their values.
  InsertHtml(HtmlColorCode(RGBToColor(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                                      static_cast<std::uint8_t>(color.blue()))));
}

void TBrelixPhpEditorForm::TBHTMLtoPHPClick() {
  // The selected text is converted and replaces the selection; with nothing selected the
  // conversion receives empty text.
  if (TCustomEasyEdit* editor = EditableActiveEditor())
    InsertHtml(HtmlToPhp(editor->SelText()));
}

void TBrelixPhpEditorForm::RemoveIndentationMenuItemClick() {
  TCustomEasyEdit* editor = EditableActiveEditor();
  if (!editor)
    return;
  TCustomEasyEditSource& source = editor->EditSource();
  // With a selection, the selected text is replaced by its unindented form, and the caret position
  // is read before and after the insert so that exactly the new, possibly shorter, text can be
  // selected again.
  if (editor->HasSelection()) {
    const WideString text = RemoveIndentation(editor->SelText());
    source.BeginUndoBlock();
    source.BeginChange(ckInsert);
    editor->DeleteSelection();
    const TPoint from = source.Caret();
    editor->SetSelText(text);
    const TPoint to = source.Caret();
    source.EndChange();
    source.EndUndoBlock();
    // The lines stay selected, as they were.
    editor->SetSelection(from, to, smStream);
    return;
  }
  // With no selection, only the caret's line loses its leading blanks.
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  const WideString line = source.Lines().GetRaw(caret.Y);
  const int removed = LeadingBlankCount(line);
  if (removed == 0)
    return;
  // The blank count is in characters, but the deletion and the caret are measured in display
  // columns, so the count is converted. For example, if 3 blanks take 6 columns, a caret at column
  // 8 ends at column 2.
  const int columns = source.CharIndexToColumn(line, removed);
  source.BeginUndoBlock();
  source.BeginChange(ckDelete);
  source.SetCaretPos(0, caret.Y);
  source.DeleteChars(columns);
  // A caret that stood inside the blanks, e.g. at column 4 with 6 columns removed, goes to column
  // 0 instead of a negative column.
  source.SetCaretPos(std::max(caret.X - columns, 0), caret.Y);
  source.EndChange();
  source.EndUndoBlock();
}

void TBrelixPhpEditorForm::TBUppercaseClick() {
  if (TCustomEasyEdit* editor = EditableActiveEditor())
    editor->ExecuteCommand(TEasyKeyHandler::BlockCommand, ecUpperCaseBlock);
}

void TBrelixPhpEditorForm::TBLowercaseClick() {
  if (TCustomEasyEdit* editor = EditableActiveEditor())
    editor->ExecuteCommand(TEasyKeyHandler::BlockCommand, ecLowerCaseBlock);
}

void TBrelixPhpEditorForm::TBTabRightClick() {
  TCustomEasyEdit* editor = EditableActiveEditor();
  // Indenting runs only when the selection spans more than one line; an empty or single-line
  // selection does nothing.
  if (editor && editor->HasSelection() && editor->Selection().Start.Y != editor->Selection().End.Y)
    editor->ExecuteCommand(TEasyKeyHandler::BlockCommand, ecTabBlock);
}

void TBrelixPhpEditorForm::TBTabLeftClick() {
  TCustomEasyEdit* editor = EditableActiveEditor();
  // Follows the same rule as TBTabRightClick: unindenting runs only for a selection that spans
  // more than one line.
  if (editor && editor->HasSelection() && editor->Selection().Start.Y != editor->Selection().End.Y)
    editor->ExecuteCommand(TEasyKeyHandler::BlockCommand, ecUntabBlock);
}

// --- Brackets

namespace {

// Moves the caret from the bracket at it to its partner; nothing when it is not there or has none.
void JumpToPartner(TCustomEasyEdit& editor, char16_t bracket) {
  TCustomEasyEditSource& source = editor.EditSource();
  // The caret's display column is turned into a character index through GetCaretTextPos, so a tab
  // before the caret does not shift the check to the wrong character.
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  const WideString line = source.Lines().GetRaw(caret.Y);
  TPoint pos{source.GetCaretTextPos(), caret.Y};
  if (pos.X >= static_cast<int>(line.size()) || line[static_cast<std::size_t>(pos.X)] != bracket)
    return;
  // An opening brace searches forward for its closing partner and any other bracket searches back
  // for its opening one. pos goes in as the bracket's place and comes back as the partner's place,
  // as a character index.
  const bool found = bracket == u'{' ? source.FindClosingBracket(bracket, pos) : source.FindOpeningBracket(bracket, pos);
  if (!found)
    return;
  // The partner's character index is converted back to a display column on its own line, which may
  // differ from the starting line.
  const int column = source.CharIndexToColumn(source.Lines().GetRaw(pos.Y), pos.X);
  editor.Deselect();
  editor.SetCaretPos({column, pos.Y});
  editor.MakeCaretVisible();
}

} // namespace

// The caret must stand on a closing brace, and it jumps back to the matching opening brace. Only
// the caret moves, so read-only editors are allowed.
void TBrelixPhpEditorForm::TBFindOpenBracketClick() {
  if (SheetCount() > 0 && GetActiveEditor())
    JumpToPartner(*GetActiveEditor(), u'}');
}

void TBrelixPhpEditorForm::TBFindCloseBracketClick() {
  // The caret must stand on an opening brace, and it jumps forward to the matching closing brace.
  if (SheetCount() > 0 && GetActiveEditor())
    JumpToPartner(*GetActiveEditor(), u'{');
}

// --- The editor's dialogs

void TBrelixPhpEditorForm::TBFindClick() {
  if (SheetCount() == 0 || !GetActiveEditor())
    return;
  // Find and Search Again call ChangePagesToEdit before running; Replace and Go to Line do not.
  ChangePagesToEdit();
  GetActiveEditor()->ExecuteCommand(TEasyKeyHandler::ExecuteDialogCommand, ecFind);
}

void TBrelixPhpEditorForm::TBReplaceClick() {
  if (SheetCount() > 0 && GetActiveEditor())
    GetActiveEditor()->ExecuteCommand(TEasyKeyHandler::ExecuteDialogCommand, ecReplace);
}

void TBrelixPhpEditorForm::TBGotoLineClick() {
  if (SheetCount() > 0 && GetActiveEditor())
    GetActiveEditor()->ExecuteCommand(TEasyKeyHandler::ExecuteDialogCommand, ecGotoLine);
}

void TBrelixPhpEditorForm::TBSearchAgainClick() {
  if (SheetCount() == 0 || !GetActiveEditor())
    return;
  ChangePagesToEdit();
  GetActiveEditor()->ExecuteCommand(TEasyKeyHandler::SearchAgain, ecFind);
}

// --- Bookmarks

void TBrelixPhpEditorForm::FillBookmarksMenu(QMenu* menu) {
  // The palette is a 10 × 2 grid of tool buttons placed in the menu through a QWidgetAction.
  auto* palette = new QWidget(menu);
  palette->setObjectName("TBXToolPalette1");
  auto* grid = new QGridLayout(palette);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(0);
  for (int number = 0; number < BookmarkCount; ++number) {
    for (int column = 0; column < 2; ++column) {
      // The cell actions are parented to the window, not the palette, because BookmarksMenuPopup
      // finds them with the window's findChild.
      auto* cell = new QAction(this);
      cell->setObjectName(BookmarkItemName(column, number));
      connect(cell, &QAction::triggered, this, [this, menu, number, column] {
        // The menu is closed before the command runs, so it is already gone when the caret moves.
        menu->close();
        BookmarkCellClick(number, column);
      });
      auto* button = new QToolButton(palette);
      button->setDefaultAction(cell);
      button->setAutoRaise(true);
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      grid->addWidget(button, number, column);
    }
  }
  auto* paletteItem = new QWidgetAction(menu);
  paletteItem->setDefaultWidget(palette);
  menu->addAction(paletteItem);
  connect(menu, &QMenu::aboutToShow, this, [this] { BookmarksMenuPopup(); });
  // Running it once here gives every button its caption before the menu is first shown; after
  // that, it runs each time the menu is about to show.
  BookmarksMenuPopup();
}

void TBrelixPhpEditorForm::BookmarksMenuPopup() {
  TCustomEasyEdit* editor = SheetCount() > 0 ? GetActiveEditor() : nullptr;
  for (int number = 0; number < BookmarkCount; ++number) {
    TPoint pos;
    // With no editor, every bookmark counts as not set: its cell offers "Set" and its go-to cell
    // is greyed out.
    const bool set = editor && editor->EditSource().GetBookmark(number, pos);
    QAction* toggle = findChild<QAction*>(BookmarkItemName(0, number));
    QAction* go = findChild<QAction*>(BookmarkItemName(1, number));
    // "%d" becomes the number, e.g. "Set Bookmark #3", and the button shows the icon text, which
    // adds the key combination after four spaces.
    const QString caption = (set ? LangText("const_RemoveBookmark", "Remove Bookmark #%d")
                                 : LangText("const_SetBookmark", "Set Bookmark #%d"))
                                .replace("%d", QString::number(number));
    toggle->setText(caption);
    toggle->setIconText(caption + "    " + QString("Shift+Ctrl+%1").arg(number));
    const QString goCaption = LangText("const_GotoBookmark", "Go to Bookmark #%d").replace("%d", QString::number(number));
    go->setText(goCaption);
    go->setIconText(goCaption + "    " + QString("Shift+Alt+%1").arg(number));
    // A bookmark that is not set shows grey.
    go->setEnabled(set);
  }
}

void TBrelixPhpEditorForm::GoToBookmark(TCustomEasyEdit& editor, int number) {
  TPoint target;
  // An unset bookmark leaves the caret where it is.
  if (!editor.EditSource().GetBookmark(number, target))
    return;
  // Moving the caret scrolls it just into view, so whether it was out of view is asked first.
  const bool wasInView = editor.PosInView(target);
  if (editor.EditSource().GotoBookmark(number) && !wasInView)
    editor.CenterCaretLine(false);
}

void TBrelixPhpEditorForm::BookmarkCellClick(int number, int column) {
  TCustomEasyEdit* editor = SheetCount() > 0 ? GetActiveEditor() : nullptr;
  if (!editor)
    return;
  TCustomEasyEditSource& source = editor->EditSource();
  // A go-to cell moves the caret and does not change the bookmark.
  if (column == 1) {
    GoToBookmark(*editor, number);
    return;
  }
  TPoint pos;
  // A set-or-remove cell works as a toggle: a bookmark that is set is cleared, and one that is not
  // is set at the caret. This works in read-only editors too.
  if (source.GetBookmark(number, pos))
    source.ClearBookmark(number);
  else
    source.SetBookmark(number, source.Caret());
}

// --- Keys

bool TBrelixPhpEditorForm::HiddenEasyEditKeyDown(TCustomEasyEdit& editor, TVirtualKey key, TShiftState shift) {
  // Any other flags in the shift state are masked out, so only Shift, Alt and Ctrl decide which
  // key combination matches. A return of true means the key was handled here.
  shift &= ssShift | ssAlt | ssCtrl;
  // Ctrl+Space is taken even in a read-only editor; there it simply does nothing.
  if (key == vkSpace && shift == ssCtrl) {
    if (!editor.ReadOnly())
      editor.ExecuteCommand(TEasyKeyHandler::ShowCodeTemplates, 0);
    return true;
  }
  if (key == vkSpace && shift == (ssShift | ssCtrl)) {
    // Shift+Ctrl+Space inserts a non-breaking space through its item, so the same read-only check
    // in InsertHtml applies.
    Item("TBHTMLSymbNbsp")->trigger();
    return true;
  }
  // The bookmark number is the digit key's distance from the 0 key, e.g. Shift+Alt+7 opens
  // bookmark 7. This relies on the digit keys being consecutive values.
  if (shift == (ssShift | ssAlt) && key >= vkDigit(0) && key <= vkDigit(9)) {
    GoToBookmark(editor, key - vkDigit(0));
    return true;
  }
  return false;
}
