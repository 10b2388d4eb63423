// What an editor asks of the window that shows it. An editor without a window (the hidden template editor,
// a print copy) keeps its state and skips these calls.
#pragma once

#include "text/base/EasyTypes.h"

class QWidget;

class TEasyEditWindow {
public:
  virtual ~TEasyEditWindow() = default;
  virtual TRect ClientRect() const = 0;
  virtual bool HasFocus() const = 0;
  virtual bool IsEnabled() const = 0;
  // Client pixels to paint again; empty rectangles are never passed.
  virtual void InvalidateRect(const TRect& rect) = 0;
  // Scroll ranges or positions changed: the window reads them from the editor again.
  virtual void ScrollStateChanged() = 0;
  // The caret moved or changed its shape.
  virtual void CaretChanged() = 0;
  // The border or the scroll-bar style changed.
  virtual void FrameChanged() = 0;
  // The editor wants another mouse cursor (MouseCursor).
  virtual void MouseCursorChanged() {}
  // The ruler options or units changed: rulers are made, freed or set again.
  virtual void RulersChanged() {}
  // The widget whose client area the editor paints: the completion list and the hints are placed over it.
  virtual QWidget* ClientWidget() const { return nullptr; }
};
