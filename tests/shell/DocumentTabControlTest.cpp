/*
 * Drives a real TKwPageControl through its tab layout, close button, pictures, captions, tooltips
 * and change notice, checking the widget against the pure helpers TabSlot, ActiveIndexAfterClose
 * and FitTabCaption. The fixture sizes the control so that 1000 pixels of tab row remain beside
 * the close button, with the initial tab width at 250. AddSheet creates sheets owned by the
 * control, each with a hint under /home/user. Mouse, enter and tooltip events are sent
 * synchronously, so each test checks the effect right after sending.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolTip>
#include <QHelpEvent>

#include <memory>

#include "shell/documents/DocumentTabControl.h"

namespace {

// A document tab control as the main window holds it: tabs of at most 250 in a 1000-pixel row.
class KwPgCtrl : public testing::Test {
protected:
  void SetUp() override {
    Control = std::make_unique<TKwPageControl>();
    Control->SetInitialTabWidth(250);
    // The button sits 2 pixels from the right edge and the tabs keep 6 pixels clear of it, so this
    // width leaves exactly 1000 pixels for tabs.
    Control->resize(1000 + 6 + CloseButtonSize + 2, 300);
    Control->show();
  }

  TTabSheet* AddSheet(const QString& caption) {
    // The control is the parent, and deleting a sheet removes its tab, as the close tests rely on.
    auto* sheet = new TTabSheet(Control.get());
    sheet->SetCaption(caption);
    sheet->SetHint("/home/user/" + caption);
    // Pending events are processed before returning, so callers measure after any queued updates.
    QApplication::processEvents();
    return sheet;
  }

  QTabBar* Bar() const { return Control->findChild<QTabBar*>(); }

  static void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // A release carries no buttons in its state while a press carries the pressed one, as in real
    // input.
    QMouseEvent event(type, at, target->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  std::unique_ptr<TKwPageControl> Control;
};

} // namespace

TEST_F(KwPgCtrl, TabsShrinkAsTheRowFillsAndTheLibraryLayoutAgrees) {
  for (const char* name : {"a.php", "b.php", "c.php"})
    AddSheet(name);
  EXPECT_EQ(Control->TabWidth(), 250);
  AddSheet("d.php");
  AddSheet("e.php");
  // Three tabs of 250 fit in 1000, but five need 1000 / 5 = 200 each.
  EXPECT_EQ(Control->TabWidth(), 200);
  for (int i = 0; i < Control->PageCount(); ++i) {
    // The library's tabRect must match the own slot for each tab, and hit-testing each tab's
    // centre must give back its index.
    EXPECT_EQ(Bar()->tabRect(i), TabSlot(i, 200, Bar()->height())) << "tab " << i;
    const QPoint centre = Bar()->mapTo(Control.get(), Bar()->tabRect(i).center());
    EXPECT_EQ(Control->IndexOfTabAt(centre), i);
  }
  EXPECT_LE(Bar()->geometry().right(), Control->CloseButton()->x() - 6) << "tabs stay left of the close button";

  Control->resize(1000 + 6 + CloseButtonSize + 2 - 500, 300);
  // Taking 500 pixels away leaves 500 for five tabs, which is 100 each.
  EXPECT_EQ(Control->TabWidth(), 100);
  Control->resize(3000, 300);
  EXPECT_EQ(Control->TabWidth(), 250) << "never wider than the initial width";
  // An initial width of zero is ignored and 250 is kept.
  Control->SetInitialTabWidth(0);
  EXPECT_EQ(Control->InitialTabWidth(), 250);
}

TEST_F(KwPgCtrl, CloseButtonSitsAtTheRightEndWhileSheetsExist) {
  TCloseButton* button = Control->CloseButton();
  EXPECT_TRUE(button->isHidden()) << "no sheet, no button";
  TTabSheet* sheet = AddSheet("a.php");
  EXPECT_FALSE(button->isHidden());
  // The button is placed at the right edge minus its size minus 2, and 3 pixels from the top.
  EXPECT_EQ(button->geometry(), QRect(Control->width() - CloseButtonSize - 2, 3, CloseButtonSize, CloseButtonSize));
  delete sheet;
  EXPECT_EQ(Control->PageCount(), 0);
  EXPECT_TRUE(button->isHidden());
  AddSheet("b.php");
  Control->resize(700, 300);
  EXPECT_FALSE(button->isHidden());
  EXPECT_EQ(button->x(), 700 - CloseButtonSize - 2);
}

TEST_F(KwPgCtrl, CloseButtonClosesTheActiveSheetThroughItsOwner) {
  AddSheet("a.php");
  TTabSheet* middle = AddSheet("b.php");
  TTabSheet* right = AddSheet("c.php");
  Control->SetActivePage(middle);
  int clicks = 0;
  // The handler does the closing itself by deleting the active sheet, and it counts how many
  // clicks arrive.
  Control->OnGlyphClick = [&] {
    ++clicks;
    delete Control->ActivePage();
  };
  TCloseButton* button = Control->CloseButton();
  QPixmap normal(16, 16), down(16, 16), over(16, 16);
  Control->SetGlyphNormalState(normal);
  Control->SetGlyphDownState(down);
  Control->SetGlyphOverState(over);

  EXPECT_EQ(button->CurrentPicture(), TCloseButtonPicture::Normal);
  // Entering shows the Over picture and pressing shows Down; only the release counts as a click.
  QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), button->mapToGlobal(QPointF(8, 8)));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(button->CurrentPicture(), TCloseButtonPicture::Over);
  Send(button, QEvent::MouseButtonPress, {8, 8});
  EXPECT_EQ(button->CurrentPicture(), TCloseButtonPicture::Down);
  Send(button, QEvent::MouseButtonRelease, {8, 8});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Control->PageCount(), 2);
  // Closing the middle sheet b of three makes c, its right neighbour, the active one.
  EXPECT_EQ(Control->ActivePage(), right) << "the sheet to the right of the closed one";

  Send(button, QEvent::MouseButtonPress, {8, 8}, Qt::RightButton);
  Send(button, QEvent::MouseButtonRelease, {8, 8}, Qt::RightButton);
  EXPECT_EQ(clicks, 1) << "only the left button clicks";
}

TEST_F(KwPgCtrl, ClosingSheetsActivatesAsDecided) {
  struct Case { const char* picture; int closed, active; };
  const Case cases[] = {
      {"a [b] c d: close b", 1, 1}, {"a b c [d]: close d", 3, 3},
      {"[a] b c d: close c", 2, 0}, {"a b [c] d: close a", 0, 2},
  };
  // Each case rebuilds a to d from nothing, so earlier deletions do not carry over; the expected
  // index comes from ActiveIndexAfterClose, which ties the widget to the pure rule.
  for (const Case& c : cases) {
    while (Control->PageCount() > 0)
      delete Control->Pages(0);
    std::vector<TTabSheet*> sheets;
    for (const char* name : {"a", "b", "c", "d"})
      sheets.push_back(AddSheet(name));
    Control->SetActivePageIndex(c.active);
    delete sheets[c.closed];
    const int expected = ActiveIndexAfterClose(c.closed, c.active, 4);
    EXPECT_EQ(Control->ActivePageIndex(), expected) << c.picture;
  }
}

TEST_F(KwPgCtrl, OtherShapesGetLibraryTabsAndNoCloseButton) {
  AddSheet("short.php");
  AddSheet("a-rather-longer-name-for-a-script.php");
  ASSERT_TRUE(Control->OwnDrawing());
  // Under own drawing the tabs are the same width whatever the length of their captions.
  EXPECT_EQ(Bar()->tabRect(0).width(), Bar()->tabRect(1).width());

  // Multi-line, bottom tabs and button style each give up own drawing and hide the close button;
  // single-line tabs at the top bring both back, with widths from TabWidth.
  Control->SetMultiLine(true);
  EXPECT_FALSE(Control->OwnDrawing());
  EXPECT_TRUE(Control->CloseButton()->isHidden());
  EXPECT_LT(Bar()->tabRect(0).width(), Bar()->tabRect(1).width()) << "library tabs size to their captions";
  Control->SetMultiLine(false);
  EXPECT_FALSE(Control->CloseButton()->isHidden());

  Control->SetTabPosition(TTabPosition::tpBottom);
  EXPECT_TRUE(Control->CloseButton()->isHidden());
  EXPECT_EQ(Control->tabPosition(), QTabWidget::South);
  Control->SetTabPosition(TTabPosition::tpTop);
  Control->SetStyle(TTabStyle::tsButtons);
  EXPECT_TRUE(Control->CloseButton()->isHidden());
  Control->SetStyle(TTabStyle::tsTabs);
  EXPECT_TRUE(Control->OwnDrawing());
  EXPECT_EQ(Bar()->tabRect(1).width(), Control->TabWidth());
}

TEST_F(KwPgCtrl, TabsShowTheirPictureAndAFittedCaption) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  Control->SetImages({red});
  TTabSheet* pictured = AddSheet("index.php");
  pictured->SetImageIndex(0);
  // A name of 200 letters cannot fit in 200 pixels, so its caption is cut, ends with an ellipsis,
  // and must not be wider than the text rectangle.
  TTabSheet* plain = AddSheet(QString(200, u'x') + ".php");
  EXPECT_EQ(plain->Hint(), "/home/user/" + QString(200, u'x') + ".php");

  EXPECT_TRUE(Control->TabFaceOf(plain->PageIndex()).ImageRect.isEmpty());
  const QString fitted = Control->FittedCaption(plain->PageIndex());
  EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
  EXPECT_LE(QFontMetrics(Control->font()).horizontalAdvance(fitted),
            Control->TabFaceOf(plain->PageIndex()).TextRect.width());
  EXPECT_EQ(Control->FittedCaption(pictured->PageIndex()), "index.php");

  const TTabFace face = Control->TabFaceOf(pictured->PageIndex());
  ASSERT_EQ(face.ImageRect.size(), QSize(16, 16));
  // Rendering the control and reading the pixel at the picture's centre proves that the picture is
  // painted, not only laid out.
  const QImage shot = Control->grab().toImage();
  EXPECT_EQ(shot.pixelColor(face.ImageRect.center()), QColor(Qt::red)) << "the picture is painted";
  // Index 5 is outside the one-picture list, so no picture area is reserved.
  pictured->SetImageIndex(5);
  EXPECT_TRUE(Control->TabFaceOf(pictured->PageIndex()).ImageRect.isEmpty()) << "no such picture";
}

// Twenty documents leave each tab a few letters beside its picture: each still shows the start of its name,
// and each tells its document's whole name when the mouse rests on it.
TEST_F(KwPgCtrl, CrowdedTabsKeepTheStartOfTheirNamesAndTellTheWholeName) {
  QPixmap blue(16, 16);
  blue.fill(Qt::blue);
  Control->SetImages({blue});
  // Twenty tabs share 1000 pixels, so each gets 50, and the 16-pixel picture leaves only a few
  // letters.
  for (int i = 1; i <= 20; ++i)
    AddSheet(QStringLiteral("untitled-%1.php").arg(i))->SetImageIndex(0);
  QApplication::processEvents();
  const QChar ellipsis(0x2026);
  for (int i = 0; i < Control->PageCount(); ++i) {
    SCOPED_TRACE(i);
    const QString caption = Control->Pages(i)->Caption();
    QString fitted = Control->FittedCaption(i);
    ASSERT_NE(fitted, caption) << "the row is crowded enough to shorten every caption";
    // The ellipsis is removed so that what remains can be checked as a non-empty start of the
    // caption.
    if (fitted.endsWith(ellipsis))
      fitted.chop(1);
    EXPECT_FALSE(fitted.isEmpty());
    EXPECT_TRUE(caption.startsWith(fitted)) << fitted.toStdString();

    const QString path = "/home/user/" + caption;
    EXPECT_EQ(Bar()->tabToolTip(i), path);
    const QPoint centre = Bar()->tabRect(i).center();
    // A real tooltip event at the tab's centre must show the path, not just store it on the bar.
    QHelpEvent hover(QEvent::ToolTip, centre, Bar()->mapToGlobal(centre));
    QApplication::sendEvent(Bar(), &hover);
    EXPECT_EQ(QToolTip::text(), path);
  }
  Control->Pages(3)->SetHint("/srv/www/renamed.php");
  EXPECT_EQ(Bar()->tabToolTip(3), "/srv/www/renamed.php") << "a new name reaches the tooltip";
}

TEST(KwPgCtrlCaption, FitsWholeShortenedOrAsItsFirstLetters) {
  const QFontMetrics metrics(QApplication::font());
  const QString name = "untitled-12.php";
  const QChar ellipsis(0x2026);
  // At the full width the name comes back unchanged; at the width of "untit" plus an ellipsis it
  // is cut to a shorter start that ends in an ellipsis.
  EXPECT_EQ(FitTabCaption(name, metrics.horizontalAdvance(name), metrics), name);
  const QString shortened = FitTabCaption(name, metrics.horizontalAdvance("untit") + metrics.horizontalAdvance(ellipsis), metrics);
  EXPECT_TRUE(shortened.endsWith(ellipsis) && name.startsWith(shortened.chopped(1)) && shortened.size() > 1)
      << shortened.toStdString();
  // Narrower than a letter and the ellipsis together.
  EXPECT_EQ(FitTabCaption(name, metrics.horizontalAdvance("un"), metrics), "un");
  EXPECT_EQ(FitTabCaption(name, 1, metrics), "u") << "the first letter, cut by the tab";
  EXPECT_EQ(FitTabCaption(QString(), 0, metrics), QString());
}

TEST_F(KwPgCtrl, ChangeFiresOnlyWhenTheUserPicksATab) {
  AddSheet("a.php");
  AddSheet("b.php");
  int changes = 0;
  Control->OnChange = [&] { ++changes; };
  // Setting the index from code does not fire OnChange; only a left press on a different tab does.
  Control->SetActivePageIndex(0);
  EXPECT_EQ(changes, 0);
  Send(Bar(), QEvent::MouseButtonPress, TabSlot(1, Control->TabWidth(), Bar()->height()).center());
  EXPECT_EQ(Control->ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);
  Send(Bar(), QEvent::MouseButtonPress, TabSlot(1, Control->TabWidth(), Bar()->height()).center());
  EXPECT_EQ(changes, 1) << "the same tab again";
  Send(Bar(), QEvent::MouseButtonPress, TabSlot(0, Control->TabWidth(), Bar()->height()).center(),
       Qt::RightButton);
  EXPECT_EQ(Control->ActivePageIndex(), 1) << "the right button leaves the choice to the owner";
}
