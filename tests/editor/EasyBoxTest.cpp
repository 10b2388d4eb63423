/*
 * Drives the history combo box, the colour box and the pen and brush style boxes through real
 * widgets and synthetic key and focus events. A history list is stored under a key built from the
 * dialog name and the box name. It is loaded when the dialog is shown and saved when the box is
 * destroyed. The edited text is added on Return, or when focus leaves for any reason other than
 * the box opening its popup. The colour and style boxes must mirror their state and report
 * activations through OnChange.
 */
#include "editor/popups/EasyBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "editor/dialogs/EasyHistoryList.h"
#include "tests/editor/FocusedWindow.h"

namespace {

// A dialog named like the find dialog with one history box, as the dialogs build them.
struct HistoryDialog {
  QDialog Dialog;
  TEasyHistoryEditor* Box;
  QPushButton* Default;
  // Puts the box beside a default button wired to accept, so a Return that reaches the dialog
  // closes it as Accepted.
  explicit HistoryDialog(const QString& boxName) {
    // The history key is this object name followed by the box name: cbLoad gives
    // FrmBoxTestDlgcbLoad.
    Dialog.setObjectName("FrmBoxTestDlg");
    auto* layout = new QHBoxLayout(&Dialog);
    Box = new TEasyHistoryEditor(&Dialog);
    Box->setObjectName(boxName);
    Default = new QPushButton("OK", &Dialog);
    Default->setDefault(true);
    QObject::connect(Default, &QPushButton::clicked, &Dialog, &QDialog::accept);
    layout->addWidget(Box);
    layout->addWidget(Default);
  }
};

TEST(EasyHistoryEditor, LoadsWhenShownAndSavesOnceWhenDestroyed) {
  // The list is seeded before the dialog exists, because loading happens when the dialog is shown.
  SaveHistoryList("FrmBoxTestDlgcbLoad", {"one", "two"});
  {
    HistoryDialog dialog("cbLoad");
    EXPECT_EQ(dialog.Box->GetHistoryValueName(), "FrmBoxTestDlgcbLoad");
    dialog.Dialog.show();
    EXPECT_EQ(dialog.Box->History(), (QStringList{"one", "two"}));
    // Text that differs from a stored entry only in case replaces that entry and moves it to the
    // front, leaving two items, not three.
    dialog.Box->setEditText("Two");
    dialog.Box->AddToHistory();
    EXPECT_EQ(dialog.Box->History(), (QStringList{"Two", "one"}));
    EXPECT_EQ(dialog.Box->currentText(), "Two");
  }
  // Leaving the scope destroys the box, and the edited list is then found in storage.
  EXPECT_EQ(LoadHistoryList("FrmBoxTestDlgcbLoad"), (QStringList{"Two", "one"}));
}

TEST(EasyHistoryEditor, ABoxNeverShownLeavesTheStoredListAlone) {
  SaveHistoryList("FrmBoxTestDlgcbHidden", {"kept"});
  { HistoryDialog dialog("cbHidden"); }
  EXPECT_EQ(LoadHistoryList("FrmBoxTestDlgcbHidden"), QStringList{"kept"});

  // An explicit key wins over the names; a box on its own with no name stores under "Default".
  TEasyHistoryEditor lone;
  EXPECT_EQ(lone.GetHistoryValueName(), "Default");
  lone.SetRegistryKey("OwnKey");
  EXPECT_EQ(lone.GetHistoryValueName(), "OwnKey");
}

TEST(EasyHistoryEditor, ReturnAddsTheTextAndStillReachesTheDefaultButton) {
  HistoryDialog dialog("cbReturn");
  dialog.Dialog.show();
  dialog.Box->setFocus();
  dialog.Box->setEditText("needle");
  // The key may come to the edit field or to the box itself.
  for (QWidget* target : {static_cast<QWidget*>(dialog.Box->lineEdit()), static_cast<QWidget*>(dialog.Box)}) {
    // The result is reset so each pass proves that its own Return accepted the dialog. The dialog
    // is shown again because accepting hides it.
    dialog.Dialog.setResult(QDialog::Rejected);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(dialog.Box->History(), QStringList{"needle"});
    EXPECT_EQ(dialog.Box->currentText(), "needle");
    EXPECT_EQ(dialog.Dialog.result(), QDialog::Accepted);
    dialog.Dialog.show();
  }
}

// The box completes nothing from its list: what is typed is its text, also where it begins a remembered one
// in another letter case.
TEST(EasyHistoryEditor, TypedTextIsUsedAsTyped) {
  // Prefixes of stored entries in matching and differing case, plus whole entries. A completer
  // would have turned the prefixes into the stored text.
  const char* const cases[] = {"2", "na", "NA", "F", "name", "Name"};
  for (const char* typed : cases) {
    SCOPED_TRACE(typed);
    // Reseeded on every pass so each case starts from the same list, and 22 must survive the add.
    SaveHistoryList("FrmBoxTestDlgcbTyped", {"22", "name", "FUNC"});
    HistoryDialog dialog("cbTyped");
    // A completer works in the box that has the focus.
    ASSERT_TRUE(ShowFocused(dialog.Dialog, dialog.Box->lineEdit()));
    dialog.Box->lineEdit()->clear();
    QTest::keyClicks(dialog.Box->lineEdit(), typed);
    EXPECT_EQ(dialog.Box->currentText().toStdString(), typed);
    QTest::keyClick(dialog.Box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Box->currentText().toStdString(), typed);
    EXPECT_EQ(dialog.Box->History().first().toStdString(), typed);
    EXPECT_TRUE(dialog.Box->History().contains("22"));
  }
}

TEST(EasyHistoryEditor, LeavingTheBoxAddsTheTextButOpeningItsListDoesNot) {
  HistoryDialog dialog("cbFocus");
  dialog.Dialog.show();
  dialog.Box->setEditText("first");
  // A focus loss with PopupFocusReason comes from the box opening its own list, and it must not
  // add the text.
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(dialog.Box, &popup);
  EXPECT_EQ(dialog.Box->History(), QStringList());
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(dialog.Box, &tab);
  EXPECT_EQ(dialog.Box->History(), QStringList{"first"});
  // Empty text is not added when focus leaves.
  dialog.Box->setEditText("");
  QApplication::sendEvent(dialog.Box, &tab);
  EXPECT_EQ(dialog.Box->History(), QStringList{"first"});
}

TEST(EasyColorBox, MirrorsItsStateAndReportsPicks) {
  TEasyColorBox box;
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  // 53 items: the 52 named colours plus Custom, as in the state tests.
  EXPECT_EQ(box.count(), 53);
  EXPECT_EQ(box.currentIndex(), 0);

  box.SetSelectedColor(clTeal);
  EXPECT_EQ(box.currentText(), "Teal");
  box.SetSelectedColor(0x0A0B0C);
  EXPECT_EQ(box.currentText(), "Custom");
  // The Custom item's data holds the colour as an int.
  EXPECT_EQ(box.itemData(52).toInt(), 0x0A0B0C);
  EXPECT_EQ(changes, 1);

  // Emitting activated stands in for a user pick. Index 15 is white, and the pick counts as a
  // change.
  emit box.activated(15);
  EXPECT_EQ(box.SelectedColor(), clWhite);
  EXPECT_EQ(changes, 2);

  box.SetUseCustomColor(false);
  EXPECT_EQ(box.count(), 52);
  box.SetSelectedColor(0x0A0B0C);
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.SelectedColor(), clNoColor);

