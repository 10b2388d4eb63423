/*
 * Tests the editor's customize dialog end to end through the main form. Each test clears the
 * stored editor settings and window state, builds a fresh main form, and opens the dialog through
 * the "TBEditorOptions" action. A zero-delay timer then sets the dialog's controls inside its
 * modal loop and presses OK or Cancel. Afterwards the tests compare the hidden template editor,
 * the sheet editors, the highlighter's styles, toolbar shortcuts and the stored settings. Several
 * tests rebuild the form to check that a second start reads the stored values back. The overwrite
 * flag is static on TCustomEasyEdit, so SetUp and TearDown reset it to keep one test's state from
 * reaching the next.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include "editor/control/EasyEditor.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "editor/control/EasyEditWidget.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/SheetRules.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "tests/support/TestEnvironment.h"
#include "shell/settings/CustomizeForm.h"
#include "shell/settings/EditorSettingsStore.h"
#include "shell/settings/WindowState.h"
#include "editor/popups/EasyBox.h"
#include "text/settings/EasySettings.h"
#include "text/syntax/EasyColorSchemes.h"
#include "text/syntax/EasyEditorParser.h"

#include <tuple>
#include <vector>

namespace {

// Every read and write in these tests goes under this key; Stored and StoredBool append value
// names or subkeys to it.
const std::string Key = EditorSettingsKey;

class CustomizeDialog : public ::testing::Test {
protected:
  // The keys are deleted before the form is built so the new form starts from the first start's
  // defaults rather than from what an earlier test saved.
  void SetUp() override {
    TSettingsStore::Default().DeleteKey(Key);
    TSettingsStore::Default().DeleteKey(MainWindowStateKey);
    TCustomEasyEdit::StoreOverwriteFlag(false);
    Form = std::make_unique<TBrelixPhpEditorForm>();
  }
  // The form goes first, then the keys, so whatever it wrote while alive is removed and the store
  // is empty for the next test.
  void TearDown() override {
    Form.reset();
    TSettingsStore::Default().DeleteKey(Key);
    TSettingsStore::Default().DeleteKey(MainWindowStateKey);
    TCustomEasyEdit::StoreOverwriteFlag(false);
  }

  // Opens the dialog from the menu, lets Step set its controls, then presses OK or Cancel.
  void RunDialog(const std::function<void(TCustomizeForm&)>& step, bool ok) {
    // Stays false if the action opened no modal dialog, because then the timer body never runs
    // before trigger returns, and the check below fails.
    bool ran = false;
    // The timer is queued before trigger; trigger blocks in the dialog's modal loop, which is
    // where this zero-delay timer fires.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ran = true;
      step(*dialog);
      auto* buttons = dialog->findChild<QDialogButtonBox*>("Buttons");
      // Clicking the button ends the modal loop, so the trigger call below returns.
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    Form->findChild<QAction*>("TBEditorOptions")->trigger();
    EXPECT_TRUE(ran);
  }

  // Uses EXPECT rather than ASSERT because gtest allows fatal assertions only in functions
  // returning void; the name is printed with the failure.
  template <class T>
  static T* Control(TCustomizeForm& dialog, const char* name) {
    T* control = dialog.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // One change on each page.
  static void ChangeEveryPage(TCustomizeForm& dialog) {
    // Unticking insert mode turns on the static overwrite flag, which ExpectChanged checks and
    // which is stored as InsertMode = true.
    Control<QCheckBox>(dialog, "cbInsertMode")->setChecked(false);
    Control<QCheckBox>(dialog, "cbUseTabCharacter")->setChecked(false);
    Control<QComboBox>(dialog, "cbEditorSpeedSetting")->setCurrentIndex(kmBrief);
    Control<QComboBox>(dialog, "cbTabStops")->setCurrentText("4");
    Control<QComboBox>(dialog, "cbEditorFont")->setCurrentText("DejaVu Sans Mono");
    Control<QComboBox>(dialog, "cbSize")->setCurrentText("14");
    Control<QComboBox>(dialog, "cbRightMargin")->setCurrentText("100");
    Control<QCheckBox>(dialog, "cbPaintBeyondEof")->setChecked(true);
    auto* scheme = Control<QComboBox>(dialog, "cbColorSpeedSetting");
    scheme->setCurrentIndex(cmVisualStudio);
    // Qt emits activated only for user interaction, not for setCurrentIndex, so it is emitted by
    // hand for the dialog to treat as a real choice of scheme.
    emit scheme->activated(cmVisualStudio);
    // An edit after choosing the scheme wins over the scheme's own look.
    Control<QListWidget>(dialog, "lsbElements")->setCurrentRow(1);
    Control<QCheckBox>(dialog, "chbItalic")->setChecked(true);
  }

  // Checks one editor against every editor-level value ChangeEveryPage set. The font size is
  // compared in points, so 14 must survive the pixel conversion. Scheme and italic live on the
  // highlighter and are checked separately.
  static void ExpectChanged(TCustomEasyEdit& editor) {
    EXPECT_TRUE(TCustomEasyEdit::OverwriteFlag());
    EXPECT_FALSE(editor.SourceOptions() & srUseTab);
    EXPECT_EQ(editor.KeyMapping(), kmBrief);
    EXPECT_EQ(editor.EditSource().GetTabStops(), "4");
    EXPECT_EQ(editor.Font().Name, "DejaVu Sans Mono");
    EXPECT_EQ(PixelsToPoints(editor.Font().PixelSize), 14);
    EXPECT_EQ(editor.Margin().Position(), 100);
    EXPECT_TRUE(editor.LineNumbers().Options() & LineNumbersOptionBit(lnPaintBeyondEof));
  }

  // A choice from a box's list, as the user makes it.
  static void pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Returns the position of a colour in NamedColorItems, taken as the colour boxes' list order, or
  // -1 if absent; passed to pick, -1 clears the box's selection.
  static int colorIndex(TColor color) {
    const auto& items = NamedColorItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Color == color)
        return static_cast<int>(i);
    return -1;
  }

  // Owned here; resetting and rebuilding it stands for a second start of the program.
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

std::string Stored(const std::string& name) { return RegReadString(HKEY_CURRENT_USER, Key, name, "<none>"); }

// A missing value reads as false, so an EXPECT_FALSE on it passes whether false was stored or
// nothing was.
bool StoredBool(const std::string& subKey, const std::string& name) {
  return RegReadBool(HKEY_CURRENT_USER, Key + "\\" + subKey, name, false);
}

// Under the Brief mapping, F5 is bound to ecFind, and the Find action's shortcut follows the
// editor's key list; by default it is Ctrl+F, as the Cancel test shows.
void ExpectBriefBindings(TCustomEasyEdit& editor, QAction* find) {
  const TEasyKeyData* key = editor.KeyList().FindKey(vkFunction(5), 0, 0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Code, ecFind);
  EXPECT_EQ(find->shortcut(), QKeySequence(Qt::Key_F5));
}

// Two sheets exist so that OK must reach every open editor as well as the hidden template that new
// sheets copy.
TEST_F(CustomizeDialog, OkAppliesToEveryEditorStoresAndASecondStartReadsItBack) {
  Form->NewSheet();
  Form->NewSheet();
  // Taken before the dialog so the expectation is the scheme's own look of element 1, to which the
  // dialog's italic edit is then added.
  const TEasyStyleRecord scheme = ColorScheme(cmVisualStudio)[1];
  RunDialog(ChangeEveryPage, true);

  for (TCustomEasyEdit* editor : {&Form->HiddenEasyEdit(), Form->GetSheetEditor(0), Form->GetSheetEditor(1)}) {
    SCOPED_TRACE(editor == &Form->HiddenEasyEdit() ? "template" : "sheet");
    ExpectChanged(*editor);
    ExpectBriefBindings(*editor, Form->Item("TBFind"));
  }
  // The Undo tooltip lists the key from the new mapping, so tooltips are refreshed along with the
  // shortcuts.
  EXPECT_EQ(Form->Item("TBtnUndo")->toolTip(), "Undo (Alt+U)");
  const TEasyParserStyle& style = Form->SyntaxHighlighting().Styles().Items(1);
  EXPECT_EQ(Form->SyntaxHighlighting().ColorMapping(), cmVisualStudio);
  EXPECT_EQ(style.FontColor(), scheme.FontColor);
  EXPECT_EQ(style.FontStyle(), scheme.FontStyle | fsItalic);

  EXPECT_TRUE(StoredBool("Options", "InsertMode"));
  EXPECT_FALSE(StoredBool("SourceOptions", "UseTabCharacter"));
  EXPECT_TRUE(StoredBool("LineNumbersOptions", "PaintBeyondEof"));
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, Key, "KeyMapping", -1), kmBrief);
  EXPECT_EQ(Stored("TabStops"), "4");
  EXPECT_EQ(Stored("EditorFont"), "DejaVu Sans Mono");
  EXPECT_EQ(Stored("FontSize"), "14");
  EXPECT_EQ(Stored("MarginPosition"), "100");
  // Gutter width and block indent were not touched, yet OK stores them as well.
  EXPECT_EQ(Stored("const_GutterWidth"), "32");
  EXPECT_EQ(Stored("BlockIndent"), "2");

  // A second start of the program reads the same settings file.
  Form.reset();
  // Resetting the static flag makes the check below prove the overwrite state came back from the
  // store.
  TCustomEasyEdit::StoreOverwriteFlag(false);
  Form = std::make_unique<TBrelixPhpEditorForm>();
  ExpectChanged(Form->HiddenEasyEdit());
  Form->NewSheet();
  ExpectChanged(*Form->GetSheetEditor(0));
  ExpectBriefBindings(*Form->GetSheetEditor(0), Form->Item("TBFind"));
  EXPECT_EQ(Form->SyntaxHighlighting().ColorMapping(), cmVisualStudio);
  EXPECT_EQ(Form->SyntaxHighlighting().Styles().Items(1).FontStyle(), scheme.FontStyle | fsItalic);
}

// Gathers every editor setting the dialog can change, plus the static overwrite flag; the
// defaulted == compares them member by member.
struct TSnapshot {
  FontDescription Font;
  TEasyKeyMapping KeyMapping;
  TEasySourceOptions SourceOptions;
  TEasyEditorOptions Options;
  std::string TabStops;
  int Margin, Gutter, BlockIndent;
  TEasyLineNumbersOptions LineNumbers;
  bool Overwrite;
  bool operator==(const TSnapshot&) const = default;
};

// The braces fill members in declaration order, so this list must follow TSnapshot's field order.
TSnapshot Snapshot(TCustomEasyEdit& editor) {
  return {editor.Font(),      editor.KeyMapping(),         editor.SourceOptions(),      editor.Options(),
          editor.EditSource().GetTabStops(), editor.Margin().Position(), editor.Gutter().Width(),
          editor.BlockIndent(), editor.LineNumbers().Options(), TCustomEasyEdit::OverwriteFlag()};
}

// Records foreground, background and font style of every highlighter style, in style order, so two
// calls compare element by element.
std::vector<std::tuple<TColor, TColor, TFontStyles>> Looks(const TEasyEditorParser& parser) {
  std::vector<std::tuple<TColor, TColor, TFontStyles>> looks;
  for (int i = 0; i < parser.Styles().Count(); ++i)
    looks.emplace_back(parser.Styles().Items(i).FontColor(), parser.Styles().Items(i).Color(),
                       parser.Styles().Items(i).FontStyle());
  return looks;
}

// ChangeEveryPage alters every page, so any leak past Cancel shows in one of the comparisons
// below.
TEST_F(CustomizeDialog, CancelChangesNeitherEditorsNorStore) {
  Form->NewSheet();
  const TSnapshot before = Snapshot(*Form->GetSheetEditor(0));
  const auto looks = Looks(Form->SyntaxHighlighting());
  RunDialog(ChangeEveryPage, false);
  EXPECT_TRUE(Snapshot(*Form->GetSheetEditor(0)) == before);
  // Compared with the sheet's snapshot, since a new sheet copies the template and both held the
  // same values before.
  EXPECT_TRUE(Snapshot(Form->HiddenEasyEdit()) == before);
  EXPECT_EQ(Looks(Form->SyntaxHighlighting()), looks);
  // The number boxes keep their lists of entered numbers; no setting is stored.
  EXPECT_FALSE(TSettingsStore::Default().KeyExists(Key + "\\SourceOptions"));
  EXPECT_EQ(Stored("TabStops"), "<none>");
  // Ctrl+F shows that Brief's F5 binding was not applied.
  EXPECT_EQ(Form->Item("TBFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

TEST_F(CustomizeDialog, OkWithoutChangesKeepsEverythingInBothInsertAndOverwriteMode) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    // Set before the dialog opens, so the insert-mode box starts from this flag and pressing OK
    // unchanged must keep it.
    TCustomEasyEdit::StoreOverwriteFlag(overwrite);
    const TSnapshot before = Snapshot(Form->HiddenEasyEdit());
    const auto looks = Looks(Form->SyntaxHighlighting());
    RunDialog([](TCustomizeForm&) {}, true);
    EXPECT_TRUE(Snapshot(Form->HiddenEasyEdit()) == before);
    EXPECT_EQ(Looks(Form->SyntaxHighlighting()), looks);
    // The stored InsertMode value equals the overwrite flag in both passes.
    EXPECT_EQ(StoredBool("Options", "InsertMode"), overwrite);
  }
  // The first start's defaults, as stored.
  EXPECT_EQ(Stored("EditorFont"), "Courier New");
  EXPECT_EQ(Stored("FontSize"), "10");
  EXPECT_EQ(Stored("MarginPosition"), "80");
  EXPECT_EQ(Stored("const_GutterWidth"), "32");
  EXPECT_EQ(Stored("TabStops"), "8");
  EXPECT_EQ(Stored("BlockIndent"), "2");
  EXPECT_TRUE(StoredBool("SourceOptions", "AutoIndentMode"));
  EXPECT_TRUE(StoredBool("LineNumbersOptions", "PaintOnGutter"));
}

TEST_F(CustomizeDialog, NumbersThatAreNotNumbersFallBackAndApplyTheRest) {
  // Taken in points before the dialog, to show the bad size text leaves the font as it was.
  const int size = PixelsToPoints(Form->HiddenEasyEdit().Font().PixelSize);
  RunDialog(
      [](TCustomizeForm& dialog) {
        // Each of these texts fails to parse ("3 2" holds a space, and "" is empty), and each
        // setting ends equal to its value before the dialog.
        Control<QComboBox>(dialog, "cbBlockIndent")->setCurrentText("x");
        Control<QComboBox>(dialog, "cbRightMargin")->setCurrentText("");
        Control<QComboBox>(dialog, "cbGutterWidth")->setCurrentText("3 2");
        Control<QComboBox>(dialog, "cbSize")->setCurrentText("1x"); // the sample ignores it while typing
        Control<QComboBox>(dialog, "cbTabStops")->setCurrentText("zz");
        // A valid change made alongside the bad ones, to show the rest of the dialog is still
        // applied.
        Control<QCheckBox>(dialog, "cbSmartTab")->setChecked(true);
      },
      true);
  TCustomEasyEdit& editor = Form->HiddenEasyEdit();
  EXPECT_EQ(editor.BlockIndent(), 2);
  EXPECT_EQ(editor.Margin().Position(), 80);
  EXPECT_EQ(editor.Gutter().Width(), 32);
  EXPECT_EQ(PixelsToPoints(editor.Font().PixelSize), size);
  EXPECT_EQ(editor.EditSource().GetTabStops(), "8");
  EXPECT_TRUE(editor.SourceOptions() & srSmartTab);
}

// The Colors page sets the current line's fill and frame for every editor, kept for the next start; the number
// boxes remember what was entered, and the dialog opens where it was closed.
TEST_F(CustomizeDialog, CurrentLineLookNumberHistoryAndPlaceAreKept) {
  Form->NewSheet();
  QRect closedAt;
  RunDialog(
      [&](TCustomizeForm& dialog) {
        auto* brushColor = Control<TEasyColorBox>(dialog, "LineColorBrush");
        EXPECT_EQ(brushColor->SelectedColor(), Form->HiddenEasyEdit().LineDivider().Brush().Color());
        // pick goes through activated, as a user's choice does, with the colour's index in the
        // box's list.
        pick(brushColor, colorIndex(clYellow));
        pick(Control<TEasyBrushStyleBox>(dialog, "LineStyleBrush"), static_cast<int>(TBrushStyle::bsCross));
        pick(Control<TEasyColorBox>(dialog, "LineColorPen"), colorIndex(clRed));
        pick(Control<TEasyPenStyleBox>(dialog, "LineStylePen"), static_cast<int>(TEasyPenStyle::psDot));
        Control<QComboBox>(dialog, "cbTabStops")->setCurrentText("4");
        Control<QComboBox>(dialog, "cbGutterWidth")->setCurrentText("40");
        // Moved by an odd offset so the stored place cannot match the default one by chance.
        dialog.setGeometry(dialog.geometry().translated(23, 19));
        closedAt = dialog.geometry();
      },
      true);
  const auto expectLook = [](const TCustomEasyEdit& editor) {
    const TEasyLineDivider& divider = editor.LineDivider();
    EXPECT_EQ(divider.Brush().Color(), clYellow);
    EXPECT_EQ(divider.Brush().Style(), TBrushStyle::bsCross);
    EXPECT_EQ(divider.Pen().Color(), clRed);
    EXPECT_EQ(divider.Pen().Style(), TPenStyle::psDot);
  };
  expectLook(Form->HiddenEasyEdit());
  expectLook(*Form->GetSheetEditor(0));
  // The dialog's place is kept in the settings file under DialogSettings, which must now hold a
  // non-empty entry.
  EXPECT_NE(TEasyIniFile(EasySettingsFileName()).ReadString("DialogSettings\\CustomizeDlg", ""), "");

  // A second start reads the look back, and the dialog shows it again.
  Form.reset();
  Form = std::make_unique<TBrelixPhpEditorForm>();
  expectLook(Form->HiddenEasyEdit());
  Form->NewSheet();
  expectLook(*Form->GetSheetEditor(0));
  // Cancel, since this pass only reads what the dialog shows.
  RunDialog(
      [&](TCustomizeForm& dialog) {
        EXPECT_EQ(dialog.geometry(), closedAt);
        EXPECT_EQ(Control<TEasyColorBox>(dialog, "LineColorBrush")->SelectedColor(), clYellow);
        EXPECT_EQ(Control<TEasyBrushStyleBox>(dialog, "LineStyleBrush")->BrushStyle(), TBrushStyle::bsCross);
        EXPECT_EQ(Control<TEasyColorBox>(dialog, "LineColorPen")->SelectedColor(), clRed);
        EXPECT_EQ(Control<TEasyPenStyleBox>(dialog, "LineStylePen")->PenStyle(), TEasyPenStyle::psDot);
        EXPECT_TRUE(Control<TEasyHistoryEditor>(dialog, "cbTabStops")->History().contains("4"));
        EXPECT_TRUE(Control<TEasyHistoryEditor>(dialog, "cbGutterWidth")->History().contains("40"));
        // "4" was typed only into the tab stops box, so finding it here would mean the boxes share
        // one list.
        EXPECT_FALSE(Control<TEasyHistoryEditor>(dialog, "cbBlockIndent")->History().contains("4"))
            << "each box has its own list";
      },
      false);
}

// An element's colours are colour boxes: a colour picked with "..." is the box's custom entry, and the theme's
// own colours (Window, WindowText, ...) stay in the list, so an element can be set back to follow the theme.
TEST_F(CustomizeDialog, ElementColoursCanBePickedAndSetBackToTheThemesColours) {
  Form->NewSheet();
  // A colour not in the named list, so selecting it must go through the box's custom entry.
  const TColor picked = RGBToColor(0x12, 0x34, 0x56);
  // Element 1's background starts out following the theme, which is what the second dialog
  // restores.
  ASSERT_EQ(Form->SyntaxHighlighting().Styles().Items(1).Color(), clWindow);
  RunDialog(
      [&](TCustomizeForm& dialog) {
        Control<QListWidget>(dialog, "lsbElements")->setCurrentRow(1);
        auto* background = Control<TEasyColorBox>(dialog, "EasycbBackgroundColor");
        EXPECT_EQ(background->SelectedColor(), clWindow);
        // Clicking BackColorBtn opens a modal QColorDialog and blocks; this timer fires inside
        // that dialog's loop, sets the colour and accepts it.
        QTimer::singleShot(0, [] {
          auto* colors = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
          ASSERT_NE(colors, nullptr);
          colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
          colors->accept();
        });
        Control<QPushButton>(dialog, "BackColorBtn")->click();
        // After the colour dialog is accepted, the box selects the picked colour.
        EXPECT_EQ(background->SelectedColor(), picked);
        pick(Control<TEasyColorBox>(dialog, "EasycbForegroundColor"), colorIndex(clYellow));
      },
      true);
  EXPECT_EQ(Form->SyntaxHighlighting().Styles().Items(1).Color(), picked);
  EXPECT_EQ(Form->SyntaxHighlighting().Styles().Items(1).FontColor(), clYellow);

  RunDialog(
      [&](TCustomizeForm& dialog) {
        Control<QListWidget>(dialog, "lsbElements")->setCurrentRow(1);
        EXPECT_EQ(Control<TEasyColorBox>(dialog, "EasycbBackgroundColor")->SelectedColor(), picked);
        // clWindow is in the named list, so picking it sets the background back to the theme's
        // colour.
        pick(Control<TEasyColorBox>(dialog, "EasycbBackgroundColor"), colorIndex(clWindow));
        pick(Control<TEasyColorBox>(dialog, "EasycbForegroundColor"), colorIndex(clWindowText));
      },
      true);
  EXPECT_EQ(Form->SyntaxHighlighting().Styles().Items(1).Color(), clWindow);
  EXPECT_EQ(Form->SyntaxHighlighting().Styles().Items(1).FontColor(), clWindowText);
}

TEST_F(CustomizeDialog, UnreadableStoredValuesKeepTheCurrentSettingAndAreRepairedAtTheNextSave) {
  // A standalone editor, so loading and saving are tested without the main form.
  TEasyEdit editor;
  const FontDescription font = editor.Font();
  // "big", "7x" and "q" do not parse; the gutter and PaintBeyondEof values written after them do.
  RegWriteString(HKEY_CURRENT_USER, Key, "FontSize", "big");
  RegWriteString(HKEY_CURRENT_USER, Key, "MarginPosition", "7x");
  RegWriteString(HKEY_CURRENT_USER, Key, "TabStops", "q");
  RegWriteString(HKEY_CURRENT_USER, Key, "const_GutterWidth", "40");
  RegWriteBool(HKEY_CURRENT_USER, Key + "\\LineNumbersOptions", "PaintBeyondEof", true);
  // Non-default values for settings absent from the store; loading resets them to fixed defaults
  // instead of keeping them.
  editor.SetKeyMapping(kmBrief);
  editor.SetBlockIndent(5);
  TCustomEasyEdit::StoreOverwriteFlag(true);

  LoadEditorSettings(editor);
  // An unreadable size leaves the editor's own pixel size unchanged.
  EXPECT_EQ(editor.Font().PixelSize, font.PixelSize);
  EXPECT_EQ(editor.Margin().Position(), 80);
  EXPECT_EQ(editor.EditSource().GetTabStops(), "8");
  // The values after the bad ones are read all the same.
  EXPECT_EQ(editor.Gutter().Width(), 40);
  EXPECT_TRUE(editor.LineNumbers().Options() & LineNumbersOptionBit(lnPaintBeyondEof));
  // Missing values with fixed defaults.
  EXPECT_EQ(editor.KeyMapping(), kmDefault);
  EXPECT_EQ(editor.BlockIndent(), 2);
  EXPECT_FALSE(TCustomEasyEdit::OverwriteFlag());

  // Saving writes the editor's current values as text, so the bad strings are replaced by readable
  // ones.
  SaveEditorSettings(editor);
  EXPECT_EQ(Stored("FontSize"), std::to_string(PixelsToPoints(font.PixelSize)));
  EXPECT_EQ(Stored("MarginPosition"), "80");
  EXPECT_EQ(Stored("TabStops"), "8");
}

// "Use tab character" decides what Tab and auto-indent insert; unticking it rewrites no document, so untouched
// documents stay unmodified, undo still leads back to the file, and a file opened afterwards keeps its tabs.
TEST_F(CustomizeDialog, UntickingUseTabRewritesNoDocumentAndUndoLeadsBackToTheFile) {
  // The tabs indent lines and also stand inside a line, before the comment; the line ends are CRLF
  // so the saved bytes must match exactly.
  const std::string tabbed = "<?php\r\nclass A\r\n{\r\n\tpublic function f()\r\n\t{\r\n\t\treturn 1;\t// one\r\n\t}\r\n}\r\n";
  const std::string spaced = "<?php\r\nif ($a) {\r\n    echo 1;\r\n}\r\n";
  const std::string folder = testsupport::MakeScratchDir("use-tab");
  const auto write = [&folder](const char* name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(WriteStringToFile(path, bytes));
    return QString::fromStdString(path);
  };
  // Sends press and release only to the widget whose editor is active; any other editor widget
  // gets nothing.
  const auto key = [this](int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (auto* widget : Form->findChildren<TEasyEditWidget*>()) {
      if (&widget->Editor() != Form->GetActiveEditor())
        continue;
      QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
      QApplication::sendEvent(widget, &release);
    }
  };
  // Records message boxes, so the final check can show that closing asked nothing.
  TSeamRecorder seams;
  Form->show();
  // Each pass ticks Use tab and sets the width first, so Return indents with a tab and Tab's
  // spaces depend on the width.
  for (const char* width : {"4", "8"}) {
    SCOPED_TRACE(std::string("tab width ") + width);
    RunDialog(
        [width](TCustomizeForm& dialog) {
          Control<QCheckBox>(dialog, "cbUseTabCharacter")->setChecked(true);
          Control<QComboBox>(dialog, "cbTabStops")->setCurrentText(width);
        },
        true);
    const QString spaceFile = write("spaced.php", spaced);
    const QString tabFile = write("tabbed.php", tabbed);
    // The tab file opens last and becomes active; sheet 0 holds the spaced file, which is never
    // edited.
    Form->OpenFile(spaceFile);
    Form->OpenFile(tabFile);
    TCustomEasyEditSource& source = Form->GetActiveEditor()->EditSource();
    // A line typed below "\t{": Return indents it with the tab of the line above.
    source.SetCaretPos(source.LineDisplayLength(4), 4);
    key(Qt::Key_Return, QStringLiteral("\r"));
    for (const QChar ch : QStringLiteral("$b = 2;"))
      key(ch.unicode(), ch);
    ASSERT_EQ(source.Lines().GetRaw(5), u"\t$b = 2;");

    RunDialog([](TCustomizeForm& dialog) { Control<QCheckBox>(dialog, "cbUseTabCharacter")->setChecked(false); },
              true);
    EXPECT_FALSE(Form->GetSheetEditor(0)->Modified()) << "the untouched document";
    // The first page's image stays tiPlain as well.
    EXPECT_EQ(Form->FilesPageControl()->Pages(0)->ImageIndex(), tiPlain);
    EXPECT_EQ(source.Lines().GetRaw(3), u"\tpublic function f()") << "tabs in the text stay";
    EXPECT_EQ(source.Lines().GetRaw(6), u"\t\treturn 1;\t// one");
    key(Qt::Key_Tab, QStringLiteral("\t"));
    // Worked numbers: for width 4, column = 4 + 7 = 11, and 4 - 11 % 4 = 1 space reaches 12; for
    // width 8, column = 15, and 8 - 15 % 8 = 1 space reaches 16.
    const std::size_t stop = std::stoul(width);
    const std::size_t column = stop + 7; // after "\t$b = 2;"
    EXPECT_EQ(source.Lines().GetRaw(5), u"\t$b = 2;" + WideString(stop - column % stop, u' '))
        << "Tab now inserts spaces up to the next stop";

    // Undoes at most 20 steps and stops early once nothing is left, so the loop cannot run
    // forever.
    for (int i = 0; i < 20 && source.CanUndo(); ++i)
      key(Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_FALSE(source.CanUndo());
    EXPECT_FALSE(source.Modified()) << "undone back to the file";
    // Saves the active tabbed file; it must match the original bytes, tabs and CRLF included.
    EXPECT_TRUE(Form->TBSaveClick(nullptr));
    EXPECT_EQ(ReadFileToString(tabFile.toStdString()), tabbed);

    // Written after Use tab was unticked, to show that loading does not turn tabs into spaces.
    const QString later = write("later.php", tabbed);
    Form->OpenFile(later);
    EXPECT_EQ(Form->GetActiveEditor()->Lines().GetRaw(3), u"\tpublic function f()");
    EXPECT_TRUE(Form->TBSaveClick(nullptr));
    EXPECT_EQ(ReadFileToString(later.toStdString()), tabbed) << "a file opened afterwards keeps its tabs";
    // Every document is saved or unmodified, so closing all must end with no sheets and no
    // prompts.
    Form->TBCloseAllClick();
    EXPECT_EQ(Form->SheetCount(), 0);
    EXPECT_TRUE(seams.MessageBoxes.empty()) << "no document asked to be saved";
  }
}

} // namespace
