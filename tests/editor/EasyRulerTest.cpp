/*
 * Drives a real TEasyRuler widget with synchronous Qt mouse events and checks the pixels of a
 * grabbed image. RecordingRulerOwner hands the ruler a fixed layout and logs each guide-line move
 * as an old/new pair. The fixture sets text start 20, extent 400 and left margin 30, enables
 * indent markers and the guide line, sizes the widget to 500x25, and only then calls
 * UpdateFromOwner so the model holds that layout before any event arrives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <utility>
#include <vector>

#include "editor/gutter/EasyRuler.h"
#include "platform/qt/SystemColors.h"

using testing::ElementsAre;

namespace {

class RecordingRulerOwner : public TEasyRulerOwner {
public:
  // The layout is returned as stored, so changes to the field take effect only at the next
  // UpdateFromOwner.
  TEasyRulerLayout RulerLayout(const TEasyRuler& /*ruler*/) const override { return layout; }
  void RulerGuideLineMoved(const TEasyRuler& /*ruler*/, int oldPosition, int newPosition) override {
    guide.emplace_back(oldPosition, newPosition);
  }

  TEasyRulerLayout layout;
  std::vector<std::pair<int, int>> guide;
};

// sendEvent delivers the event immediately, so the ruler's state can be checked on the next line
// without running an event loop.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

class EasyRuler : public testing::Test {
protected:
  void SetUp() override {
    SetSystemColorSource(TSystemColorSource::ClassicTable);
    owner.layout.TextStart = 20;
    owner.layout.Extent = 400;
    owner.layout.LeftMargin = 30;
    ruler.Model().SetOptions(rsIndentMarkers | rsGuideLine);
    ruler.resize(500, 25);
    ruler.UpdateFromOwner();
  }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }

  RecordingRulerOwner owner;
  // Members are built in declaration order, so owner exists before the ruler that points at it and
  // is destroyed after it.
  TEasyRuler ruler{nullptr, &owner};
};

} // namespace

TEST_F(EasyRuler, OrientationGivesTheControlItsDefaultSize) {
  TEasyRuler fresh;
  EXPECT_EQ(fresh.size(), QSize(400, 25));
  fresh.SetVertical(true);
  EXPECT_EQ(fresh.size(), QSize(25, 400));
  fresh.show();
  fresh.resize(25, 310);
  EXPECT_EQ(fresh.Model().Height(), 310) << "the model follows the control's size";
}

TEST_F(EasyRuler, DraggingAMarkerMovesTheGuideLineAndReportsOnRelease) {
  std::vector<const TEasyRulerItem*> changed;
  ruler.OnChange = [&](TEasyRuler& sender, TEasyRulerItem& item) {
    EXPECT_EQ(&sender, &ruler);
    changed.push_back(&item);
  };
  // The left marker sits at text start 20 plus margin 30, which is 50. Dragging it to 150 stores
  // position 150-50=100, and the owner sees the pairs -1 to 150 at the move and 150 to -1 at
  // release.
  const QPoint left(50, 14);
  SendMouse(ruler, QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
  SendMouse(ruler, QEvent::MouseMove, QPoint(150, 14), Qt::NoButton, Qt::LeftButton);
  SendMouse(ruler, QEvent::MouseButtonRelease, QPoint(150, 14), Qt::LeftButton, Qt::NoButton);
  EXPECT_THAT(owner.guide, ElementsAre(std::pair(-1, 150), std::pair(150, -1)));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], ruler.Model().Sliders()[1].get());
  EXPECT_EQ(ruler.Model().Sliders()[1]->Position(), 100);

  // A right-button press and release at the same spot must leave OnChange uncalled.
  SendMouse(ruler, QEvent::MouseButtonPress, QPoint(150, 14), Qt::RightButton, Qt::RightButton);
  SendMouse(ruler, QEvent::MouseButtonRelease, QPoint(150, 14), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(changed.size(), 1u) << "only the left button drags";
}

TEST_F(EasyRuler, CursorSizesOverAMarginEdge) {
  // 420 is text start 20 plus extent 400.
  SendMouse(ruler, QEvent::MouseMove, QPoint(420, 3), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(ruler.cursor().shape(), Qt::SizeHorCursor);
  SendMouse(ruler, QEvent::MouseMove, QPoint(200, 3), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(ruler.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EasyRuler, PaintsThePageBandWhiteInsideGreyFrameAndMargins) {
  // grab renders the widget into a pixmap; the probes expect white inside the page band, grey for
  // the margin 20..50, grey for the top frame and past 420, and black on the left marker's
  // outline.
  const QImage image = ruler.grab().toImage();
  struct Probe {
    const char* picture;
    QPoint at;
    QColor color;
  } probes[] = {
      {"page band", {200, 12}, Qt::white},
      {"left margin", {26, 8}, QColor(0x80, 0x80, 0x80)},
      {"top frame", {200, 2}, QColor(0xc0, 0xc0, 0xc0)},
      {"past the scale", {450, 12}, QColor(0xc0, 0xc0, 0xc0)},
      {"marker outline", {48, 18}, Qt::black},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(QColor(image.pixel(p.at)), p.color) << p.picture;
}
