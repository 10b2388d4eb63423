// A control that animates a fire on a timer and draws an optional picture centred over it.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

#include "shell/help/FlameFire.h"

class TFlame : public QWidget {
  Q_OBJECT

public:
  static constexpr int MaxBottomRange = 199;

  explicit TFlame(QWidget* parent = nullptr, TFireRandom random = TFireRandom());
  ~TFlame() override;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Milliseconds between ticks (0..65535); 0 stops the animation.
  int Interval() const { return m_interval; }
  void SetInterval(int interval);
  TFireColor FireColor() const { return m_fireColor; }
  void SetFireColor(TFireColor color);
  // Burns the fuel down instead of seeding new heat; clearing it fills the fuel up again.
  bool FadeOut() const { return m_fadeOut; }
  void SetFadeOut(bool fadeOut);
  // Seeds one of the two bottom rows at random, which makes the flame steadier.
  bool SolidFlame() const { return m_solidFlame; }
  void SetSolidFlame(bool solidFlame) { m_solidFlame = solidFlame; }
  // Rows at the bottom of the control that are left unpainted (0..199).
  int BottomRange() const { return m_bottomRange; }
  void SetBottomRange(int rows);
  // Copied; black pixels of it are transparent.
  const QImage& Image() const { return m_picture; }
  void SetImage(const QImage& picture);

  void HotSpot(int x, int y) { m_fire.HotSpot(x, y); }
  bool TimerRunning() const { return m_timer.isActive(); }
  const TFlameFire& Fire() const { return m_fire; }

  // One step of the animation, as the timer runs it.
  void Tick();
  // What the control shows: the lower-left width x height of the fire with the picture over it; the rows of
  // BottomRange are not part of it.
  QImage RenderFrame() const;

  std::function<void()> OnFlame;
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void UpdateTimer();

  TFlameFire m_fire;
  QTimer m_timer;
  std::array<QRgb, 256> m_palette;
  // The fire as a top-down palette image, refilled for each paint so that painting allocates nothing.
  mutable QImage m_fireImage;
  QImage m_picture;
  QImage m_maskedPicture;
  bool m_enabled = true;
  int m_interval = 20;
  TFireColor m_fireColor = TFireColor::FireRed;
  bool m_fadeOut = false;
  bool m_solidFlame = false;
  int m_bottomRange = 0;
};
