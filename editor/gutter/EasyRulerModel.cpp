// Ruler scale, geometry and dragging.
#include "editor/gutter/EasyRulerModel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/MulDiv.h"

namespace {

// The closest a marker or margin may come to the one that bounds it.
constexpr int MinimumGap = 40;
// The smallest margin a drag leaves before snapping.
constexpr int MinimumMargin = 2;
// How far either side of a margin's boundary it can be grabbed.
constexpr int MarginGrip = 4;
// Marks this far outside the control can still show part of their text.
constexpr int MarkOverhang = 64;
// This string is the label for odd marks in millimetres and inches.
const QString MiddleDot = QString(QChar(0x00B7));

} // namespace

// Margin 0 measures from the scale's start and margin 1 from its end. Margins are not added
// through AddSlider, so margin 1's index is set here by hand.
TEasyRulerModel::TEasyRulerModel() {
  FMargins[0] = std::make_unique<TEasyRulerIndentation>(false);
  FMargins[1] = std::make_unique<TEasyRulerIndentation>(true);
  FMargins[1]->FIndex = 1;
  CreateSliders();
}

void TEasyRulerModel::Repaint() {
  if (OnRepaint)
    OnRepaint();
}

// Going vertical drops all markers and keeps the scale as it is. Going horizontal resets the size
// and scale to the defaults and rebuilds the markers.
void TEasyRulerModel::SetVertical(bool value) {
  if (FVertical == value)
    return;
  FVertical = value;
  FSliders.clear();
  if (FVertical) {
    FWidth = DefaultRulerThickness;
    FHeight = DefaultRulerLength;
  } else {
    FWidth = DefaultRulerLength;
    FHeight = DefaultRulerThickness;
    FScaleStart = 0;
    FScaleEnd = DefaultRulerLength;
    CreateSliders();
  }
  Repaint();
}

void TEasyRulerModel::SetSize(int width, int height) {
  if (FWidth == width && FHeight == height)
    return;
  FWidth = width;
  FHeight = height;
  Repaint();
}

void TEasyRulerModel::SetScaleStart(int value) {
  if (FScaleStart == value)
    return;
  FScaleStart = value;
  Repaint();
}

void TEasyRulerModel::SetScaleEnd(int value) {
  if (FScaleEnd == value)
    return;
  FScaleEnd = value;
  Repaint();
}

void TEasyRulerModel::SetLeftMargin(int value) {
  value = std::max(value, 0);
  if (LeftMargin() == value)
    return;
  FMargins[0]->SetPosition(value);
  Repaint();
}

void TEasyRulerModel::SetRightMargin(int value) {
  value = std::max(value, 0);
  if (RightMargin() == value)
    return;
  FMargins[1]->SetPosition(value);
  Repaint();
}

void TEasyRulerModel::SetOptions(TEasyRulerOptions value) {
  // The XOR is nonzero only if rsIndentMarkers changed. Only then are the markers rebuilt, and
  // rebuilt markers start at position 0. A repaint is sent even when nothing changed.
  const bool markersChanged = ((FOptions ^ value) & rsIndentMarkers) != 0;
  FOptions = value;
  if (markersChanged)
    CreateSliders();
  Repaint();
}

void TEasyRulerModel::SetUnits(TEasyRulerUnits value) {
  if (FUnits == value)
    return;
  FUnits = value;
  Repaint();
}

void TEasyRulerModel::SetCharWidth(int value) {
  // A width of at least 1 keeps the division in Snap from failing. The scale only depends on
  // character width in pixel and character units, so only those repaint.
  value = std::max(value, 1);
  if (FCharWidth == value)
    return;
  FCharWidth = value;
  if (FUnits == erPixels || FUnits == erCharacters)
    Repaint();
}

void TEasyRulerModel::SetPixelsPerInch(int value) {
  // At least 1, because Snap divides by values derived from this.
  value = std::max(value, 1);
  if (FPixelsPerInch == value)
    return;
  FPixelsPerInch = value;
  Repaint();
}

