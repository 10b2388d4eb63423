// How the editor's option objects reach the editor that owns them: one notification naming what changed,
// so the editor decides what to lay out again or repaint from its own state, and the few values the gutter
// background needs to size itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editor/paint/EasyControlBackground.h"

enum class TEasyOptionChange {
  Repaint,             // appearance only: repaint
  GutterWidth,         // scroll state, pagination in a paged view, repaint
  GutterIndent,        // pagination in a paged view, repaint
  GutterButtonsIndent, // pagination in a paged view while collapsing is active, repaint
  GutterBackColor,     // repaint with eoPaintGutter
  LineNumbersLayout,   // line-number column, pagination in a paged view, repaint
  LineStyleImage,      // repaint with eoPaintGutter
  SelectionColors,     // repaint the selection
  SearchMatchColors,   // repaint the search match with eoEnableSearchHighlight
  ReadOnlyColor,       // repaint with eoUseReadOnlyColor
  DisabledColor,       // repaint with eoUseDisabledColor
  LiveSpellColor,      // repaint with srLiveSpell
  HyperStringColor,    // repaint with srHighlightUrls
  FmtMarkColor,        // repaint with eoPaintFormattingMarks
  CollapseLineColor,   // repaint while collapsing is active
  RulerOptions,        // create or free the rulers, then apply the units
  RulerUnits,          // apply the units to the rulers
  RulerIndents,        // paginate the default page, update the editor
};

// The pens of the option objects are at most this wide.
inline constexpr int EasyMaxOptionPenWidth = 2;

class TEasyEditorOptionsOwner : public TEasyBackgroundOwner {
public:
  virtual void OptionChanged(TEasyOptionChange change) = 0;
  // The gutter's width as painted: 0 without eoPaintGutter (see EffectiveGutterWidth).
  virtual int EffectiveGutterWidth() const = 0;
  // Client height + 1, or the page height in page layout.
  virtual int GutterHeight() const = 0;
};

// A streamed integer for an int property: out-of-range values are clamped rather than wrapped.
inline int StreamedInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
