// A control that animates a fire on a timer and draws an optional picture centred over it.
#include "shell/help/Flame.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

// The fire starts with the red palette at its full 320 x 200 size until the parent sets a
// geometry. m_enabled defaults to true and m_interval to 20, so UpdateTimer starts ticking at once
// unless the owner calls SetEnabled(false).
TFlame::TFlame(QWidget* parent, TFireRandom random)
    : QWidget(parent), m_fire(random), m_palette(FirePalette(TFireColor::FireRed)),
      m_fireImage(TFlameFire::ImageWidth, TFlameFire::ImageHeight, QImage::Format_Indexed8) {
  // An Indexed8 image needs a colour table, so that the palette indexes copied from the fire
  // buffer show as colours.
  m_fireImage.setColorTable(QList<QRgb>(m_palette.begin(), m_palette.end()));
  resize(TFlameFire::ImageWidth, TFlameFire::ImageHeight);
  connect(&m_timer, &QTimer::timeout, this, &TFlame::Tick);
  UpdateTimer();
}

TFlame::~TFlame() {
  m_timer.stop();
}

void TFlame::SetEnabled(bool enabled) {
  if (enabled == m_enabled)
    return;
  m_enabled = enabled;
  UpdateTimer();
}

void TFlame::SetInterval(int interval) {
  // For example, -5 becomes 0 and stops the timer; 70000 becomes 65535.
  interval = std::clamp(interval, 0, 65535);
  if (interval == m_interval)
    return;
  m_interval = interval;
  UpdateTimer();
}

void TFlame::SetFireColor(TFireColor color) {
  if (color == m_fireColor)
    return;
  m_fireColor = color;
  m_palette = FirePalette(color);
  // Only the colour table changes; the index data is refilled on the next paint anyway.
  m_fireImage.setColorTable(QList<QRgb>(m_palette.begin(), m_palette.end()));
  update();
}

void TFlame::SetFadeOut(bool fadeOut) {
  if (fadeOut == m_fadeOut)
    return;
  m_fadeOut = fadeOut;
  // Turning fade-out off tops up the fuel, so the next fade-out burns for the full length.
  if (!fadeOut)
    m_fire.RefillFuel();
  update();
}

void TFlame::SetBottomRange(int rows) {
  rows = std::clamp(rows, 0, MaxBottomRange);
  if (rows == m_bottomRange)
    return;
  m_bottomRange = rows;
  update();
}

void TFlame::SetImage(const QImage& picture) {
  m_picture = picture;
  // Converted to ARGB32 so that the loop below can zero the alpha. A pixel whose RGB is 0 becomes
  // fully transparent 0; every other pixel keeps the opaque alpha it got from the conversion.
  m_maskedPicture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < m_maskedPicture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(m_maskedPicture.scanLine(y));
    for (int x = 0; x < m_maskedPicture.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0)
        line[x] = 0;
  }
  update();
}

void TFlame::Tick() {
  if (m_fire.Tick(m_fadeOut, m_solidFlame) == TFlameFire::TTickResult::OutOfFuel) {
    // The fire has already refilled its fuel, so fade-out is cleared directly rather than through
    // SetFadeOut, which would refill it a second time.
    SetEnabled(false);
    m_fadeOut = false;
  }
  update();
  // Runs after every step, including the one that ran out of fuel.
  if (OnFlame)
    OnFlame();
}

QImage TFlame::RenderFrame() const {
  const auto& buffer = m_fire.ImageBuffer();
  // The buffer runs bottom row first; the image top row first.
  for (int row = 0; row < TFlameFire::ImageHeight; ++row)
    std::memcpy(m_fireImage.scanLine(TFlameFire::ImageHeight - 1 - row), &buffer[row * TFlameFire::ImageWidth],
                TFlameFire::ImageWidth);
  // At least 1 x 1, so a control of zero size still gets a valid image.
  QImage frame(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  frame.fill(Qt::black);
  QPainter painter(&frame);
  // A control smaller than the fire shows its lower-left part.
  painter.drawImage(QPoint(0, height() - TFlameFire::ImageHeight), m_fireImage);
  if (!m_maskedPicture.isNull())
    painter.drawImage(QPoint(width() / 2 - m_maskedPicture.width() / 2, height() / 2 - m_maskedPicture.height() / 2),
                      m_maskedPicture);
  painter.end();
  return frame;
}

void TFlame::paintEvent(QPaintEvent*) {
  // For example, a height of 67 with BottomRange 10 paints the top 57 rows of the frame and leaves
  // the last 10 untouched.
  const int paintedRows = height() - m_bottomRange;
  if (paintedRows <= 0)
    return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), RenderFrame(), QRect(0, 0, width(), paintedRows));
}

void TFlame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
  QWidget::mouseReleaseEvent(event);
}

void TFlame::UpdateTimer() {
  // Runs whenever Enabled or Interval changes: the timer is always stopped, then restarted only
  // when enabled with a non-zero interval.
  m_timer.stop();
  if (m_enabled && m_interval != 0)
    m_timer.start(m_interval);
}