TEasyRulerSlider& TEasyRulerModel::AddSlider(std::unique_ptr<TEasyRulerSlider> slider) {
  // A marker's index is its place in the list. DragSlider and MoveLinked compare indices to decide
  // which markers bound or follow which.
  slider->FIndex = static_cast<int>(FSliders.size());
  FSliders.push_back(std::move(slider));
  return *FSliders.back();
}

// Markers exist only on a horizontal ruler with rsIndentMarkers. They are added as First, Left,
// Bottom, Right, which gives indices 0 to 3. Their Top comes from FHeight at creation, and later
// resizes do not move them.
void TEasyRulerModel::CreateSliders() {
  FSliders.clear();
  if (FVertical || !HasOption(rsIndentMarkers))
    return;
  AddSlider(std::make_unique<TFirstRulerSlider>(true));
  AddSlider(std::make_unique<TLeftRulerSlider>(FHeight));
  AddSlider(std::make_unique<TBottomRulerSlider>(FHeight));
  AddSlider(std::make_unique<TRightRulerSlider>(FHeight));
}

TEasyRulerSlider* TEasyRulerModel::FindSlider(TEasyRulerSliderKind kind) const {
  for (const auto& slider : FSliders)
    if (slider->Kind() == kind)
      return slider.get();
  return nullptr;
}

void TEasyRulerModel::ApplyLayout(const TEasyRulerLayout& layout) {
  // For example, TextStart 30 and ScrollOffset 100 give a scale start of -70 and a scale end of
  // -70 + Extent.
  SetScaleStart(layout.TextStart - layout.ScrollOffset);
  SetScaleEnd(FScaleStart + layout.Extent);
  SetCharWidth(layout.CharWidth);
  // A margin being dragged keeps the user's position instead of the owner's.
  if (layout.LeftMargin && !FMargins[0]->Dragging())
    SetLeftMargin(*layout.LeftMargin);
  if (layout.RightMargin && !FMargins[1]->Dragging())
    SetRightMargin(*layout.RightMargin);
  // While any marker is being dragged, no marker follows the layout.
  if (DraggingSlider())
    return;
  bool moved = false;
  auto place = [&](TEasyRulerSliderKind kind, const std::optional<int>& position) {
    TEasyRulerSlider* slider = position ? FindSlider(kind) : nullptr;
    // The comparison uses max(position, 0) because SetPosition stores at least 0. Otherwise a
    // negative layout value such as -5 would count as a move, and cause a repaint, on every call.
    if (slider && slider->Position() != std::max(*position, 0)) {
      slider->SetPosition(*position);
      moved = true;
    }
  };
  place(TEasyRulerSliderKind::First, layout.FirstIndent);
  place(TEasyRulerSliderKind::Left, layout.LeftIndent);
  // The bottom box follows the same left indent as the left marker.
  place(TEasyRulerSliderKind::Bottom, layout.LeftIndent);
  place(TEasyRulerSliderKind::Right, layout.RightIndent);
  if (moved)
    Repaint();
}

int TEasyRulerModel::MarginBoundary(const TEasyRulerIndentation& margin) const {
  // For example, with the scale at 0..600, a right margin of 50 gives a boundary at 550 and a left
  // margin of 40 gives 40.
  return margin.FromEnd() ? FScaleEnd - margin.Position() : FScaleStart + margin.Position();
}

// The span From..To along the ruler across its full thickness.
QRect TEasyRulerModel::Across(int from, int to) const {
  return FVertical ? RectFromEdges(0, from, FWidth, to) : RectFromEdges(from, 0, to, FHeight);
}

QRect TEasyRulerModel::MarginArea(const TEasyRulerIndentation& margin) const {
  const int boundary = MarginBoundary(margin);
  // The area runs from the scale's edge to the boundary on the margin's own side.
  return margin.FromEnd() ? Across(boundary, FScaleEnd) : Across(FScaleStart, boundary);
}

QRect TEasyRulerModel::MarginHitArea(const TEasyRulerIndentation& margin) const {
  const int boundary = MarginBoundary(margin);
  // The grab zone is 8 pixels wide, centred on the boundary.
  return Across(boundary - MarginGrip, boundary + MarginGrip);
}

