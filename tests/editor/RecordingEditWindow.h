// A window stand-in for the editor: it records what the editor asks to repaint.
#pragma once

#include <algorithm>
#include <vector>

#include "editor/control/EasyEditWindow.h"

class RecordingEditWindow : public TEasyEditWindow {
public:
  TRect ClientRect() const override { return Client; }
  bool HasFocus() const override { return Focus; }
  bool IsEnabled() const override { return Enabled; }
  void InvalidateRect(const TRect& rect) override { Invalidated.push_back(rect); }
  void ScrollStateChanged() override { ++ScrollUpdates; }
  void CaretChanged() override { ++CaretUpdates; }
  void FrameChanged() override { ++FrameChanges; }

  // The union of the invalidated rows' vertical span; {-1, -1} when nothing was invalidated.
  TRect Span() const {
    if (Invalidated.empty())
      return {-1, -1, -1, -1};
    TRect r = Invalidated.front();
    for (const TRect& i : Invalidated) {
      r.Top = std::min(r.Top, i.Top);
      r.Bottom = std::max(r.Bottom, i.Bottom);
    }
    return r;
  }
  void Reset() {
    Invalidated.clear();
    ScrollUpdates = CaretUpdates = FrameChanges = 0;
  }

  TRect Client{0, 0, 400, 300};
  bool Focus = true;
  bool Enabled = true;
  std::vector<TRect> Invalidated;
  int ScrollUpdates = 0;
  int CaretUpdates = 0;
  int FrameChanges = 0;
};
