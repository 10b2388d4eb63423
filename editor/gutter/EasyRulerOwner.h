// What a ruler needs from the editor it measures, so the ruler knows no editor: where the text lies along it
// and where to show the guide line of a drag.
#pragma once

#include "editor/gutter/EasyRulerModel.h"

class TEasyRuler;

class TEasyRulerOwner {
public:
  virtual ~TEasyRulerOwner() = default;
  // The scale, units and indents for Ruler now, in Ruler's own pixels.
  virtual TEasyRulerLayout RulerLayout(const TEasyRuler& ruler) const = 0;
  // The guide line of a drag moved from OldPosition to NewPosition along Ruler (-1: none). The owner repaints
  // both lines' places and paints the line at Ruler's GuidePosition over its text (see RulerGuideLine).
  virtual void RulerGuideLineMoved(const TEasyRuler& ruler, int oldPosition, int newPosition) = 0;
};
