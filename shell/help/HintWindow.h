// The main window's hint component: a small window on top of everything that shows one caption line, the
// parts between "~" marks in a bold font, and hides itself after a while.
#pragma once

#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

struct THintCaptionPart {
  QString Text;
  bool Bold = false;
  friend bool operator==(const THintCaptionPart&, const THintCaptionPart&) = default;
};
// The caption cut at its "~" marks; every mark switches bold on or off. Empty parts are left out.
std::vector<THintCaptionPart> SplitHintCaption(const QString& caption);

// The window that draws the caption; it never takes the focus.
class TDCHintWindow : public QWidget {
  Q_OBJECT

public:
  explicit TDCHintWindow(QWidget* parent = nullptr);

  void SetCaption(const QString& caption, const QFont& boldFont);
  const std::vector<THintCaptionPart>& Parts() const { return FParts; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::vector<THintCaptionPart> FParts;
  QFont FBoldFont;
};

class TDCHint : public QObject {
  Q_OBJECT

public:
  explicit TDCHint(QWidget* owner);
  ~TDCHint() override;

  const QString& Caption() const { return FCaption; }
  // A new caption is drawn at once; an empty one hides the window, which would show nothing.
  void SetCaption(const QString& value);
  const QFont& BoldFont() const { return FBoldFont; }
  void SetBoldFont(const QFont& value);
  bool Visible() const { return FVisible; }
  // True shows the window at the mouse cursor (after a short pause unless Immediate); false hides it.
  void SetVisible(bool value);
  // Milliseconds the window stays when AutoHide is on.
  int Interval() const { return FHideTimer.interval(); }
  void SetInterval(int value) { FHideTimer.setInterval(value); }
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool value);
  bool Immediate() const { return FImmediate; }
  void SetImmediate(bool value) { FImmediate = value; }

  // The window, for placing it; its owner moves it after showing.
  TDCHintWindow* HintWindow() const { return FWindow; }

  // After the hint appeared or went, whatever made it.
  std::function<void()> OnVisibleChanged;

  // The pause before a hint that is not Immediate appears.
  static constexpr int ShowPause = 500;

private:
  void ShowWindow();
  void ChangeVisible(bool value);

  TDCHintWindow* FWindow;
  QString FCaption;
  QFont FBoldFont;
  QTimer FShowTimer;
  QTimer FHideTimer;
  bool FVisible = false;
  bool FAutoHide = true;
  bool FImmediate = false;
};
