/*
 * Checks the main window's menus, toolbar items and stored window state by building a fresh
 * TBrelixPhpEditorForm for each test, while a TSeamRecorder records file dialogs and message
 * boxes. Tests look items up by object name through Form->Item, trigger them or call the form's
 * popup handlers, and then check enabled and checked states, editor text, the clipboard and the
 * settings read back by a second form. TTextRecorder lets a test render the menu bar and read back
 * each painted text with its font and horizontal span, so weight and fit can be checked without
 * comparing pixels. Commands started from buttons run after their click, so several tests spin the
 * event loop with QTest::qWaitFor before checking results.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/dialogs/EasyGoToDlg.h"
#include "editor/dialogs/EasySearchDlg.h"
#include "editor/popups/EasyBox.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "run/gateway/CgiAnswer.h"
#include "run/launch/RunPlan.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/window/MenuThemes.h"
#include "shell/documents/SheetParts.h"
#include "shell/settings/WindowState.h"
#include "tests/shell/support/ObjectWithoutTypeInfo.h"

namespace {

// A paint device that keeps the texts painted on it, each with its font and the span it covers.
class TTextRecorder : public QPaintDevice {
public:
  // One painted run: its string, its font, and the x range it covers in device coordinates after
  // the painter's transform has been applied.
  struct TText {
    QString Text;
    QFont Font;
    double Left = 0;
    double Right = 0;
  };
  std::vector<TText> Texts;

  // FEngine is mutable, which lets this const override return a non-const engine pointer.
  QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
  // The device is a fixed 2000 by 200 surface at 96 dpi and pixel ratio 1, wide enough to render a
  // whole menu bar; any other metric reports 0.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
    case PdmWidth: return 2000;
    case PdmHeight: return 200;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    // Qt expects the ratio multiplied by devicePixelRatioFScale(); with a ratio of 1 that is the
    // scale itself.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
  }

private:
  // The engine reports every feature, so QPainter hands text to drawTextItem as text items.
  // Pixmaps, paths and polygons are accepted and dropped.
  class TEngine : public QPaintEngine {
  public:
    explicit TEngine(std::vector<TText>& texts) : QPaintEngine(AllFeatures), FTexts(texts) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the transform is tracked, because text origins arrive in the painter's local
    // coordinates. For example, an item drawn at local x 5 under a translation of 120 is recorded
    // at 125.
    void updateState(const QPaintEngineState& state) override {
      if (state.state() & DirtyTransform)
        FTransform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Right is Left plus the item's advance width. Only the origin goes through the transform, so
    // the span assumes no scaling.
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
      const QPointF left = FTransform.map(origin);
      FTexts.push_back({item.text(), item.font(), left.x(), left.x() + item.width()});
    }
    Type type() const override { return User; }

  private:
    // This is a reference into the owning recorder's Texts; the engine is a member of that
    // recorder, so the reference lives exactly as long as it does.
    std::vector<TText>& FTexts;
    QTransform FTransform;
  };
  // It is declared after Texts so the vector already exists when the engine binds its reference to
  // it.
  mutable TEngine FEngine{Texts};
};

// Seams is declared before Form, so the recorder is constructed before the form and destroyed
// after it, and it sees every dialog the form opens.
class BrelixPhpEditorFormMenus : public ::testing::Test {
protected:
  void SetUp() override { Form = std::make_unique<TBrelixPhpEditorForm>(); }
  QAction* Item(const char* name) const { return Form->Item(name); }
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

// Close, Save and the HTML toolbar are off with no sheet open, turn on with the first sheet, and
// turn off again when the last sheet closes.
TEST_F(BrelixPhpEditorFormMenus, DocumentCommandsFollowTheSheets) {
  EXPECT_FALSE(Item("TBClose")->isEnabled());
  EXPECT_FALSE(Item("TBtnSave")->isEnabled());
  EXPECT_FALSE(Form->Toolbar("T2HtmlToolbar")->isEnabled());
  Form->NewSheet();
  EXPECT_TRUE(Item("TBClose")->isEnabled());
  EXPECT_TRUE(Item("TBtnSave")->isEnabled());
  EXPECT_TRUE(Form->Toolbar("T2HtmlToolbar")->isEnabled());
  EXPECT_TRUE(Item("TBPrint")->isEnabled());
  EXPECT_TRUE(Item("TBExport")->isEnabled());
  // Commands this build lacks stay off with a sheet and say why.
  EXPECT_FALSE(Item("TBInsertFunction")->isEnabled());
  // A non-empty tooltip is how the disabled item explains why it is off.
  EXPECT_FALSE(Item("TBInsertFunction")->toolTip().isEmpty());
  // CloseActiveSheet reports through this out flag whether the close was cancelled; the test only
  // checks the items afterwards.
  bool cancel = false;
  Form->CloseActiveSheet(false, cancel);
  EXPECT_FALSE(Item("TBClose")->isEnabled());
  EXPECT_FALSE(Item("TBtnSave")->isEnabled());
}

// Texts the user reads speak of what this program does here, not of another platform's browser or libraries.
TEST_F(BrelixPhpEditorFormMenus, TextsNameWhatThisPlatformUses) {
  // where labels a failure, text is what the user reads, and names is a phrase it must contain.
  struct Case {
    const char* where;
    QString text;
    const char* names;
  };
  const Case cases[] = {
      {"Run menu", Item("TBRunWindowItem")->text(), "Browser Window"},
      {"page of a run in a new window", NewBrowserWindowHtml(), "browser window of Brelix DIR Azarod"},
      {"time-out page", QString::fromUtf8(const_Answer_TimeOut()), "extension <i>.so</i> files"},
  };
  // Each text must contain its own phrase, and it must contain none of the other platform's
  // browser or executable and library names in any letter case.
  for (const Case& c : cases) {
    EXPECT_TRUE(c.text.contains(c.names)) << c.where << ": " << c.text.toStdString();
    for (const char* foreign : {"Internet Explorer", ".dll", ".exe"})
      EXPECT_FALSE(c.text.contains(foreign, Qt::CaseInsensitive)) << c.where << ": " << c.text.toStdString();
  }
}

// The Run item is enabled only while a RunClick hook is set. Its state is refreshed only by
// UpdateToolbarStates, so each change to the hook is followed by that call.
TEST_F(BrelixPhpEditorFormMenus, RunWaitsForItsHandler) {
  Form->NewSheet();
  Form->Hooks.RunClick = nullptr;
  Form->UpdateToolbarStates();
  EXPECT_FALSE(Item("TBtnRun")->isEnabled());
  int runs = 0;
  Form->Hooks.RunClick = [&] { ++runs; };
  Form->UpdateToolbarStates();
  ASSERT_TRUE(Item("TBtnRun")->isEnabled());
  // trigger returns before the handler runs; qWaitFor pumps events for up to 5 seconds until the
  // count reaches 1.
  Item("TBtnRun")->trigger();
  // The button's command runs once the click has finished.
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
}

// A button whose command opens a modal dialog or a sheet runs it once its click has finished: run inside the
// click, the dialog's own event loop would hold the button half-way through it, drawn pressed.
TEST_F(BrelixPhpEditorFormMenus, ToolbarCommandsRunAfterTheClickHasFinished) {
  // The form is shown so the mouse click reaches a real, visible tool button.
  Form->show();
  struct TCase {
    const char* Button;
    size_t FileDialogs;
    int Sheets;
  };
  // Open should add one file dialog and no sheet; New should add one sheet and no dialog.
  const TCase cases[] = {{"TBtnOpen", 1, 0}, {"TBtnNew", 0, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    auto* button = qobject_cast<QToolButton*>(Form->Toolbar("T2FileToolbar")->widgetForAction(Item(c.Button)));
    ASSERT_TRUE(button);
    const size_t dialogs = Seams.FileDialogs.size();
    const int sheets = Form->SheetCount();
    bool ranBeforeTheRelease = false;
    // released fires inside the click. If the command had already run at that point, either the
    // dialog count or the sheet count would already have moved.
    const QMetaObject::Connection released = QObject::connect(button, &QToolButton::released, [&] {
      ranBeforeTheRelease = Seams.FileDialogs.size() != dialogs || Form->SheetCount() != sheets;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The lambda captures this iteration's locals, so it must be disconnected before the next
    // case.
    QObject::disconnect(released);
    EXPECT_FALSE(ranBeforeTheRelease);
    // Counts are compared as differences from the values taken before the click, so dialogs and
    // sheets left over from earlier cases do not matter.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Seams.FileDialogs.size() - dialogs == c.FileDialogs && Form->SheetCount() - sheets == c.Sheets; },
        5000));
    // Once the command has run, the button is no longer drawn pressed.
    EXPECT_FALSE(button->isDown());
  }
}

// Two sheets are opened and the second is active. Turning wrap on leaves only the vertical scroll
// bar, turning it off brings both back, and the first editor is never touched.
TEST_F(BrelixPhpEditorFormMenus, ViewSwitchesActOnTheActiveEditor) {
  Form->NewSheet();
  TCustomEasyEdit* first = Form->GetActiveEditor();
  Form->NewSheet();
  TCustomEasyEdit* second = Form->GetActiveEditor();
  Item("TBWordWrap")->trigger();
  EXPECT_TRUE(second->WordWrap());
  EXPECT_EQ(second->ScrollBars(), ssVertical);
  Item("TBWordWrap")->trigger();
  EXPECT_EQ(second->ScrollBars(), ssBoth);
  EXPECT_FALSE(first->WordWrap());

  // A single trigger of each toggle hides its bar.
  Item("TBViewStatusBar")->trigger();
  EXPECT_TRUE(Form->StatusBar()->isHidden());
  Item("TBToolbarsMenuHtml")->trigger();
  EXPECT_TRUE(Form->Toolbar("T2HtmlToolbar")->isHidden());
}

// Cut and Copy need a selection, Paste text on the clipboard; each acts on the active editor.
TEST_F(BrelixPhpEditorFormMenus, CutCopyAndPasteActOnTheActiveEditorWhenTheyApply) {
  // The clipboard is cleared so Paste starts with nothing to paste.
  QApplication::clipboard()->clear();
  Form->NewSheet();
  TCustomEasyEdit& e = *Form->GetActiveEditor();
  // Inserting the text leaves no selection, so Cut and Copy must be off.
  e.SetSelText(u"<?php echo 1; ?>");
  // TBEditPopup refreshes the items the way opening the Edit menu would, which is why every state
  // check is preceded by it.
  Form->TBEditPopup();
  EXPECT_FALSE(Item("TBCut")->isEnabled());
  EXPECT_FALSE(Item("TBCopy")->isEnabled());

  // The selection runs from column 6 up to column 13 of "<?php echo 1; ?>", which is "echo 1;".
  // Cutting it leaves "<?php  ?>" with two spaces.
  e.SetSelection({6, 0}, {13, 0}, smStream);
  Form->TBEditPopup();
  ASSERT_TRUE(Item("TBCopy")->isEnabled());
  ASSERT_TRUE(Item("TBCut")->isEnabled());
  Item("TBCut")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "echo 1;");
  EXPECT_EQ(e.Lines().Get(0), u"<?php  ?>");

  Form->TBEditPopup();
  ASSERT_TRUE(Item("TBPaste")->isEnabled());
  // Putting the caret at column 0 makes the paste insert ahead of the remaining text.
  e.EditSource().SetCaretPos(0, 0);
  Item("TBPaste")->trigger();
  EXPECT_EQ(e.Lines().Get(0), u"echo 1;<?php  ?>");

  // Columns 0 up to 4 of "echo 1;<?php  ?>" are "echo".
  e.SetSelection({0, 0}, {4, 0}, smStream);
  Form->TBEditPopup();
  Item("TBCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "echo");
}

// Counts the questions asked of the clipboard's contents; on X11 each one is a round trip to the program that
// owns the clipboard.
class TCountingMimeData : public QMimeData {
public:
  // The counter is a reference to a local of the test. The clipboard takes ownership of this
  // object once it is set.
  explicit TCountingMimeData(int& asks) : FAsks(asks) { setText("pasted"); }
  // Every format query raises the count, whichever format is asked for.
  bool hasFormat(const QString& type) const override {
    ++FAsks;
    return QMimeData::hasFormat(type);
  }
  QStringList formats() const override {
    ++FAsks;
    return QMimeData::formats();
  }

private:
  int& FAsks;
};

// A keystroke in a tab-indented line neither asks the clipboard nor switches an item off and on again (each
// change lays the toolbars out again); Paste still follows the clipboard as it changes.
TEST_F(BrelixPhpEditorFormMenus, TypingLeavesTheClipboardAndTheItemsAlone) {
  // The form is shown and sized so typing goes through the real widget and the toolbars actually
  // lay out.
  Form->resize(900, 600);
  Form->show();
  Form->NewSheet();
  TCustomEasyEdit& e = *Form->GetActiveEditor();
  e.Lines().SetTextStr(u"<?php\n\tif ($a) {\n\t\techo 'x';\n\t}\n?>\n");
  TEasyEditWidget* widget = nullptr;
  // The keys must go to the widget that hosts the active editor, so it is found by comparing
  // editors.
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == &e)
      widget = candidate;
  ASSERT_NE(widget, nullptr);
  int asks = 0;
  QApplication::clipboard()->setMimeData(new TCountingMimeData(asks));
  // Reading Paste's state may itself ask the clipboard, which is why the count is sampled later,
  // just before typing.
  EXPECT_TRUE(Item("TBtnPaste")->isEnabled());
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    e.EditSource().SetTabStops(tabStops);
    e.EditSource().SetCaretPos(e.EditSource().LineDisplayLength(2), 2);
    // The first key makes the document modified and undo possible.
    QTest::keyClick(widget, Qt::Key_Space);
    int changes = 0;
    std::vector<QMetaObject::Connection> watches;
    // Every QAction on the form is watched, because changed fires for any change to an item's
    // state or text.
    for (QAction* item : Form->findChildren<QAction*>())
      watches.push_back(QObject::connect(item, &QAction::changed, [&changes] { ++changes; }));
    const int asksBefore = asks;
    QTest::keyClicks(widget, "// note");
    QTest::keyClick(widget, Qt::Key_Backspace);
    for (const QMetaObject::Connection& watch : watches)
      QObject::disconnect(watch);
    EXPECT_EQ(asks, asksBefore) << "typing asked the clipboard";
    EXPECT_EQ(changes, 0) << "typing changed items";
    EXPECT_EQ(e.Lines().GetRaw(2), u"\t\techo 'x'; // not");
    // The line is restored so the next tab width starts from the same text.
    e.Lines().Put(2, u"\t\techo 'x';");
  }
  // Clearing and setting the clipboard must flip Paste with no other call in between, so Paste
  // tracks clipboard changes on its own.
  QApplication::clipboard()->clear();
  EXPECT_FALSE(Item("TBtnPaste")->isEnabled());
  QApplication::clipboard()->setText("again");
  EXPECT_TRUE(Item("TBtnPaste")->isEnabled());
}

// An accepted ShortcutOverride keeps the key in the editor widget instead of letting it fire a
// menu shortcut.
TEST_F(BrelixPhpEditorFormMenus, EditorTakesItsChordKeysBeforeMenuShortcuts) {
  Form->NewSheet();
  TEasyEditWidget* widget = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      widget = candidate;
  ASSERT_NE(widget, nullptr);
  Form->Hooks.EditorTakesKey = [](TCustomEasyEdit&, const QKeyEvent& key) { return key.key() == Qt::Key_S; };
  QKeyEvent taken(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
  // The event starts ignored, so its final state shows only what the widget decided.
  taken.ignore();
  QApplication::sendEvent(widget, &taken);
  EXPECT_TRUE(taken.isAccepted());
  // The hook claims only S, so Ctrl+P must stay ignored and remain free for menus.
  QKeyEvent passed(QEvent::ShortcutOverride, Qt::Key_P, Qt::ControlModifier); // bound in no scheme map
  passed.ignore();
  QApplication::sendEvent(widget, &passed);
  EXPECT_FALSE(passed.isAccepted());
}

// The window watches the whole application for Ctrl and Alt; the browser engine's objects pass that watch
// too, and their classes carry no type information to be cast with.
TEST_F(BrelixPhpEditorFormMenus, EventsOfObjectsWithoutTypeInformationPassTheWindowUntouched) {
  Form->NewSheet();
  Form->show();
  // The parent is held by a unique_ptr; the child is created under it.
  std::unique_ptr<QObject> engineObject(MakeObjectWithoutTypeInfo(nullptr));
  QObject* engineChild = MakeObjectWithoutTypeInfo(engineObject.get());
  for (const QEvent::Type type : {QEvent::User, QEvent::ShortcutOverride, QEvent::ContextMenu, QEvent::KeyPress}) {
    // These are plain QEvent objects that carry key and menu type numbers without being key or
    // menu events, sent to objects the window cannot cast.
    QEvent event(type);
    QApplication::sendEvent(engineObject.get(), &event);
    QApplication::sendEvent(engineChild, &event);
  }
  SUCCEED() << "no crash";
}

// Restoring with nothing stored must choose the first-start theme and the modern icon set.
TEST_F(BrelixPhpEditorFormMenus, FirstStartShowsOfficeXPAndModernIcons) {
  Form->FormStorageRestorePlacement();
  EXPECT_EQ(Form->ThemeSwitcher().Theme(), "OfficeXP");
  EXPECT_TRUE(Item("TBOfficeXPStyle")->isChecked());
  EXPECT_TRUE(Item("TB256Color")->isChecked());
}

// The update reminder stands out in the menu bar in bold, in both themes, and its item is wide enough for it.
TEST_F(BrelixPhpEditorFormMenus, UpdateReminderIsPaintedInBoldInsideItsItem) {
  Form->show();
  QAction* reminder = Item("UpdatesCheckRoot");
  // The reminder is hidden by default, so it is made visible for the bar to paint it.
  reminder->setVisible(true);
  for (const char* theme : {"TBDefaultStyle", "TBOfficeXPStyle"}) {
    Item(theme)->trigger();
    QMenuBar* bar = Form->menuBar();
    TTextRecorder painted;
    // The bar is rendered into the recorder, which keeps each text with its font and span.
    bar->render(&painted);
    const auto paintedText = [&](const QString& text) -> const TTextRecorder::TText* {
      const auto found = std::find_if(painted.Texts.begin(), painted.Texts.end(),
                                      [&](const TTextRecorder::TText& each) { return each.Text == text; });
      return found == painted.Texts.end() ? nullptr : &*found;
    };
    // Another menu title is used as a control: it must keep the normal weight.
    const TTextRecorder::TText* other = paintedText("Bookmarks");
    ASSERT_TRUE(other) << theme;
    EXPECT_FALSE(other->Font.bold()) << theme << ": the other items keep the bar's font";
    const TTextRecorder::TText* check = paintedText(reminder->text());
    ASSERT_TRUE(check) << theme;
    EXPECT_TRUE(check->Font.bold()) << theme;
    const QRect item = bar->actionGeometry(reminder);
    EXPECT_GE(check->Left, item.left()) << theme;
    // QRect::right() is left + width - 1, hence the + 1. For example, an item at 100 that is 80
    // wide has right() 179, and the text may end at 180.
    EXPECT_LE(check->Right, item.right() + 1) << theme << ": the text ends past its item";
  }
}

TEST_F(BrelixPhpEditorFormMenus, WindowStateComesBack) {
  Form->show();
  Item("TBDefaultStyle")->trigger();
  Item("TB16Color")->trigger();
  Item("TBToolbarsMenuRun")->trigger();
  Item("TBBakFile")->trigger();
  Form->TBMRUList().Add("/tmp/a.php");
  // The explorer path is replaced so that saving stores a known folder.
  Form->FileExplorerPath = [] { return std::optional<QString>("/srv/www"); };
  Form->FormStorageSavePlacement();
  // Saving also writes the program's version string under the main key.
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, MainRegKey, "AppVer", ""), "4.2.5.1");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, MainRegKey, "FileExplorerPath", ""), "/srv/www");

  // A second form reading the same store must bring back the theme, icon size, backup option, Run
  // toolbar and recent files.
  auto again = std::make_unique<TBrelixPhpEditorForm>();
  again->FormStorageRestorePlacement();
  EXPECT_EQ(again->ThemeSwitcher().Theme(), "Default");
  EXPECT_TRUE(again->Item("TB16Color")->isChecked());
  EXPECT_TRUE(again->Item("TBBakFile")->isChecked());
  EXPECT_TRUE(again->Item("TBToolbarsMenuRun")->isChecked());
  EXPECT_EQ(again->TBMRUList().Items(), QStringList{"/tmp/a.php"});
}

// The bar moves between the window's edge and the Edit page as documents open and close; the width the user
// gave it goes along, into the stored layout and back after a restart, however the window is closed.
TEST_F(BrelixPhpEditorFormMenus, ExplorerBarKeepsItsWidthThroughDocumentsAndARestart) {
  // The bar is found by its object name, because its parent changes as documents open and close.
  const auto barOf = [](TBrelixPhpEditorForm& form) { return form.findChild<QDockWidget*>("ExplorerBar"); };
  // Re-parenting and relayout post further events, so several passes are needed before the sizes
  // settle.
  const auto settle = [] {
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  };
  struct Case {
    const char* way;
    bool closeAllFirst;
    int width;
  };
  // The two cases use different widths, so a width left over from the first case cannot satisfy
  // the second.
  const Case cases[] = {{"File > Close All, then Exit", true, 333}, {"Exit with a document open", false, 374}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    auto form = std::make_unique<TBrelixPhpEditorForm>();
    form->FormStorageRestorePlacement();
    form->resize(1200, 800);
    form->show();
    form->NewSheet();
    settle();
    QDockWidget* bar = barOf(*form);
    ASSERT_FALSE(bar->isHidden());
    // With a document open, the bar sits in the Edit page's own main window rather than in the
    // form.
    auto* editPage = qobject_cast<QMainWindow*>(bar->parentWidget());
    ASSERT_NE(editPage, form.get());
    editPage->resizeDocks({bar}, {c.width}, Qt::Horizontal);
    settle();
    ASSERT_EQ(bar->width(), c.width);

    if (c.closeAllFirst) {
      // CloseAllSheets returns true when every sheet closed; the bar must then move back to the
      // form with its width.
      ASSERT_TRUE(form->CloseAllSheets(false));
      settle();
      EXPECT_EQ(bar->parentWidget(), form.get());
      EXPECT_EQ(bar->width(), c.width) << "back at the window's edge";
    }
    // There is no explicit save here, so the width has to reach storage through closing the window
    // alone.
    ASSERT_TRUE(form->close());
    form.reset();

    // As at a start: the documents open as soon as the window shows.
    auto again = std::make_unique<TBrelixPhpEditorForm>();
    again->FormStorageRestorePlacement();
    again->show();
    again->NewSheet();
    settle();
    EXPECT_NE(barOf(*again)->parentWidget(), again.get());
    EXPECT_EQ(barOf(*again)->width(), c.width) << "after a restart";
  }
}

} // namespace

// The Search menu opens the active editor's find and go-to dialogs; Search Again repeats the find.
TEST_F(BrelixPhpEditorFormMenus, SearchMenuRunsTheEditorsFindAndGoToDialogs) {
  Form->NewSheet();
  TCustomEasyEdit& e = *Form->GetActiveEditor();
  e.SetSelText(u"one\ntwo one\nthree one");
  e.EditSource().SetCaretPos(0, 0);
  // Search settings are reset so options left by earlier runs do not change where the find lands.
  GetSearchSettings().SetDefaults();
  Form->TBSearchPopup();
  ASSERT_TRUE(Item("TBFind")->isEnabled());
  // singleShot(0) runs inside the modal dialog's own event loop once trigger opens it, and fills
  // in whichever dialog is then the active modal widget.
  const auto answerDialog = [](const std::function<void(QDialog&)>& fill) {
    QTimer::singleShot(0, [fill] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        fill(*dialog);
    });
  };
  answerDialog([](QDialog& dialog) {
    auto& find = dynamic_cast<TFrmFindDlg&>(dialog);
    find.cbTextToFind->setCurrentText("one");
    find.rbOriginCursor->setChecked(true);
    find.btOK->click();
  });
  Item("TBFind")->trigger();
  EXPECT_EQ(e.CaretPos(), (TPoint{3, 0}));
  Item("TBSearchAgain")->trigger();
  // The next "one" is at columns 4 to 6 of "two one", so the caret moves to (7,1).
  EXPECT_EQ(e.CaretPos(), (TPoint{7, 1}));

  answerDialog([](QDialog& dialog) {
    auto& go = dynamic_cast<TFrmGoToDlg&>(dialog);
    go.cbNewLineNumber->setCurrentText("3");
    go.btOk->click();
  });
  Item("TBGoToLine")->trigger();
  EXPECT_EQ(e.CaretPos().Y, 2);
}
