// Every key the menus show, pressed in the editor as the window system delivers it (the window's shortcuts
// take part), in each keyboard scheme: the menu item runs, and the text changes only when the item changes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/settings/EditorSettingsStore.h"

namespace {

const WideString Fixture = u"<?php\n\tif ($a) {\n\t\techo 'x';\n\t}\n?>\n";

// Answers every modal window that opens with Cancel and keeps its title.
class TModalCloser {
public:
  TModalCloser() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        Titles.push_back(dialog->windowTitle());
        dialog->reject();
      }
    });
    FTimer.start();
  }
  QStringList Titles;

private:
  QTimer FTimer;
};

class BrelixPhpEditorFormKeys : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    RegWriteInteger(HKEY_CURRENT_USER, EditorSettingsKey, "KeyMapping", GetParam());
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->Hooks.RunClick = [this] { ++Runs; };
    Form->Hooks.RunExternalClick = [this] { ++ExternalRuns; };
    Form->Hooks.OpenFromFtp = [this](qint64&) {
      ++FtpOpens;
      return QString();
    };
    Form->Hooks.UploadToFtp = [this](const QString&, const QString&) {
      ++FtpSaves;
      return QString();
    };
    Form->Hooks.FtpTransfer = [](const QString&, const QString&, qint64) {};
    Form->resize(900, 600);
    Form->show();
  }
  void TearDown() override {
    Form.reset();
    RegWriteInteger(HKEY_CURRENT_USER, EditorSettingsKey, "KeyMapping", 0);
  }

  TCustomEasyEdit& Editor() const { return *Form->GetActiveEditor(); }
  TEasyEditWidget* EditorWidget() const {
    for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
      if (&candidate->Editor() == Form->GetActiveEditor())
        return candidate;
    return nullptr;
  }
  static WideString TextOf(const TCustomEasyEdit& editor) {
    WideString text;
    for (int i = 0; i < editor.Lines().GetCount(); ++i)
      text += editor.Lines().GetRaw(i) + u"\n";
    return text;
  }
  WideString Text() const { return TextOf(Editor()); }
  bool IsOpen(const TCustomEasyEdit* editor) const {
    for (int i = 0; i < Form->SheetCount(); ++i)
      if (Form->GetSheetEditor(i) == editor)
        return true;
    return false;
  }

  // One document holding the fixture, unchanged, nothing selected, the caret at its start, the focus in it.
  bool Reset() {
    bool cancel = false;
    while (Form->SheetCount() > 1) {
      Editor().EditSource().SetModified(false);
      Form->CloseActiveSheet(false, cancel);
    }
    if (Form->SheetCount() == 0)
      Form->NewSheet();
    TCustomEasyEdit& e = Editor();
    TEasyStrings lines;
    for (const char16_t* line : {u"<?php", u"\tif ($a) {", u"\t\techo 'x';", u"\t}", u"?>"})
      lines.Add(line);
    e.EditSource().SetLines(lines);
    e.Deselect();
    e.SetCaretPos({0, 0});
    e.EditSource().SetModified(false);
    e.EditSource().ClearUndo();
    // A menu that has just closed may take the activation once more before it hands it back.
    return QTest::qWaitFor(
        [this] {
          QApplication::setActiveWindow(Form.get());
          EditorWidget()->setFocus();
          QApplication::processEvents();
          return EditorWidget()->hasFocus();
        },
        5000);
  }

  void Press(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i)
      QTest::keyClick(EditorWidget(), keys[i].key(), keys[i].keyboardModifiers());
  }
  // Keys as the window system sends them: to whichever widget has the focus.
  void PressInFocus(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, keys[i].key(), keys[i].keyboardModifiers());
    }
  }
  // Opens a menu of the menu bar with a click on its title; the open menu, or null when it did not open.
  QMenu* ClickMenuTitle(const char* name) {
    auto* menu = Form->findChild<QMenu*>(name);
    QMenuBar* bar = Form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000) ? menu : nullptr;
  }
  // Chooses an item of a menu of the menu bar with the mouse.
  bool ClickMenuItem(const char* menuName, const char* itemName) {
    QMenu* menu = ClickMenuTitle(menuName);
    if (!menu)
      return false;
    QAction* item = Form->findChild<QAction*>(itemName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
  }

  // Places the caret on the character at index of line.
  void CaretAtChar(int line, int index) {
    TCustomEasyEditSource& source = Editor().EditSource();
    source.SetCaretPos(source.CharIndexToColumn(source.Lines().GetRaw(line), index), line);
  }
  void SelectChars(int line, int from, int to) {
    TCustomEasyEditSource& source = Editor().EditSource();
    const WideString& text = source.Lines().GetRaw(line);
    Editor().SetSelection({source.CharIndexToColumn(text, from), line}, {source.CharIndexToColumn(text, to), line},
                          smStream);
  }

  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
  int Runs = 0;
  int ExternalRuns = 0;
  int FtpOpens = 0;
  int FtpSaves = 0;
};

