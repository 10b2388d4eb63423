// The rulers of an editor's window.
#include "editor/gutter/EasyEditRulers.h"

#include <QWidget>

#include "editor/control/EasyEditor.h"
#include "editor/gutter/EasyRulerPaint.h"

TEasyEditRulers::TEasyEditRulers(QWidget& window, QWidget& textArea, TCustomEasyEdit& editor)
    : FWindow(window), FTextArea(textArea), FEditor(editor) {}

TEasyEditRulers::~TEasyEditRulers() = default;

// Each ruler is a child of the window with this object as its owner. After a drag, OnChange passes
// the moved item to the editor, which sets it as a page indent and reformats. Follow then runs
// because the page's extent or margins may have changed.
std::unique_ptr<TEasyRuler> TEasyEditRulers::MakeRuler(bool vertical) {
  auto ruler = std::make_unique<TEasyRuler>(&FWindow, this);
  ruler->setObjectName(vertical ? "VerticalRuler" : "HorizontalRuler");
  ruler->SetVertical(vertical);
  ruler->OnChange = [this](TEasyRuler& sender, TEasyRulerItem& item) {
    FEditor.RulerChange(sender.Vertical(), sender.Model(), item);
    Follow();
  };
  ruler->show();
  return ruler;
}

// Each ruler is toggled only when its option and its presence disagree: an existing ruler is
// freed, a missing one is made. Repeated calls therefore keep the same ruler objects, and only the
// units are passed again.
void TEasyEditRulers::Sync() {
  const TEasyEditorRuler& options = FEditor.Ruler();
  if (options.HasOption(roHorzRuler) != static_cast<bool>(FHorizontal))
    FHorizontal = FHorizontal ? nullptr : MakeRuler(false);
  if (options.HasOption(roVertRuler) != static_cast<bool>(FVertical))
    FVertical = FVertical ? nullptr : MakeRuler(true);
  for (TEasyRuler* ruler : {FHorizontal.get(), FVertical.get()})
    if (ruler)
      ruler->SetUnits(options.Units());
}

// For example, a vertical ruler 20 wide beside a text area 300 high gives (-20, 0, 20, 300).
QRect TEasyEditRulers::GeometryInTextArea(const TEasyRuler& ruler) const {
  if (ruler.Vertical())
    return {-ruler.width(), 0, ruler.width(), FTextArea.height()};
  return {0, -ruler.height(), FTextArea.width(), ruler.height()};
}

void TEasyEditRulers::Follow() {
  if (!FHorizontal && !FVertical)
    return;
  // The text area's geometry is in the window's coordinates, so each ruler's far edge touches the
  // area's top or left edge.
  const QRect area = FTextArea.geometry();
  if (FHorizontal) {
    FHorizontal->setGeometry(area.left(), area.top() - FHorizontal->height(), area.width(), FHorizontal->height());
    FHorizontal->UpdateFromOwner();
  }
  if (FVertical) {
    FVertical->setGeometry(area.left() - FVertical->width(), area.top(), FVertical->width(), area.height());
    FVertical->UpdateFromOwner();
  }
}

TEasyRulerLayout TEasyEditRulers::RulerLayout(const TEasyRuler& ruler) const {
  return FEditor.RulerLayout(ruler.Vertical());
}

// The old position is repainted to erase the previous line and the new one to draw it; a negative
// position means no line. The rectangle is normalized and grown by one pixel so that a
// one-pixel-wide line still covers a non-empty area.
void TEasyEditRulers::RulerGuideLineMoved(const TEasyRuler& ruler, int oldPosition, int newPosition) {
  for (const int position : {oldPosition, newPosition}) {
    if (position < 0)
      continue;
    const QLine line = RulerGuideLine(ruler.Vertical(), position, GeometryInTextArea(ruler), FTextArea.size());
    FTextArea.update(QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1));
  }
}

void TEasyEditRulers::PaintGuideLine(Canvas& canvas) const {
  for (const TEasyRuler* ruler : {FHorizontal.get(), FVertical.get()}) {
    if (!ruler || ruler->Model().GuidePosition() < 0)
      continue;
    PaintRulerGuideLine(canvas, RulerGuideLine(ruler->Vertical(), ruler->Model().GuidePosition(),
                                               GeometryInTextArea(*ruler), FTextArea.size()));
  }
}
