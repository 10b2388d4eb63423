// The hint window and its timing.
#include "editor/popups/EasyHint.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cstdint>

#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/SystemColors.h"

// A single set of pauses, made on first call and shared by every hint, so a change affects all
// later ticks.
TEasyHintPauses& ApplicationHintPauses() {
  static TEasyHintPauses pauses;
  return pauses;
}

// Client is taken by value: its top moves down by each line's height as the lines are drawn, and
// the caller's rectangle stays as it was.
void PaintHintLines(const TEasyRtfPainter& painter, Canvas& canvas, QRect client,
                    const std::vector<TEasyRtfInfo*>& lines) {
  client.setLeft(client.left() + 2);
  canvas.SetTextColor(ColorToQColor(clInfoText));
  for (const TEasyRtfInfo* line : lines) {
    painter.PaintLine(canvas, client, false, false, false, line);
    client.setTop(client.top() + line->Height);
  }
}

QPoint HintWindowPosition(const QRect& bounds, const QRect& screen) {
  int left = bounds.left();
  int top = bounds.top();
  // The screen's right and bottom edges are inclusive, hence the +1. Example: for a screen 1920
  // wide, bounds at left 1850 and 100 wide exceed 1920, so left becomes 1820. The top is not held
  // below the screen's top.
  if (top + bounds.height() > screen.bottom() + 1)
    top = screen.bottom() + 1 - bounds.height();
  if (left + bounds.width() > screen.right() + 1)
    left = screen.right() + 1 - bounds.width();
  return QPoint(std::max(left, screen.left()), top);
}

namespace {

FontDescription DescriptionOf(const QFont& f) {
  FontDescription description;
  description.Name = f.family();
  // A font set in points has no pixel size, so its point size is converted to pixels instead.
  description.PixelSize = f.pixelSize() > 0 ? f.pixelSize() : PointsToPixels(f.pointSize());
  description.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0);
  return description;
}

} // namespace

// The tool-tip flags, showing without activation and taking no focus keep the keyboard with the
// editor while the hint is up.
TEasyHintWindow::TEasyHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(QToolTip::font());
  FontChanged();
}

void TEasyHintWindow::FontChanged() { FPainter.SetDefaultFont(DescriptionOf(font())); }

// Keeps the painter's default font in step with the widget's font, so that later parsing measures
// with it.
void TEasyHintWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange)
    FontChanged();
  QWidget::changeEvent(event);
}

// Clears the earlier parse and then cuts Text at each CR LF. Width is the widest line and height
// the sum of all line heights.
QSize TEasyHintWindow::CalcSize(const WideString& text) {
  FPainter.Clear();
  FLines.clear();
  std::int64_t width = 0, height = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u"\r\n", start);
    if (end == WideString::npos)
      end = text.size();
    // Example: "ab\r\n\r\ncd" gives the pieces "ab", "" and "cd", and the empty piece is skipped.
    if (end > start) {
      TEasyRtfInfo* head = FPainter.ParseText(text.substr(start, end - start));
      FLines.push_back(head);
      height += head->Height;
      width = std::max<std::int64_t>(width, head->Width);
    }
    // After the last piece, start passes the end of the text, which ends the loop.
    start = end + 2;
  }
  // Sums are kept in 64 bits and then capped at 0x7FFF.
  auto fit = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, 0x7FFF)); };
  return QSize(fit(width), fit(height));
}

void TEasyHintWindow::SetText(const WideString& text) {
  FText = text;
  const QSize size = CalcSize(text);
  resize(size.width() + 4, size.height() + 4);
  update();
}

void TEasyHintWindow::ActivateHint(QRect bounds, const WideString& text) {
  SetText(text);
  // The window takes the size of Bounds, 4 pixels taller, and not the size SetText gave it. The
  // screen under the top-left corner is used, or else the primary screen; with no screen at all
  // the window goes exactly where asked.
  bounds.setBottom(bounds.bottom() + 4);
  const QScreen* screen = QGuiApplication::screenAt(bounds.topLeft());
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  const QPoint at = screen ? HintWindowPosition(bounds, screen->geometry()) : bounds.topLeft();
  setGeometry(QRect(at, bounds.size()));
  show();
  update();
}

// Fills the window with the info background, then draws a one-pixel frame: highlight on the left
// and top, shadow on the right and bottom.
void TEasyHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterCanvas canvas(painter);
  canvas.SetBrush(ColorToQColor(clInfoBk));
  canvas.FillRect(rect());
  // A raised outer edge around the whole window.
  canvas.SetPen(ColorToQColor(clBtnHighlight));
  canvas.MoveTo(QPoint(0, height() - 1));
  canvas.LineTo(QPoint(0, 0));
  canvas.LineTo(QPoint(width() - 1, 0));
  canvas.SetPen(ColorToQColor(clBtnShadow));
  canvas.LineTo(QPoint(width() - 1, height() - 1));
  // The bottom edge runs to x -1 so that it reaches the left column.
  canvas.LineTo(QPoint(-1, height() - 1));
  canvas.SetFont(DescriptionOf(font()));
  PaintHintLines(FPainter, canvas, rect().adjusted(1, 1, -1, -1), FLines);
}

