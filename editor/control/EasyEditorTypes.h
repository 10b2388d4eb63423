// The editor control's option sets, enumerations and event signatures, shared by the control and the parts
// that paint, select, scroll and edit for it.
#pragma once

#include <cstdint>

#include "text/base/EasyTypes.h"

enum TEasyEditorOption : std::uint32_t {
  eoPaintGutter = 1u << 0,
  eoPaintMargin = 1u << 1,
  eoPaintWrapBookmark = 1u << 2,
  eoPersistentBlocks = 1u << 3,
  eoOverwriteBlocks = 1u << 4,
  eoEnableDragging = 1u << 5,
  eoEnableSearchHighlight = 1u << 6,
  eoEnableSelection = 1u << 7,
  eoSelectBeyondEol = 1u << 8,
  eoColorSelection = 1u << 9,
  eoWordSelection = 1u << 10,
  eoSelectFoundText = 1u << 11,
  eoDblClickLine = 1u << 12,
  eoForceCutCopy = 1u << 13,
  eoLineStyleBeyondEol = 1u << 14,
  eoInvertLineStyle = 1u << 15,
  eoUseReadOnlyColor = 1u << 16,
  eoUseDisabledColor = 1u << 17,
  eoThumbTracking = 1u << 18,
  eoOverwriteCaret = 1u << 19,
  eoBreakWordsAtMargin = 1u << 20,
  eoMoveOnRightClick = 1u << 21,
  eoKeepColumn = 1u << 22,
  eoCenterOnBookmark = 1u << 23,
  eoShowScrollHint = 1u << 24,
  eoFindTextAtCursor = 1u << 25,
  eoHighlightBrackets = 1u << 26,
  eoReduceBlockSel = 1u << 27,
  eoEnTabBlock = 1u << 28,
  eoPaintFormattingMarks = 1u << 29,
  eoDeselectOnCutCopy = 1u << 30,
  eoTripleClickLine = 1u << 31,
};
using TEasyEditorOptions = std::uint32_t;
inline constexpr TEasyEditorOptions EasyDefaultEditorOptions = 0xE1F3;

enum TEasyCollapseOption : std::uint8_t {
  coCollapseButtonOnGutter = 1u << 0,
  coPaintCollapseLines = 1u << 1,
  coPaintCollapsedButtons = 1u << 2,
  coShowCollapsedHints = 1u << 3,
  coUseEditorImages = 1u << 4,
};
using TEasyCollapseOptions = std::uint8_t;
inline constexpr TEasyCollapseOptions EasyDefaultCollapseOptions =
    coPaintCollapseLines | coPaintCollapsedButtons | coShowCollapsedHints;

enum TEasyBlockSelMode : std::uint8_t { bsStream, bsBlock, ebsNone, bsBoth };
enum TEasyPageType : std::uint8_t { ptNormal, ptPageBreaks, ptPageLayout };
enum TEasyBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TEasyScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// The selection mode byte: what the selection rectangle means.
enum TEasySelectionMode : std::uint8_t { smNone = 0, smStream = 1, smBlock = 2 };

// Which point a stored position means when it sits between two wrap rows: 0 the start of the next row, 1
// the end of the previous one.
using TEasyWrapPart = std::uint8_t;

// What an owner-drawing call is about: the phase (before or after, or the whole editor's) and the element.
enum TEasyDrawState : std::uint16_t {
  csdBeforeEditorPaint = 1u << 0,
  csdAfterEditorPaint = 1u << 1,
  csdBeforePaint = 1u << 2,
  csdAfterPaint = 1u << 3,
  csdText = 1u << 4,
  csdAfterText = 1u << 5,
  csdSelection = 1u << 6,
  csdSearchMark = 1u << 7,
  csdGutter = 1u << 8,
  csdGutterLine = 1u << 9,
  csdCollapsedButton = 1u << 10,
  csdCollapsedLine = 1u << 11,
  csdGutterImage = 1u << 12,
};
using TEasyDrawStates = std::uint16_t;

// The formatting marks painted for spaces, tabs, line ends and the end of the text.
enum TEasyFormattingMark : std::uint8_t { fmSpace, fmTab, fmEol, fmEof };
