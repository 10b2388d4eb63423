// The print preview widget.
#include "editor/print/EasyPrintPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPrint.h"
#include "editor/print/EasyPrintCopy.h"
#include "platform/core/MulDiv.h"
#include "platform/qt/SystemColors.h"

namespace {

constexpr int ViewMargin = 16;
constexpr int WheelStep = 120;

// A lens with a plus (zoom in) or a minus.
QCursor MagnifierCursor(bool zoomIn) {
  // The hotspot at (11, 11) is the centre of the lens circle drawn at 2..20, so the click point is
  // in the middle of the glass.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawEllipse(QRect(2, 2, 18, 18));
  p.setPen(QPen(Qt::black, 4));
  p.drawLine(18, 18, 28, 28);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(7, 11, 15, 11);
  if (zoomIn)
    p.drawLine(11, 7, 11, 15);
  p.end();
  return QCursor(pixmap, 11, 11);
}

} // namespace

// Without settings of its own the preview uses the process-wide print settings.
TEasyPrintPreview::TEasyPrintPreview(QWidget* parent, TEasyPrintSettings* settings)
    : QAbstractScrollArea(parent), FSettings(settings ? *settings : GetPrintSettings()) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole viewport before drawing, so Qt does not need to clear the
  // background first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

TEasyPrintPreview::~TEasyPrintPreview() = default;

// Passing the editor already shown does nothing and keeps the current copy; any other editor gets
// a fresh copy laid out with the current settings, and the view goes back to the first page.
void TEasyPrintPreview::SetEditor(TCustomEasyEdit* editor) {
  if (editor == FEditor)
    return;
  // The old copy is dropped first, so a null editor leaves no copy and PageCount becomes 0.
  FCopy.reset();
  FEditor = editor;
  if (editor)
    FCopy = std::make_unique<TEasyPrintCopy>(*editor, FSettings);
  FPageIndex = 0;
  UpdateScrollRanges();
  viewport()->update();
}

int TEasyPrintPreview::PageCount() const { return FCopy ? FCopy->PageCount() : 0; }

void TEasyPrintPreview::SetPageIndex(int value) {
  // With 5 pages a value of 9 becomes 4 and -2 becomes 0; with no pages the upper bound is max(-1,
  // 0) = 0. OnChange fires only when the index actually moves.
  value = std::clamp(value, 0, std::max(PageCount() - 1, 0));
  if (value == FPageIndex)
    return;
  FPageIndex = value;
  viewport()->update();
  Changed();
}

// At least one row; as with columns, scale and interval, a value equal to the current one causes
// no relayout or repaint.
void TEasyPrintPreview::SetRows(int value) {
  value = std::max(value, 1);
  if (value == FRows)
    return;
  FRows = value;
  UpdateScrollRanges();
  viewport()->update();
}

void TEasyPrintPreview::SetColumns(int value) {
  value = std::max(value, 1);
  if (value == FColumns)
    return;
  FColumns = value;
  UpdateScrollRanges();
  viewport()->update();
}

void TEasyPrintPreview::SetScale(int value) {
  value = std::max(value, 1);
  if (value == FScale)
    return;
  FScale = value;
  UpdateScrollRanges();
  UpdateCursor();
  viewport()->update();
  Changed();
}

void TEasyPrintPreview::SetPageInterval(int value) {
  value = std::max(value, 0);
  if (value == FPageInterval)
    return;
  FPageInterval = value;
  UpdateScrollRanges();
  viewport()->update();
}

void TEasyPrintPreview::SetUseMagnifier(bool value) {
  FUseMagnifier = value;
  UpdateCursor();
}

// The size of the page at the current index (clamped to the last page), scaled: an 800 x 1100 page
// at 50 percent gives 400 x 550. Empty when there is no copy or no page.
QSize TEasyPrintPreview::ScaledPage() const {
  if (!FCopy || PageCount() == 0)
    return {};
  const QSize page = FCopy->PageSize(std::min(FPageIndex, PageCount() - 1));
  return {MulDiv(page.width(), FScale, 100), MulDiv(page.height(), FScale, 100)};
}

// Any scale below 100 goes to 100, and 100 or above goes to 50.
void TEasyPrintPreview::ToggleZoom() {
  SetScale(FScale < 100 ? 100 : 50);
  const QSize page = ScaledPage();
  const QSize client = viewport()->size();
  if (page.isEmpty()) {
    SetColumns(1);
    SetRows(1);
  } else {
    // As many whole pages as fit, from 1 to 10: a 1000-pixel-wide viewport and 400-pixel pages
    // give 2 columns.
    SetColumns(std::clamp(client.width() / page.width(), 1, 10));
    SetRows(std::clamp(client.height() / page.height(), 1, 10));
  }
  const int width = FColumns * page.width() + (FColumns - 1) * FPageInterval;
  const int height = FRows * page.height() + (FRows - 1) * FPageInterval;
  // When the block of pages is narrower than the viewport it is centred: 2 x 400 + 8 = 808 in 1000
  // gives a margin of 96; otherwise the fixed margin of 16 is used.
  FMarginX = width < client.width() ? (client.width() - width) / 2 : ViewMargin;
  FMarginY = height < client.height() ? (client.height() - height) / 2 : ViewMargin;
  // Recomputed here because SetScale, SetColumns and SetRows set the ranges with the old margins.
  UpdateScrollRanges();
  viewport()->update();
}