// Elapsed time is the interval times the tick count, in 64 bits. A waiting hint shows once the
// pause has passed, or at once when Immediate; the short pause applies when a hint window is
// already visible. Example: with an interval of 50 and a pause of 500, the tick with count 10
// reaches 500 and shows.
TEasyHintStep EasyHintTick(int state, int tickCount, int interval, bool immediate, bool autoHide,
                           bool windowVisible, const TEasyHintPauses& pauses) {
  const std::int64_t elapsed = static_cast<std::int64_t>(interval) * tickCount;
  switch (state) {
  case 2: {
    const int pause = windowVisible ? pauses.HintShortPause : pauses.HintPause;
    if (immediate || elapsed >= pause)
      return {TEasyHintAction::Show, 0, 0};
    return {TEasyHintAction::None, 2, tickCount + 1};
  }
  // A shown hint keeps counting from 0. With AutoHide it hides once the elapsed time exceeds
  // HintHidePause and then moves to state 1.
  case 0:
    if (autoHide && elapsed > pauses.HintHidePause)
      return {TEasyHintAction::Hide, 1, 0};
    return {TEasyHintAction::None, 0, tickCount + 1};
  // State 1 and any other state hide again on every tick, because the timer stays enabled.
  default:
    return {TEasyHintAction::Hide, 1, 0};
  }
}

// The timer starts disabled at 50 ms; ShowAt enables it.
TEasyHint::TEasyHint() : FWindow(std::make_unique<TEasyHintWindow>()) {
  FTimer.SetEnabled(false);
  FTimer.SetInterval(50);
  FTimer.SetOnTimer([this] { Tick(); });
}

TEasyHint::~TEasyHint() { FTimer.SetEnabled(false); }

bool TEasyHint::Visible() const { return FWindow && FWindow->isVisible(); }

// Showing goes through ShowAtCursor with the current caption, so the pause and the cursor offset
// apply.
void TEasyHint::SetVisible(bool value) {
  if (value == Visible())
    return;
  if (value)
    ShowAtCursor(FCaption);
  else
    HideHint();
}

// A new caption updates a visible window at once; otherwise it is used at the next show.
void TEasyHint::SetCaption(const WideString& value) {
  if (value == FCaption)
    return;
  FCaption = value;
  if (Visible())
    FWindow->SetText(value);
}

void TEasyHint::ShowAt(QPoint point, const WideString& text) {
  if (text.empty()) {
    HideHint();
  } else {
    const QSize size = FWindow->CalcSize(text);
    // The rectangle is 8 pixels wider than the text. FOffset is added to it only when ShowNow
    // places the window.
    FHintRect = RectFromEdges(point.x(), point.y(), point.x() + size.width() + 8, point.y() + size.height());
    FTimer.SetEnabled(true);
    FState = 2;
    FCaption = text;
    // With Immediate, the first tick runs here instead of after the interval.
    if (FImmediate)
      Tick();
  }
  FOffset = 0;
}

void TEasyHint::ShowAtCursor(const WideString& text) {
  ShowAt(QCursor::pos(), text);
  // Cursor hints are placed 20 pixels below the cursor point.
  FOffset = 20;
}

void TEasyHint::HideHint() {
  HideNow();
  // Resetting the count makes the next hint wait its full pause.
  FTickCount = 0;
  FTimer.SetEnabled(false);
}

// Adds the same 8 pixels that ShowAt adds to the hint rectangle.
QSize TEasyHint::CalcHintSize(const WideString& text) {
  const QSize size = FWindow->CalcSize(text);
  return QSize(size.width() + 8, size.height());
}

void TEasyHint::Tick() {
  const TEasyHintStep step =
      EasyHintTick(FState, FTickCount, Interval(), FImmediate, FAutoHide, Visible(), ApplicationHintPauses());
  // The new state and count are stored before acting, so a VisibleChanged handler sees them.
  FState = step.State;
  FTickCount = step.TickCount;
  if (step.Action == TEasyHintAction::Show)
    ShowNow();
  else if (step.Action == TEasyHintAction::Hide)
    HideNow();
}

void TEasyHint::ShowNow() {
  const bool wasVisible = Visible();
  FWindow->ActivateHint(FHintRect.translated(0, FOffset), FCaption);
  // Only a hidden-to-shown change is announced; a repeated show just moves and refreshes the
  // window.
  if (!wasVisible)
    VisibleChanged();
}

void TEasyHint::HideNow() {
  // Only a real change is announced, though the timer keeps hiding on every tick after the hide pause.
  if (!Visible())
    return;
  FWindow->hide();
  VisibleChanged();
}

void TEasyHint::VisibleChanged() {
  if (OnVisibleChanged)
    OnVisibleChanged();
}
