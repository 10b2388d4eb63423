// The pop-up hint: a window that shows a few lines of formatted text, and the component that shows and
// hides it after the application's hint pauses.
#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "editor/popups/EasyRtfPainter.h"
#include "editor/control/EasyTimer.h"

// The application's hint timing, milliseconds.
struct TEasyHintPauses {
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
};
TEasyHintPauses& ApplicationHintPauses();

// Draws the hint lines from 2 pixels inside Client's left edge, one below the other, in the hint text colour.
void PaintHintLines(const TEasyRtfPainter& painter, Canvas& canvas, QRect client,
                    const std::vector<TEasyRtfInfo*>& lines);

// Where a hint window of the given bounds goes so that it stays on the screen: moved up and left as far as
// needed, but never left of the screen's left edge.
QPoint HintWindowPosition(const QRect& bounds, const QRect& screen);

class TEasyHintWindow : public QWidget {
  Q_OBJECT
public:
  explicit TEasyHintWindow(QWidget* parent = nullptr);

  // The size of Text's lines (cut at CR LF; empty lines take no room). Parses them into the window's lines.
  QSize CalcSize(const WideString& text);
  const WideString& Text() const { return FText; }
  // A new text resizes the window to its lines plus 4 pixels each way.
  void SetText(const WideString& text);
  // Shows Text in Bounds (4 pixels taller) kept on the screen, on top, without taking the focus.
  void ActivateHint(QRect bounds, const WideString& text);
  const std::vector<TEasyRtfInfo*>& Lines() const { return FLines; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void FontChanged();

  TEasyRtfPainter FPainter;
  std::vector<TEasyRtfInfo*> FLines;
  WideString FText;
};

// What a tick of the hint's timer does. States: 0 shown, 1 hidden by time, 2 waiting to show.
enum class TEasyHintAction { None, Show, Hide };
struct TEasyHintStep {
  TEasyHintAction Action = TEasyHintAction::None;
  int State = 0;
  int TickCount = 0;
};
TEasyHintStep EasyHintTick(int state, int tickCount, int interval, bool immediate, bool autoHide,
                           bool windowVisible, const TEasyHintPauses& pauses);

class TEasyHint {
public:
  TEasyHint();
  ~TEasyHint();
  TEasyHint(const TEasyHint&) = delete;
  TEasyHint& operator=(const TEasyHint&) = delete;

  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool value) { FAutoHide = value; }
  int Interval() const { return FTimer.Interval(); }
  void SetInterval(int value) { FTimer.SetInterval(value); }
  bool Immediate() const { return FImmediate; }
  void SetImmediate(bool value) { FImmediate = value; }
  bool Visible() const;
  void SetVisible(bool value);
  const WideString& Caption() const { return FCaption; }
  void SetCaption(const WideString& value);
  std::function<void()> OnVisibleChanged;

  // Shows Text at a screen point after the hint pause (at once when Immediate); an empty text hides.
  void ShowAt(QPoint point, const WideString& text);
  void ShowAtCursor(const WideString& text);
  // Hides the window and stops the timer.
  void HideHint();
  QSize CalcHintSize(const WideString& text);

  TEasyHintWindow& Window() const { return *FWindow; }
  int State() const { return FState; }
  bool TimerRunning() const { return FTimer.IsRunning(); }
  // One tick of the timer; the timer calls it.
  void Tick();

protected:
  virtual void VisibleChanged();

private:
  void ShowNow();
  void HideNow();

  std::unique_ptr<TEasyHintWindow> FWindow;
  TEasyTimer FTimer;
  QRect FHintRect;
  int FState = 0;
  int FTickCount = 0;
  int FOffset = 0;
  bool FAutoHide = true;
  bool FImmediate = true;
  WideString FCaption;
};