void TEasyPrintPreview::Print(QPrinter& printer, int first, int last, int copies, bool range) {
  if (FCopy)
    PrintPages(*FCopy, printer, first, last, copies, range, FSettings.HasOption(prDisplayProgress));
}

// The content is both margins plus the pages and the gaps between them; the scroll range is only
// what exceeds the viewport. Margins of 16, two 400-pixel columns and an 8-pixel gap give 840, so
// a 1000-pixel viewport does not scroll.
void TEasyPrintPreview::UpdateScrollRanges() {
  const QSize page = ScaledPage();
  const int width = 2 * FMarginX + FColumns * page.width() + (FColumns - 1) * FPageInterval;
  const int height = 2 * FMarginY + FRows * page.height() + (FRows - 1) * FPageInterval;
  const QSize client = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(width - client.width(), 0));
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setRange(0, std::max(height - client.height(), 0));
  verticalScrollBar()->setPageStep(client.height());
}

void TEasyPrintPreview::UpdateCursor() {
  if (FUseMagnifier)
    viewport()->setCursor(MagnifierCursor(FScale < 100));
  else
    viewport()->unsetCursor();
}

void TEasyPrintPreview::Changed() {
  if (OnChange)
    OnChange(*this);
}

void TEasyPrintPreview::ScrollBy(int pixels) {
  verticalScrollBar()->setValue(verticalScrollBar()->value() + pixels);
}

void TEasyPrintPreview::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The copy's border colour shows between and around the pages; with no copy the whole view is
  // plain button shadow.
  painter.fillRect(viewport()->rect(), ColorToQColor(FCopy ? FCopy->Copy().BorderColor() : clBtnShadow));
  if (!FCopy)
    return;
  const QSize page = ScaledPage();
  const double scale = FScale / 100.0;
  const int left = FMarginX - horizontalScrollBar()->value();
  const int top = FMarginY - verticalScrollBar()->value();
  // Slot k shows page FPageIndex + k in row k / FColumns and column k % FColumns; slots past the
  // last page stay empty.
  for (int k = 0; k < FRows * FColumns && FPageIndex + k < PageCount(); ++k) {
    // Slots are spaced by the scaled size of the current page.
    const int x = left + (k % FColumns) * (page.width() + FPageInterval);
    const int y = top + (k / FColumns) * (page.height() + FPageInterval);
    painter.save();
    painter.translate(x, y);
    // After the translation and scaling, RenderPage draws in unscaled screen pixels, and the clip
    // to the page's own size is in those units too.
    painter.scale(scale, scale);
    painter.setClipRect(QRect(QPoint(0, 0), FCopy->PageSize(FPageIndex + k)));
    FCopy->RenderPage(painter, FPageIndex + k);
    // Restored for each page, so one page's transform and clip do not add to the next.
    painter.restore();
  }
}

void TEasyPrintPreview::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
}

void TEasyPrintPreview::keyPressEvent(QKeyEvent* event) {
  // The arrow keys scroll 8 pixels at 100 percent, scaled with the zoom: 4 at 50 percent, 16 at
  // 200.
  const int step = MulDiv(8, FScale, 100);
  switch (event->key()) {
  // The page keys change the page shown rather than scrolling.
  case Qt::Key_PageUp:
    SetPageIndex(FPageIndex - 1);
    break;
  case Qt::Key_PageDown:
    SetPageIndex(FPageIndex + 1);
    break;
  case Qt::Key_Up:
    ScrollBy(-step);
    break;
  case Qt::Key_Down:
    ScrollBy(step);
    break;
  default:
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void TEasyPrintPreview::wheelEvent(QWheelEvent* event) {
  // Small deltas from high-resolution wheels add up until a full 120 step: three deltas of 40 give
  // one step on the third. The remainder keeps its sign, so -130 gives -1 step and keeps -10.
  FWheelAccumulator += event->angleDelta().y();
  const int steps = FWheelAccumulator / WheelStep;
  FWheelAccumulator %= WheelStep;
  // A wheel turned away from the user (positive delta) scrolls up, by the system's lines per notch
  // (at least 1) times the arrow-key step.
  if (steps != 0)
    ScrollBy(-steps * std::max(QApplication::wheelScrollLines(), 1) * MulDiv(8, FScale, 100));
  event->accept();
}

void TEasyPrintPreview::mousePressEvent(QMouseEvent* event) {
  if (FUseMagnifier && event->button() == Qt::LeftButton)
    ToggleZoom();
  else
    QAbstractScrollArea::mousePressEvent(event);
}

// Positions are recomputed from the scroll bar values on each paint, so the whole viewport is
// repainted rather than shifted.
void TEasyPrintPreview::scrollContentsBy(int, int) { viewport()->update(); }
