// An editor stand-in for the option objects: it records what they report and answers their questions.
#pragma once

#include <vector>

#include "editor/control/EasyEditorOptionsOwner.h"

class RecordingOptionsOwner : public TEasyEditorOptionsOwner {
public:
  bool HandleAllocated() const override { return HasWindow; }
  TRect ClientRect() const override { return Client; }
  const TEasyBrush& CanvasBrush() const override { return Brush; }
  void Invalidate() override { ++Invalidations; }
  void OptionChanged(TEasyOptionChange change) override { Changes.push_back(change); }
  int EffectiveGutterWidth() const override { return GutterWidth; }
  int GutterHeight() const override { return Client.Bottom - Client.Top + 1; }

  bool HasWindow = true;
  TRect Client{0, 0, 60, 40};
  TEasyBrush Brush;
  int GutterWidth = 32;
  int Invalidations = 0;
  std::vector<TEasyOptionChange> Changes;
};
