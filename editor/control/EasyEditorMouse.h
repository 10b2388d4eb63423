// What one editor remembers between mouse events: the operation a press started, where its selection is
// anchored, the word-snapping bookkeeping, and the timers that scroll while selecting and open the
// triple-click window.
#pragma once

#include <QTimer>

#include "platform/core/VirtualKeys.h"
#include "text/base/EasyTypes.h"

enum TEasyMouseButton { mbLeft, mbRight, mbMiddle };

// The screen cursor the editor asks its window for: Default is the text cursor, Arrow shows over the gutter
// and over selected text that a press would pick up.
enum class TEasyMouseCursor { Default, Hand, NoDrop, Drag, Arrow };

enum TEasyMouseOperation : int {
  moNone = 0,
  moSelecting = 1,
  // The button went down inside the selection: releasing elsewhere moves or copies the text there.
  moDragPending = 2,
  // A double click selects word by word until the button goes up.
  moWordSelecting = 3,
};

struct TEasyMouseTracking {
  TEasyMouseOperation Operation = moNone;
  TPoint Anchor;
  // The text position the last selection step saw; (-1, -1) before the first.
  TPoint LastPos{-1, -1};
  // The last client point and shift state of a mouse event: the timer's steps read them, since the button
  // holds the mouse even outside the window.
  TPoint Point;
  TShiftState Shift = 0;
  // The last column change went right.
  bool MovedRight = false;
  // The anchor's word has been taken in whole once for this selection.
  bool AnchorAdjusted = false;
  bool Dragging = false;
  // Set while a drag to other controls waits for the mouse to move far enough.
  bool LibraryDrag = false;
  bool LinkAtDown = false;
  bool GutterAtDown = false;
  TEasyMouseCursor Cursor = TEasyMouseCursor::Default;
  bool TimersReady = false;
  QTimer AutoScroll;
  QTimer TripleClickWindow;
};