  // Grabbing the box and opening its popup run the owner-drawn painting and sizing, and each row
  // must be at least ItemHeight tall.
  box.resize(200, 24);
  box.SetSelectedColor(clRed);
  EXPECT_FALSE(box.grab().isNull());
  box.showPopup();
  EXPECT_GE(box.view()->sizeHintForRow(0), TEasyOwnerDrawBox::ItemHeight);
  box.hidePopup();
}

TEST(EasyStyleBoxes, ListTheStylesAndFollowTheProperty) {
  TEasyPenStyleBox pen;
  // Nine pen styles, with psAlternate last. psDashDot is at index 3 and psClear at index 5.
  ASSERT_EQ(pen.count(), 9);
  EXPECT_EQ(pen.itemText(8), "psAlternate");
  EXPECT_EQ(pen.currentIndex(), 0);
  pen.SetPenStyle(TEasyPenStyle::psDashDot);
  EXPECT_EQ(pen.currentIndex(), 3);
  int changes = 0;
  pen.OnChange = [&] { ++changes; };
  emit pen.activated(5);
  EXPECT_EQ(pen.PenStyle(), TEasyPenStyle::psClear);
  EXPECT_EQ(changes, 1);

  TEasyBrushStyleBox brush;
  // Eight brush styles, ending in bsDiagCross. bsCross is at index 6 and bsClear at index 1.
  ASSERT_EQ(brush.count(), 8);
  EXPECT_EQ(brush.itemText(7), "bsDiagCross");
  brush.SetBrushStyle(TBrushStyle::bsCross);
  EXPECT_EQ(brush.currentIndex(), 6);
  brush.OnChange = [&] { ++changes; };
  emit brush.activated(1);
  EXPECT_EQ(brush.BrushStyle(), TBrushStyle::bsClear);
  EXPECT_EQ(changes, 2);

  brush.resize(200, 24);
  pen.resize(200, 24);
  EXPECT_FALSE(brush.grab().isNull());
  EXPECT_FALSE(pen.grab().isNull());
}

} // namespace
