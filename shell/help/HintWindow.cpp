// The hint component and its window.
#include "shell/help/HintWindow.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The inner space between border and text. sizeHint and paintEvent both use it, so the two must
// agree.
constexpr int Padding = 3;
// Where the window appears below and right of the mouse cursor, as tooltips do.
constexpr QPoint CursorOffset(2, 20);

} // namespace

// "int ~strlen~(string s)" gives {"int ",normal}, {"strlen",bold} and {"(string s)",normal}. "~~"
// drops its empty part but still flips bold twice.
std::vector<THintCaptionPart> SplitHintCaption(const QString& caption) {
  std::vector<THintCaptionPart> parts;
  bool bold = false;
  for (const QString& text : caption.split('~')) {
    if (!text.isEmpty())
      parts.push_back({text, bold});
    bold = !bold;
  }
  return parts;
}

// --- TDCHintWindow

TDCHintWindow::TDCHintWindow(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  // The editor keeps the focus and the keystrokes while the hint shows.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setPalette(QPalette(palette().color(QPalette::ToolTipBase)));
  setAutoFillBackground(true);
}

void TDCHintWindow::SetCaption(const QString& caption, const QFont& boldFont) {
  FParts = SplitHintCaption(caption);
  FBoldFont = boldFont;
  resize(sizeHint());
  update();
}

QSize TDCHintWindow::sizeHint() const {
  const QFontMetrics normal(font());
  const QFontMetrics bold(FBoldFont);
  int width = 0;
  for (const THintCaptionPart& part : FParts)
    width += (part.Bold ? bold : normal).horizontalAdvance(part.Text);
  const int height = std::max(normal.height(), bold.height());
  // The extra 2 is the one-pixel border on each side, which is why text starts at Padding + 1.
  return {width + 2 * Padding + 2, height + 2 * Padding};
}

void TDCHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::ToolTipText));
  // The -1 keeps the right and bottom border lines inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics normal(font());
  const QFontMetrics bold(FBoldFont);
  // The larger ascent gives bold and normal parts a common baseline.
  const int baseline = Padding + std::max(normal.ascent(), bold.ascent());
  int x = Padding + 1;
  for (const THintCaptionPart& part : FParts) {
    painter.setFont(part.Bold ? FBoldFont : font());
    painter.drawText(x, baseline, part.Text);
    x += (part.Bold ? bold : normal).horizontalAdvance(part.Text);
  }
}

// --- TDCHint

TDCHint::TDCHint(QWidget* owner) : QObject(owner), FWindow(new TDCHintWindow(owner)) {
  // The bold font starts as the window's font with bold set.
  FBoldFont = FWindow->font();
  FBoldFont.setBold(true);
  FShowTimer.setSingleShot(true);
  FShowTimer.setInterval(ShowPause);
  FHideTimer.setSingleShot(true);
  FHideTimer.setInterval(2500);
  connect(&FShowTimer, &QTimer::timeout, this, [this] { ShowWindow(); });
  connect(&FHideTimer, &QTimer::timeout, this, [this] { SetVisible(false); });
}

TDCHint::~TDCHint() {
  // The window belongs to the owner, which may outlive this component.
  delete FWindow;
}

void TDCHint::SetCaption(const QString& value) {
  // An unchanged caption causes no resize or repaint.
  if (value == FCaption)
    return;
  FCaption = value;
  FWindow->SetCaption(FCaption, FBoldFont);
  if (FCaption.isEmpty())
    SetVisible(false);
}

void TDCHint::SetBoldFont(const QFont& value) {
  FBoldFont = value;
  FWindow->SetCaption(FCaption, FBoldFont);
}

void TDCHint::SetAutoHide(bool value) {
  FAutoHide = value;
  if (!FAutoHide)
    FHideTimer.stop();
  else if (FWindow->isVisible())
    FHideTimer.start();
}

void TDCHint::SetVisible(bool value) {
  if (!value) {
    // Stopping the show timer keeps a pending delayed show from bringing the window back.
    FShowTimer.stop();
    FHideTimer.stop();
    FWindow->hide();
    ChangeVisible(false);
    return;
  }
  // With an empty caption nothing shows and Visible stays as it was.
  if (FCaption.isEmpty())
    return;
  if (FImmediate)
    ShowWindow();
  else
    FShowTimer.start();
  // With a delayed show, Visible is already true during the pause.
  ChangeVisible(true);
}

void TDCHint::ShowWindow() {
  FWindow->resize(FWindow->sizeHint());
  // The window is placed at the mouse cursor; callers move it afterwards.
  FWindow->move(QCursor::pos() + CursorOffset);
  // A tooltip window stays above the others by itself.
  FWindow->show();
  if (FAutoHide)
    FHideTimer.start();
}

void TDCHint::ChangeVisible(bool value) {
  // OnVisibleChanged fires only on a real change.
  if (value == FVisible)
    return;
  FVisible = value;
  if (OnVisibleChanged)
    OnVisibleChanged();
}