// A row whose Verify checks the text itself.
const WideString TextCheckedAbove = u"(checked by the row)";

// What a menu item's key must bring about; Text is the document afterwards (the fixture when unset).
struct TItemCheck {
  TItemCheck(std::function<void()> prepare, std::function<void()> verify,
             std::optional<WideString> text = std::nullopt)
      : Prepare(std::move(prepare)), Verify(std::move(verify)), Text(std::move(text)) {}
  std::function<void()> Prepare;
  std::function<void()> Verify;
  std::optional<WideString> Text;
};

TEST_P(BrelixPhpEditorFormKeys, EveryKeyShownInTheMenusRunsItsItem) {
  TModalCloser modals;
  const auto modalTitled = [&](const QString& title) {
    return [&, title] {
      EXPECT_TRUE(modals.Titles.contains(title)) << modals.Titles.join(", ").toStdString();
    };
  };
  const auto lastFileDialog = [&](TFileDialogKind kind) {
    return [&, kind] {
      ASSERT_FALSE(Seams.FileDialogs.empty());
      EXPECT_EQ(Seams.FileDialogs.back().Kind, kind);
    };
  };
  const auto typeZ = [&] {
    Editor().EditSource().BeginChange(ckInsert);
    Editor().EditSource().InsertText(u"Z");
    Editor().EditSource().EndChange();
  };
  const auto selectEcho = [&] { SelectChars(2, 2, 6); };
  int sheetsBefore = 0;
  bool explorerShown = false;

  std::map<std::string, TItemCheck> checks = {
      {"TBNewPHPm", {[&] { sheetsBefore = Form->SheetCount(); }, [&] { EXPECT_EQ(Form->SheetCount(), sheetsBefore + 1); }}},
      {"TBOpen", {nullptr, lastFileDialog(TFileDialogKind::Open)}},
      {"TBOpenFromFTP", {nullptr, [&] { EXPECT_EQ(FtpOpens, 1); }}},
      {"TBClose", {nullptr, [&] { EXPECT_EQ(Form->SheetCount(), 0); }}},
      {"TBSave", {nullptr, lastFileDialog(TFileDialogKind::Save)}},
      {"TBSaveAs", {nullptr, lastFileDialog(TFileDialogKind::Save)}},
      {"TBSaveToFTP", {nullptr, [&] { EXPECT_EQ(FtpSaves, 1); }}},
      {"TBPrint", {nullptr, modalTitled("Print settings")}},
      {"TBExit", {nullptr, [&] { EXPECT_FALSE(Form->isVisible()); }}},
      {"TBUndo", {typeZ, nullptr, Fixture}},
      {"TBRedo", {[&] { typeZ(); Editor().EditSource().Undo(); }, nullptr, u"Z" + Fixture}},
      {"TBCut",
       {selectEcho, [&] { EXPECT_EQ(QApplication::clipboard()->text(), "echo"); },
        u"<?php\n\tif ($a) {\n\t\t 'x';\n\t}\n?>\n"}},
      {"TBCopy", {selectEcho, [&] { EXPECT_EQ(QApplication::clipboard()->text(), "echo"); }}},
      {"TBPaste", {[&] { QApplication::clipboard()->setText("Z"); }, nullptr, u"Z" + Fixture}},
      {"TBSelectAll",
       {nullptr, [&] {
          ASSERT_TRUE(Editor().HasSelection());
          EXPECT_EQ(Editor().Selection().Start, (TPoint{0, 0}));
          EXPECT_EQ(Editor().Selection().End.Y, Editor().Lines().GetCount() - 1);
        }}},
      {"TBRemoveIndent",
       {[&] { Editor().SetSelection({0, 1}, {0, 4}, smStream); }, nullptr, u"<?php\nif ($a) {\necho 'x';\n}\n?>\n"}},
      {"TBInsertCodeTemplate",
       {[&] {
          if (Editor().CodeTemplates().Count() == 0) {
            TEasyCodeTemplate& code = Editor().CodeTemplates().Add();
            code.SetName(u"if");
            code.SetCode({u"if (|) {", u"}"});
          }
          CaretAtChar(1, 3);
        },
        [&] {
          // The template took the word "if" and brought its two lines.
          EXPECT_EQ(Editor().Lines().GetCount(), 7);
          EXPECT_TRUE(Editor().Lines().GetRaw(1).ends_with(u"if () {"));
        },
        TextCheckedAbove}},
      {"TBFind", {nullptr, modalTitled("Find Text")}},
      {"TBReplace", {nullptr, modalTitled("Replace With")}},
      {"TBSearchAgain",
       {[&] {
          GetSearchSettings().SetDefaults();
          GetSearchSettings().TextToFind = u"echo";
          GetSearchSettings().FirstSearch = false;
        },
        [&] { EXPECT_EQ(Editor().CaretPos().Y, 2); }}},
      {"TBGoToLine", {nullptr, modalTitled("Goto Line")}},
      {"TBFindOpenBracket", {[&] { CaretAtChar(3, 1); }, [&] { EXPECT_EQ(Editor().CaretPos().Y, 1); }}},
      {"TBFindCloseBracket", {[&] { CaretAtChar(1, 9); }, [&] { EXPECT_EQ(Editor().CaretPos().Y, 3); }}},
      {"TBExplorerBar",
       {[&] { explorerShown = !Form->ExplorerBar()->isHidden(); },
        [&] { EXPECT_EQ(Form->ExplorerBar()->isHidden(), explorerShown); }}},
      {"TBRunItem", {nullptr, [&] { EXPECT_EQ(Runs, 1); }}},
      {"TBRunWindowItem", {nullptr, [&] { EXPECT_EQ(ExternalRuns, 1); }}},
      {"SyntaxCheckBtn", {nullptr, [&] {
                            // The check's progress window, or the message that PHP is missing.
                            EXPECT_TRUE(modals.Titles.contains("Please Wait...") || !Seams.MessageBoxes.empty());
                          }}},
      {"TBRunOptions", {nullptr, modalTitled("Run Options")}},
  };

  // Every item with a key in these menus, Exit last since it closes the window.
  std::vector<QAction*> items;
  std::function<void(QMenu*)> collect = [&](QMenu* menu) {
    for (QAction* item : menu->actions()) {
      if (item->menu())
        collect(item->menu());
      else if (!item->shortcut().isEmpty() && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
    }
  };
  for (const char* menu : {"TBFile", "TBEdit", "TBSearch", "TBView", "TBRun"})
    collect(Form->findChild<QMenu*>(menu));
  std::stable_partition(items.begin(), items.end(), [](QAction* item) { return item->objectName() != "TBExit"; });
  ASSERT_EQ(items.back()->objectName(), "TBExit");

  for (QAction* item : items) {
    const std::string name = item->objectName().toStdString();
    SCOPED_TRACE(name + " " + item->shortcut().toString().toStdString());
    ASSERT_TRUE(Reset()) << "the platform gives no focus";
    if (item->toolTip().contains("not available"))
      continue; // greyed in this build, and its key with it
    const auto check = checks.find(name);
    if (check == checks.end()) {
      ADD_FAILURE() << "a key shown in the menus that no row checks";
      continue;
    }
    if (check->second.Prepare)
      check->second.Prepare();
    const TCustomEasyEdit* document = &Editor();
    const WideString before = Text();
    Press(item->shortcut());
    QApplication::processEvents();
    if (check->second.Verify)
      check->second.Verify();
    if (IsOpen(document) && check->second.Text != TextCheckedAbove) {
      EXPECT_EQ(WideToUtf8(TextOf(*document)), WideToUtf8(check->second.Text.value_or(before)));
    }
    modals.Titles.clear();
  }
}

// The second key of a chord reaches the editor even where it is a menu key on its own.
TEST_P(BrelixPhpEditorFormKeys, TwoKeyChordsStillReachTheEditor) {
  TModalCloser modals;
  ASSERT_TRUE(Reset()) << "the platform gives no focus";
  switch (GetParam()) {
  case kmDefault:
  case kmClassic:
  case kmVisualStudio:
    // Ctrl+K Ctrl+N upper-cases the block; Ctrl+N alone is File > New.
    SelectChars(2, 2, 6);
    Press(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(Editor().Lines().GetRaw(2), u"\t\tECHO 'x';");
    break;
  case kmBrief:
    // Alt+1 drops bookmark 1; Alt+J 1 goes back to it.
    CaretAtChar(2, 2);
    Press(QKeySequence(Qt::ALT | Qt::Key_1));
    Editor().SetCaretPos({0, 4});
    Press(QKeySequence(Qt::ALT | Qt::Key_J, QKeyCombination(Qt::Key_1)));
    EXPECT_EQ(Editor().CaretPos().Y, 2);
    EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(Fixture));
    break;
  case kmEpsilon:
    // Ctrl+X Ctrl+N opens the editor's find dialog; Ctrl+N alone is File > New.
    Press(QKeySequence(Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(modals.Titles.contains("Find Text"));
    EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(Fixture));
    break;
  }
  EXPECT_EQ(Form->SheetCount(), 1);
}

// A chord the user leaves ends: a menu item chosen with the mouse runs and so does a menu key the chord does not
// bind, a click in the text moves the caret, and the key after any of them is a key of its own.
TEST_P(BrelixPhpEditorFormKeys, APendingChordEndsWhenTheUserTurnsToTheMenusOrTheMouse) {
  // The prefix of a chord in each scheme, and a key that completes a chord with it.
  const std::pair<QKeySequence, Qt::Key> chords[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_K), Qt::Key_U}, {QKeySequence(Qt::CTRL | Qt::Key_K), Qt::Key_U},
      {QKeySequence(Qt::ALT | Qt::Key_J), Qt::Key_1},  {QKeySequence(Qt::CTRL | Qt::Key_X), Qt::Key_U},
      {QKeySequence(Qt::CTRL | Qt::Key_K), Qt::Key_U},
  };
  const auto& [prefix, second] = chords[GetParam()];
  const QString typed = QKeySequence(second).toString().toLower();
  const auto typedAt = [&](int line, int index) {
    WideString text = Fixture;
    std::size_t at = 0;
    for (int i = 0; i < line; ++i)
      at = text.find(u'\n', at) + 1;
    return text.insert(at + static_cast<std::size_t>(index), typed.toStdU16String());
  };

  ASSERT_TRUE(Reset()) << "the platform gives no focus";
  CaretAtChar(2, 2);
  Press(prefix);
  const bool highlighted = Form->findChild<QAction*>("TBHighlightLine")->isChecked();
  ASSERT_TRUE(ClickMenuItem("TBView", "TBHighlightLine")) << "the menu did not open";
  EXPECT_NE(Form->findChild<QAction*>("TBHighlightLine")->isChecked(), highlighted) << "the item ran";
  Press(QKeySequence(second));
  EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(typedAt(2, 2))) << "after a menu item chosen with the mouse";

  ASSERT_TRUE(Reset()) << "the platform gives no focus";
  Press(prefix);
  TCustomEasyEditSource& source = Editor().EditSource();
  const TPoint point = Editor().TextPosToClient({source.CharIndexToColumn(source.Lines().GetRaw(1), 1), 1}, 0);
  QTest::mouseClick(EditorWidget()->viewport(), Qt::LeftButton, {}, QPoint(point.X + 1, point.Y + 2));
  Press(QKeySequence(second));
  EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(typedAt(1, 1))) << "after a click in the text";

  ASSERT_TRUE(Reset()) << "the platform gives no focus";
  CaretAtChar(3, 1);
  Press(prefix);
  const std::size_t dialogs = Seams.FileDialogs.size();
  Press(QKeySequence(Qt::CTRL | Qt::Key_S));
  ASSERT_EQ(Seams.FileDialogs.size(), dialogs + 1) << "File > Save asks where to save the new document";
  EXPECT_EQ(Seams.FileDialogs.back().Kind, TFileDialogKind::Save);
  Press(QKeySequence(second));
  EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(typedAt(3, 1))) << "after a menu key";
}

