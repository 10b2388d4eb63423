// The rulers of an editor's window: made and freed as the editor's ruler options ask, placed above and left
// of the text area, aligned with the current page's text, and their moved margins and markers handed to the
// editor as page indents.
#pragma once

#include <QRect>

#include <memory>

#include "editor/gutter/EasyRuler.h"
#include "editor/gutter/EasyRulerOwner.h"

class Canvas;
class QWidget;
class TCustomEasyEdit;

class TEasyEditRulers : public TEasyRulerOwner {
public:
  // Window holds the rulers; TextArea is the part of it where the editor paints (the rulers' coordinates
  // along their length are TextArea's).
  TEasyEditRulers(QWidget& window, QWidget& textArea, TCustomEasyEdit& editor);
  ~TEasyEditRulers() override;
  TEasyEditRulers(const TEasyEditRulers&) = delete;
  TEasyEditRulers& operator=(const TEasyEditRulers&) = delete;

  // Makes or frees the rulers as the options ask and gives them the units.
  void Sync();
  // The room the rulers take left of and above the text area.
  int LeftRoom() const { return FVertical ? FVertical->width() : 0; }
  int TopRoom() const { return FHorizontal ? FHorizontal->height() : 0; }
  // Places the rulers along the text area and aligns their scales with the text.
  void Follow();
  // The guide line of a drag, over the text area's painting.
  void PaintGuideLine(Canvas& canvas) const;

  TEasyRuler* Horizontal() const { return FHorizontal.get(); }
  TEasyRuler* Vertical() const { return FVertical.get(); }

  TEasyRulerLayout RulerLayout(const TEasyRuler& ruler) const override;
  void RulerGuideLineMoved(const TEasyRuler& ruler, int oldPosition, int newPosition) override;

private:
  std::unique_ptr<TEasyRuler> MakeRuler(bool vertical);
  // The ruler's rectangle in the text area's coordinates: just outside its top or left edge.
  QRect GeometryInTextArea(const TEasyRuler& ruler) const;

  QWidget& FWindow;
  QWidget& FTextArea;
  TCustomEasyEdit& FEditor;
  std::unique_ptr<TEasyRuler> FHorizontal;
  std::unique_ptr<TEasyRuler> FVertical;
};
