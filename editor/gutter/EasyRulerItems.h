// The things a ruler lets the user move: its two page margins and its indent markers.
#pragma once

#include <QRect>

#include <cstdint>

#include "platform/qt/Canvas.h"

// What the two kinds share: a position along the ruler in pixels, counted from the start or the end, and
// whether the user is dragging it now.
class TEasyRulerItem {
public:
  explicit TEasyRulerItem(bool fromEnd) : FFromEnd(fromEnd) {}
  virtual ~TEasyRulerItem() = default;
  TEasyRulerItem(const TEasyRulerItem&) = delete;
  TEasyRulerItem& operator=(const TEasyRulerItem&) = delete;

  // The place in its collection, given when it is added.
  int Index() const { return FIndex; }
  int Position() const { return FPosition; }
  // Stores at least 0.
  void SetPosition(int value) { FPosition = value < 0 ? 0 : value; }
  bool FromEnd() const { return FFromEnd; }
  bool Dragging() const { return FDragging; }
  void SetDragging(bool value) { FDragging = value; }

private:
  friend class TEasyRulerModel;

  int FIndex = 0;
  int FPosition = 0;
  bool FFromEnd;
  bool FDragging = false;
};

// A page margin: item 0 measured from the start, item 1 from the end.
class TEasyRulerIndentation : public TEasyRulerItem {
public:
  using TEasyRulerItem::TEasyRulerItem;
};

enum class TEasyRulerSliderKind : std::uint8_t { First, Left, Right, Bottom, Table };

// An indent marker. Its rectangle is centred on its place along the ruler and starts Top pixels down.
class TEasyRulerSlider : public TEasyRulerItem {
public:
  TEasyRulerSlider(TEasyRulerSliderKind kind, bool fromEnd, bool pointsDown, int top)
      : TEasyRulerItem(fromEnd), FKind(kind), FPointsDown(pointsDown), FTop(top) {}

  TEasyRulerSliderKind Kind() const { return FKind; }
  bool PointsDown() const { return FPointsDown; }
  int Top() const { return FTop; }

  virtual int GetHeight() const { return 8; }
  virtual int GetWidth() const { return 10; }
  // Rect is the marker's rectangle; the pen and brush are set by the caller.
  virtual void Draw(Canvas& canvas, const QRect& rect, bool pointsDown) const;

private:
  TEasyRulerSliderKind FKind;
  bool FPointsDown;
  int FTop;
};

// The first-line indent.
class TFirstRulerSlider : public TEasyRulerSlider {
public:
  explicit TFirstRulerSlider(bool pointsDown = true);
};

// The left indent of the following lines.
class TLeftRulerSlider : public TEasyRulerSlider {
public:
  explicit TLeftRulerSlider(int rulerHeight);
};

// The right indent, measured from the end.
class TRightRulerSlider : public TEasyRulerSlider {
public:
  explicit TRightRulerSlider(int rulerHeight);
};

// The box under the left marker that moves the left and first-line indents together.
class TBottomRulerSlider : public TEasyRulerSlider {
public:
  explicit TBottomRulerSlider(int rulerHeight);
  void Draw(Canvas& canvas, const QRect& rect, bool pointsDown) const override;
};

// A table column; moving one carries the columns after it.
class TTableRulerSlider : public TEasyRulerSlider {
public:
  TTableRulerSlider();
  int GetHeight() const override { return 14; }
  int GetWidth() const override { return 16; }
  void Draw(Canvas& canvas, const QRect& rect, bool pointsDown) const override;
};