// A menu closed with Esc leaves the keyboard focus on the menu bar; the Edit items' keys still run them, as the
// document stands when the key is pressed.
TEST_P(BrelixPhpEditorFormKeys, EditKeysRunTheirItemsAfterAMenuClosedWithEsc) {
  ASSERT_TRUE(Reset()) << "the platform gives no focus";
  QTest::keyClicks(EditorWidget(), QStringLiteral("abc"));
  const WideString typed = u"abc" + Fixture;
  ASSERT_EQ(WideToUtf8(Text()), WideToUtf8(typed));
  Press(Form->findChild<QAction*>("TBUndo")->shortcut());
  ASSERT_EQ(WideToUtf8(Text()), WideToUtf8(Fixture));
  QMenu* menu = ClickMenuTitle("TBView");
  ASSERT_NE(menu, nullptr) << "the menu did not open";
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
  PressInFocus(Form->findChild<QAction*>("TBRedo")->shortcut());
  EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(typed));
  PressInFocus(Form->findChild<QAction*>("TBUndo")->shortcut());
  EXPECT_EQ(WideToUtf8(Text()), WideToUtf8(Fixture));
}

std::string SchemeName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"Default", "Classic", "Brief", "Epsilon", "VisualStudio"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Schemes, BrelixPhpEditorFormKeys,
                         ::testing::Values(kmDefault, kmClassic, kmBrief, kmEpsilon, kmVisualStudio), SchemeName);

} // namespace
