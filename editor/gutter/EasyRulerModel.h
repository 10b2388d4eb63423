// What a ruler shows and how the mouse moves its margins and indent markers, apart from any window: the
// scale and its marks, the places of margins and markers, hit tests, dragging with its limits and snapping.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/control/EasyEditorOptions.h"
#include "editor/gutter/EasyRulerItems.h"

enum TEasyRulerOption : std::uint8_t { rsSnapToUnits = 1, rsIndentMarkers = 2, rsLockMargins = 4, rsGuideLine = 8 };
using TEasyRulerOptions = std::uint8_t; // bits of TEasyRulerOption

inline constexpr TEasyRulerOptions DefaultRulerOptions = rsSnapToUnits | rsIndentMarkers | rsGuideLine;
// A new ruler's length and thickness.
inline constexpr int DefaultRulerLength = 400;
inline constexpr int DefaultRulerThickness = 25;

// One mark of the scale: its place along the ruler and the text centred on it (empty: nothing drawn).
struct TEasyRulerMark {
  int Position = 0;
  QString Text;
  bool operator==(const TEasyRulerMark&) const = default;
};

enum class TEasyRulerCursor : std::uint8_t { Default, SizeHorizontal, SizeVertical };

// Where the text the ruler measures lies, as its owner sees it now. Values left empty keep what the ruler
// has, so an owner without page indents leaves the markers where the user put them.
struct TEasyRulerLayout {
  int TextStart = 0;    // where the page's scale begins, unscrolled, in the ruler's pixels
  int ScrollOffset = 0; // how far the text is scrolled along the ruler
  int Extent = DefaultRulerLength;
  int CharWidth = 8; // pixels per mark in pixel and character units: the character width or the line height
  std::optional<int> LeftMargin;
  std::optional<int> RightMargin;
  std::optional<int> FirstIndent;
  std::optional<int> LeftIndent;
  std::optional<int> RightIndent;
};

class TEasyRulerModel {
public:
  TEasyRulerModel();
  TEasyRulerModel(const TEasyRulerModel&) = delete;
  TEasyRulerModel& operator=(const TEasyRulerModel&) = delete;

  // A change clears the markers and gives the ruler its default size for the orientation; a horizontal ruler
  // also gets the default scale and new markers.
  bool Vertical() const { return FVertical; }
  void SetVertical(bool value);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetSize(int width, int height);

  int ScaleStart() const { return FScaleStart; }
  int ScaleEnd() const { return FScaleEnd; }
  void SetScaleStart(int value);
  void SetScaleEnd(int value);
  int LeftMargin() const { return FMargins[0]->Position(); }
  int RightMargin() const { return FMargins[1]->Position(); }
  void SetLeftMargin(int value);
  void SetRightMargin(int value);
  TEasyRulerOptions Options() const { return FOptions; }
  bool HasOption(TEasyRulerOption option) const { return (FOptions & option) != 0; }
  // A change of rsIndentMarkers makes the markers again.
  void SetOptions(TEasyRulerOptions value);
  TEasyRulerUnits Units() const { return FUnits; }
  void SetUnits(TEasyRulerUnits value);
  int CharWidth() const { return FCharWidth; }
  // Stores at least 1.
  void SetCharWidth(int value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value);
  // Where the guide line is now; -1 when there is none.
  int GuidePosition() const { return FGuidePosition; }

  const std::vector<std::unique_ptr<TEasyRulerSlider>>& Sliders() const { return FSliders; }
  // Appends a marker (a table column, say) and gives it its index.
  TEasyRulerSlider& AddSlider(std::unique_ptr<TEasyRulerSlider> slider);
  // Clears the markers; a horizontal ruler with rsIndentMarkers gets first line, left, bottom box and right,
  // in this index order, placed for the ruler's height now.
  void CreateSliders();
  TEasyRulerIndentation& Margin(int index) { return *FMargins[index]; }
  const TEasyRulerIndentation& Margin(int index) const { return *FMargins[index]; }
  // Follows the owner's text; markers and margins being dragged keep the user's place.
  void ApplyLayout(const TEasyRulerLayout& layout);

  // Geometry along the ruler: x on a horizontal ruler, y on a vertical one.
  int Origin() const { return FScaleStart + LeftMargin(); }
  int Length() const { return FVertical ? FHeight : FWidth; }
  int MarginBoundary(const TEasyRulerIndentation& margin) const;
  QRect MarginArea(const TEasyRulerIndentation& margin) const;
  QRect MarginHitArea(const TEasyRulerIndentation& margin) const;
  int SliderCentre(const TEasyRulerSlider& slider) const;
  QRect SliderRect(const TEasyRulerSlider& slider) const;

  // The distance of mark I from the origin.
  int Step(int i) const;
  // The marks from the origin towards the start, then towards the end, as far as the scale and the control go.
  std::vector<TEasyRulerMark> ScaleMarks() const;
  // A distance rounded to the units when rsSnapToUnits is set.
  int Snap(int distance) const;

  // The left button only; the owner passes the others on.
  void MouseDown(QPoint point);
  void MouseMove(QPoint point, bool leftButtonDown);
  void MouseUp(QPoint point);
  TEasyRulerCursor CursorAt(QPoint point) const;
  bool DraggingSlider() const;

  std::function<void()> OnRepaint;
  // The guide line left OldPosition for NewPosition (-1: none).
  std::function<void(int oldPosition, int newPosition)> OnGuideLineMoved;
  // A dragged item was released.
  std::function<void(TEasyRulerItem& item)> OnItemChanged;

private:
  int Along(QPoint point) const { return FVertical ? point.y() : point.x(); }
  QRect Across(int from, int to) const;
  long long WideStep(long long i) const;
  void DragSlider(TEasyRulerSlider& slider, int x);
  void DragMargin(TEasyRulerIndentation& margin, int along);
  void MoveLinked(TEasyRulerSlider& slider, int position);
  TEasyRulerSlider* FindSlider(TEasyRulerSliderKind kind) const;
  void MoveGuideLine(int position);
  void Repaint();

  bool FVertical = false;
  int FWidth = DefaultRulerLength;
  int FHeight = DefaultRulerThickness;
  int FScaleStart = 0;
  int FScaleEnd = DefaultRulerLength;
  TEasyRulerOptions FOptions = DefaultRulerOptions;
  TEasyRulerUnits FUnits = erMilimeters;
  int FCharWidth = 8;
  int FPixelsPerInch = 96;
  int FGuidePosition = -1;
  std::vector<std::unique_ptr<TEasyRulerSlider>> FSliders;
  std::unique_ptr<TEasyRulerIndentation> FMargins[2];
};