int TEasyRulerModel::SliderCentre(const TEasyRulerSlider& slider) const {
  // Markers measured from the end count back from the inner edge of the right margin. The others
  // count forward from Origin().
  return slider.FromEnd() ? FScaleEnd - slider.Position() - RightMargin() : Origin() + slider.Position();
}

QRect TEasyRulerModel::SliderRect(const TEasyRulerSlider& slider) const {
  const int centre = SliderCentre(slider);
  // The default width of 10 gives centre ± 5. A table column's 16 gives ± 8.
  const int half = slider.GetWidth() / 2;
  return RectFromEdges(centre - half, slider.Top(), centre + half, slider.Top() + slider.GetHeight());
}

// Millimetres mark every 2.5 mm and inches every quarter inch, each mark rounded to the nearest pixel on its
// own so that errors do not add up along the scale. Wide, as a scrolled page's scale can run far off the
// control.
long long TEasyRulerModel::WideStep(long long i) const {
  switch (FUnits) {
  // Adding 127, half of 254, rounds to the nearest pixel: at 96 ppi, mark 1 is (2400 + 127) / 254
  // = 9. For inches, adding 2 rounds quarter steps: at 96 ppi, mark 3 is (288 + 2) / 4 = 72.
  case erMilimeters: return (i * 25 * FPixelsPerInch + 127) / 254;
  case erInches: return (i * FPixelsPerInch + 2) / 4;
  case erPixels:
  case erCharacters: break;
  }
  // Pixel and character units put one mark every character width.
  return i * FCharWidth;
}

int TEasyRulerModel::Step(int i) const {
  return static_cast<int>(WideStep(i));
}

std::vector<TEasyRulerMark> TEasyRulerModel::ScaleMarks() const {
  std::vector<TEasyRulerMark> marks;
  auto text = [this](long long i) -> QString {
    // Every fourth mark gets a number: the index itself in characters, otherwise index / 4, so 1
    // for the first inch or for 10 mm. Other even marks get a bar. Odd marks get a dot in
    // millimetres and inches, and nothing otherwise.
    if (i % 4 == 0)
      return QString::number(FUnits == erCharacters ? i : i / 4);
    if (i % 2 == 0)
      return QStringLiteral("|");
    return FUnits == erMilimeters || FUnits == erInches ? MiddleDot : QString();
  };
  // Only marks near the control are made. A pass that starts out of sight begins one mark short of the first
  // mark that can be seen: with S the exact distance per mark, mark floor(H / S) - 1 lies at most H away.
  const double perMark = FUnits == erMilimeters ? 25.0 * FPixelsPerInch / 254
                         : FUnits == erInches   ? FPixelsPerInch / 4.0
                                                : FCharWidth;
  // For example, perMark 24 and a hidden distance of 100 give 4 - 1 = 3. The minimum of 1 means
  // mark 0, at the origin itself, is never made.
  auto firstIndex = [perMark](long long hiddenDistance) {
    return std::max(1LL, static_cast<long long>(static_cast<double>(hiddenDistance) / perMark) - 1);
  };
  const long long origin = Origin();
  // Marks are limited to the scale and to the control plus 64 pixels either side.
  const long long low = std::max(FScaleStart, -MarkOverhang);
  const long long high = std::min(FScaleEnd, Length() + MarkOverhang);
  // This first pass walks from the origin towards lower positions. It stops at low and skips marks
  // at or past high.
  for (long long i = firstIndex(origin - high);; ++i) {
    const long long p = origin - WideStep(i);
    if (p <= low)
      break;
    if (p < high)
      marks.push_back({static_cast<int>(p), text(i)});
  }
  // This second pass walks from the origin towards higher positions, with the same bounds
  // reversed.
  for (long long i = firstIndex(low - origin);; ++i) {
    const long long p = origin + WideStep(i);
    if (p >= high)
      break;
    if (p > low)
      marks.push_back({static_cast<int>(p), text(i)});
  }
  return marks;
}

