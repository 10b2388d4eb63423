// Cut, copy and paste through the real window's keys and the desktop clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <sstream>
#include <string>

#include "editor/control/EasyEditWidget.h"
#include "tests/editor/EditorPicture.h"

namespace {

struct ClipboardEditor {
  ClipboardEditor() {
    widget.resize(500, 300);
    QApplication::clipboard()->clear();
  }
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier) { QTest::keyClick(&widget, key, mods); }
  std::string Text() { return Narrow(Picture(Editor())); }
  TEasyEditWidget widget;
};

std::string ClipboardText() { return QApplication::clipboard()->text().toStdString(); }

void PutOnClipboard(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  QApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(EasyEditorClipboard, StreamSelectionCopiesCutsAndPastesBack) {
  ClipboardEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"one two\nthree four\nfive");
  e.SetSelection({4, 0}, {5, 1}, smStream);

  t.Key(Qt::Key_C);
  EXPECT_EQ(ClipboardText(), "two\nthree");
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("application/x-azarod-column-block"));
  EXPECT_EQ(t.Text(), "|one [two\nthree] four\nfive");

  t.Key(Qt::Key_X);
  EXPECT_EQ(t.Text(), "one | four\nfive");
  EXPECT_EQ(ClipboardText(), "two\nthree");

  // Pasted at the end of the last line: the text and its line break come back as they were.
  e.EditSource().SetCaretPos(4, 1);
  t.Key(Qt::Key_V);
  EXPECT_EQ(t.Text(), "one  four\nfivetwo\nthree|");
  EXPECT_EQ(e.Selection().Mode, smNone);
}

TEST(EasyEditorClipboard, ColumnBlockPastesBackAsABlockAndAsPlainTextElsewhere) {
  ClipboardEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"abcdef\nghijkl\nmn");
  // Columns 1 to 3 of the first two lines.
  e.SetSelection({1, 0}, {3, 1}, smBlock);
  t.Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "bcd\nhij");
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("application/x-azarod-column-block"));

  t.Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Narrow(e.Lines().Get(0)) + "/" + Narrow(e.Lines().Get(1)), "aef/gkl");

  // Into the last line and past it: the block keeps its columns and adds the row it needs.
  e.EditSource().SetCaretPos(1, 2);
  t.Key(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(e.Lines().GetCount(), 4);
  EXPECT_EQ(Narrow(e.Lines().Get(2)), "mbcdn");
  EXPECT_EQ(Narrow(e.Lines().Get(3)), " hij");

  // The same plain text from another program pastes as a stream.
  PutOnClipboard("bcd\nhij");
  LoadPicture(e, u"ab|cd\nef");
  t.Key(Qt::Key_V);
  EXPECT_EQ(t.Text(), "abbcd\nhij|cd\nef");
}

// Text from other programs ends its lines in any style; each line break becomes a line of the document, which
// saves them in its own style, and the whole paste undoes in one step.
TEST(EasyEditorClipboard, ForeignLineBreaksBecomeTheDocumentsAndUndoInOneStep) {
  struct Case {
    const char* Name;
    QString Text;
  };
  const Case cases[] = {
      {"CRLF", QStringLiteral("alpha\r\nbeta\r\n\r\ngamma\r\n")},
      {"LF", QStringLiteral("alpha\nbeta\n\ngamma\n")},
      {"CR", QStringLiteral("alpha\rbeta\r\rgamma\r")},
  };
  const std::string file = "<?php\nfirst();\nlast();\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClipboardEditor t;
    TCustomEasyEdit& e = t.Editor();
    std::istringstream in(file);
    e.EditSource().LoadFromStream(in);
    e.EditSource().SetCaretPos(0, 2);
    PutOnClipboard(c.Text);
    t.Key(Qt::Key_V);
    // Saving would end the undo history, so the lines are read as they stand.
    std::string lines;
    for (int i = 0; i < e.Lines().GetCount(); ++i)
      lines += Narrow(e.Lines().Get(i)) + "/";
    EXPECT_EQ(lines, "<?php/first();/alpha/beta//gamma/last();/");
    EXPECT_EQ(e.LineBreak(), lbLF);
    EXPECT_EQ(e.CaretPos().X, 0);
    EXPECT_EQ(e.CaretPos().Y, 6);

    t.Key(Qt::Key_Backspace, Qt::AltModifier);
    std::ostringstream undone;
    e.EditSource().SaveToStream(undone);
    EXPECT_EQ(undone.str(), file);
    EXPECT_FALSE(e.Modified());
  }
}

TEST(EasyEditorClipboard, LargePasteIsOneUndoStep) {
  ClipboardEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"head\ntail");
  e.EditSource().SetCaretPos(2, 0);
  QString big;
  for (int i = 0; i < 20000; ++i)
    big += QStringLiteral("line %1\r\n").arg(i);
  PutOnClipboard(big);
  const bool historyBefore = e.EditSource().CanUndo();
  t.Key(Qt::Key_V);
  ASSERT_EQ(e.Lines().GetCount(), 20002);
  EXPECT_EQ(Narrow(e.Lines().Get(0)), "heline 0");
  EXPECT_EQ(Narrow(e.Lines().Get(20000)), "ad");
  t.Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(t.Text(), "he|ad\ntail");
  EXPECT_EQ(e.EditSource().CanUndo(), historyBefore);
}

// Undoing a paste far longer than the window brings the view back over the text that is left: the window is
// filled down to the last line, with the caret where the paste began.
TEST(EasyEditorClipboard, UndoingALargePasteShowsAWindowOfTheRemainingText) {
  ClipboardEditor t;
  TCustomEasyEdit& e = t.Editor();
  std::u16string text;
  for (int i = 0; i < 60; ++i)
    text += (i % 3 == 0 ? u"\tif ($a) {" : i % 3 == 1 ? u"\t\t$b = 1;" : u"\t}") + std::u16string(i < 59 ? u"\n" : u"");
  LoadPicture(e, text);
  e.EditSource().SetCaretPos(0, 59);
  QString big;
  for (int i = 0; i < 50000; ++i)
    big += QStringLiteral("\t\tline %1 of a large paste\n").arg(i);
  PutOnClipboard(big);
  t.Key(Qt::Key_V);
  ASSERT_EQ(e.Lines().GetCount(), 50060);
  ASSERT_GT(e.TopLine(), 50000);
  t.Key(Qt::Key_Z);
  ASSERT_EQ(e.Lines().GetCount(), 60);
  const int rows = e.VisibleRows();
  ASSERT_GT(rows, 3);
  EXPECT_EQ(e.TopLine(), 60 - rows) << "the last line at the window's bottom";
  EXPECT_EQ(e.EditSource().Caret(), (TPoint{0, 59}));
}

TEST(EasyEditorClipboard, ReadOnlyTextIsCopiedButNeitherCutNorPastedInto) {
  ClipboardEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"keep this");
  e.EditSource().SetReadOnly(true);
  e.SetSelection({0, 0}, {4, 0}, smStream);
  t.Key(Qt::Key_X);
  t.Key(Qt::Key_V);
  EXPECT_EQ(Narrow(e.Lines().Get(0)), "keep this");
  t.Key(Qt::Key_C);
  EXPECT_EQ(ClipboardText(), "keep");
}
