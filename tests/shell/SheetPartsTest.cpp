#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

#include "shell/documents/SheetParts.h"

namespace {

// The caret's panel changes on every keystroke; a new text must not lay the whole window out again (which
// repaints it all), while a text too wide for its panel still widens it.
TEST(StatusBarPanels, NewTextsOfTheFixedPanelsLeaveTheWindowsLayoutAlone) {
  struct TLayoutRequests : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::LayoutRequest)
        ++Count;
      return false;
    }
  };
  QMainWindow window;
  auto* panels = new TStatusBarPanels(&window, {65, 64, 50, 70, 50}, {true, true, false, false, false});
  window.setStatusBar(panels);
  window.resize(800, 300);
  window.show();
  panels->SetPanelTexts({QString::asprintf("%6d:%4d", 3, 1), "UTF-8", "Modified", "", "/tmp/a.php"});
  QApplication::processEvents();
  TLayoutRequests requests;
  window.installEventFilter(&requests);
  for (int column = 2; column <= 20; ++column) {
    panels->SetPanelText(0, QString::asprintf("%6d:%4d", 3, column));
    QApplication::processEvents();
  }
  EXPECT_EQ(requests.Count, 0);
  EXPECT_EQ(panels->PanelText(0), "     3:  20");

  const QString wide = QString::asprintf("%6d:%4d", 1234567, 12345);
  panels->SetPanelText(0, wide);
  QApplication::processEvents();
  const QLabel* caretPanel = panels->findChildren<QLabel*>().value(0);
  ASSERT_NE(caretPanel, nullptr);
  EXPECT_GE(caretPanel->width(), caretPanel->fontMetrics().horizontalAdvance(wide));
}

} // namespace