int TEasyRulerModel::Snap(int distance) const {
  if (!HasOption(rsSnapToUnits))
    return distance;
  switch (FUnits) {
  case erMilimeters:
    // The distance is converted to whole 2.5 mm steps and back to pixels. Inches use quarter-inch
    // steps the same way.
    return MulDiv(MulDiv(distance, 254, FPixelsPerInch * 25), FPixelsPerInch * 25, 254);
  case erInches: return MulDiv(MulDiv(distance, 4, FPixelsPerInch), FPixelsPerInch, 4);
  case erPixels:
  case erCharacters: break;
  }
  // Integer division truncates: 37 with a character width of 8 gives 32.
  return distance / FCharWidth * FCharWidth;
}

bool TEasyRulerModel::DraggingSlider() const {
  return std::any_of(FSliders.begin(), FSliders.end(), [](const auto& s) { return s->Dragging(); });
}

void TEasyRulerModel::MouseDown(QPoint point) {
  // Markers are tested before margin grips, so a marker lying over a grip wins. At most one item
  // starts dragging per press.
  FGuidePosition = -1;
  for (const auto& slider : FSliders)
    if (SliderRect(*slider).contains(point)) {
      slider->SetDragging(true);
      Repaint();
      return;
    }
  for (const auto& margin : FMargins)
    if (MarginHitArea(*margin).contains(point)) {
      margin->SetDragging(true);
      Repaint();
      return;
    }
}

void TEasyRulerModel::MouseMove(QPoint point, bool leftButtonDown) {
  // Without the left button held, nothing moves.
  if (!leftButtonDown)
    return;
  for (const auto& slider : FSliders)
    if (slider->Dragging()) {
      DragSlider(*slider, point.x());
      return;
    }
  // Marker drags continue while margins are locked. Only margin moves are refused.
  if (HasOption(rsLockMargins))
    return;
  for (const auto& margin : FMargins)
    if (margin->Dragging()) {
      DragMargin(*margin, Along(point));
      return;
    }
}

// Only x is used, because markers exist only on a horizontal ruler.
void TEasyRulerModel::DragSlider(TEasyRulerSlider& slider, int x) {
  const int origin = Origin();
  const int end = FScaleEnd - RightMargin();
  int lower = std::numeric_limits<int>::min();
  int upper = std::numeric_limits<int>::max();
  for (const auto& other : FSliders) {
    // Earlier start-measured markers set a floor 40 pixels past themselves, and later end-measured
    // markers set a ceiling 40 before themselves. For example, with end 550 and Right at 20,
    // Left's ceiling is 550 - 20 - 40 = 490.
    if (other->Index() < slider.Index() && !other->FromEnd())
      lower = std::max(lower, origin + other->Position() + MinimumGap);
    else if (other->Index() > slider.Index() && other->FromEnd())
      upper = std::min(upper, end - other->Position() - MinimumGap);
  }
  // End-measured markers take only the floor and the others only the ceiling. A table column
  // additionally takes the floor.
  x = slider.FromEnd() ? std::max(x, lower) : std::min(x, upper);
  if (slider.Kind() == TEasyRulerSliderKind::Table)
    x = std::max(x, lower);
  // End-measured positions count back from end. For example, end 550, origin 30 and x 500 give 520
  // - 470 = 50 without snapping.
  const int position = slider.FromEnd() ? (end - origin) - Snap(x - origin) : Snap(x - origin);
  MoveLinked(slider, std::max(position, 0));
  // The guide line follows the marker's centre.
  MoveGuideLine(SliderCentre(slider));
  Repaint();
}

// The left marker and the bottom box stand on one place; the box also carries the first-line indent, and a
// table column carries the columns after it.
void TEasyRulerModel::MoveLinked(TEasyRulerSlider& slider, int position) {
  // The delta must be taken before SetPosition overwrites the old position. For example, the box
  // moving from 40 to 60 moves Left to 60 and First by +20.
  const int delta = position - slider.Position();
  slider.SetPosition(position);
  switch (slider.Kind()) {
  case TEasyRulerSliderKind::Left:
    if (TEasyRulerSlider* bottom = FindSlider(TEasyRulerSliderKind::Bottom))
      bottom->SetPosition(position);
    break;
  case TEasyRulerSliderKind::Bottom:
    if (TEasyRulerSlider* left = FindSlider(TEasyRulerSliderKind::Left))
      left->SetPosition(position);
    if (TEasyRulerSlider* first = FindSlider(TEasyRulerSliderKind::First))
      first->SetPosition(first->Position() + delta);
    break;
  case TEasyRulerSliderKind::Table:
    for (const auto& other : FSliders)
      if (other->Index() > slider.Index() && other->Kind() == TEasyRulerSliderKind::Table)
        other->SetPosition(other->Position() + delta);
    break;
  case TEasyRulerSliderKind::First:
  case TEasyRulerSliderKind::Right: break;
  }
}

void TEasyRulerModel::DragMargin(TEasyRulerIndentation& margin, int along) {
  // Margin indices are 0 and 1, so 1 - index picks the opposite margin.
  const int other = FMargins[1 - margin.Index()]->Position();
  int position;
  if (margin.FromEnd()) {
    // The right margin is capped so its boundary stays 40 pixels past the left boundary. For
    // example, with scale 0..600 and a left margin of 50, the cap is 510.
    position = std::min(FScaleEnd - along, FScaleEnd - (FScaleStart + other) - MinimumGap);
  } else {
    // The left boundary stays at least 40 pixels before the right boundary.
    along = std::min(along, FScaleEnd - other - MinimumGap);
    position = along - FScaleStart;
  }
  // The position is raised to at least 2 and then snapped.
  margin.SetPosition(Snap(std::max(position, MinimumMargin)));
  MoveGuideLine(MarginBoundary(margin));
  Repaint();
}

// On the first move after a press, the previous position reported is -1, because MouseDown reset
// it.
void TEasyRulerModel::MoveGuideLine(int position) {
  if (!HasOption(rsGuideLine))
    return;
  const int old = FGuidePosition;
  FGuidePosition = position;
  if (OnGuideLineMoved)
    OnGuideLineMoved(old, position);
}

void TEasyRulerModel::MouseUp(QPoint /*point*/) {
  // The guide line's removal is reported with a new position of -1.
  if (FGuidePosition != -1) {
    const int old = FGuidePosition;
    FGuidePosition = -1;
    if (OnGuideLineMoved)
      OnGuideLineMoved(old, -1);
  }
  // Markers first, then margins. They turn idle before any is reported, so an owner that re-aligns the ruler
  // from its handler moves them; each is looked up again, as a handler may also remake the markers.
  std::vector<std::pair<bool, int>> released;
  for (const auto& slider : FSliders)
    if (slider->Dragging())
      released.emplace_back(true, slider->Index());
  for (const auto& margin : FMargins)
    if (margin->Dragging())
      released.emplace_back(false, margin->Index());
  // All indices are still valid at this point, because no handler has run yet.
  for (const auto& [isSlider, index] : released)
    (isSlider ? static_cast<TEasyRulerItem&>(*FSliders[index]) : *FMargins[index]).SetDragging(false);
  for (const auto& [isSlider, index] : released) {
    // Only markers can disappear during a handler, since there are always exactly two margins.
    if (isSlider && index >= static_cast<int>(FSliders.size()))
      continue;
    TEasyRulerItem& item = isSlider ? static_cast<TEasyRulerItem&>(*FSliders[index]) : *FMargins[index];
    if (OnItemChanged)
      OnItemChanged(item);
  }
}

// Hovering over an idle marker shows the default cursor even if it lies over a margin grip. Locked
// margins never show a sizing cursor, and a vertical ruler sizes vertically.
TEasyRulerCursor TEasyRulerModel::CursorAt(QPoint point) const {
  for (const auto& slider : FSliders)
    if (!slider->Dragging() && SliderRect(*slider).contains(point))
      return TEasyRulerCursor::Default;
  if (!HasOption(rsLockMargins))
    for (const auto& margin : FMargins)
      if (MarginHitArea(*margin).contains(point))
        return FVertical ? TEasyRulerCursor::SizeVertical : TEasyRulerCursor::SizeHorizontal;
  return TEasyRulerCursor::Default;
}
