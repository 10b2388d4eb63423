// The window of an editor: a scroll area that passes sizes, focus, scrolling and painting to the editor it
// owns and does what the editor asks of its window. It holds no editor state of its own.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include <memory>

#include "editor/gutter/EasyEditRulers.h"
#include "editor/control/EasyEditWindow.h"
#include "editor/popups/EasyHint.h"
#include "editor/control/EasyEditor.h"

class TEasyEditWidget : public QAbstractScrollArea, public TEasyEditWindow {
  Q_OBJECT

public:
  // Null makes a TEasyEdit.
  explicit TEasyEditWidget(std::unique_ptr<TCustomEasyEdit> editor = nullptr, QWidget* parent = nullptr);
  ~TEasyEditWidget() override;

  TCustomEasyEdit& Editor() { return *FEditor; }

  // TEasyEditWindow
  TRect ClientRect() const override;
  bool HasFocus() const override { return hasFocus(); }
  bool IsEnabled() const override { return isEnabled(); }
  void InvalidateRect(const TRect& rect) override;
  void ScrollStateChanged() override;
  void CaretChanged() override;
  void FrameChanged() override;
  void MouseCursorChanged() override;
  void RulersChanged() override;
  // The rulers above and left of the text; each null while its option is off.
  const TEasyEditRulers& Rulers() const { return *FRulers; }
  QWidget* ClientWidget() const override { return viewport(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

public:
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
  // A scroll-bar action of the user becomes the editor's scroll message.
  void ScrollBarAction(bool vertical, int action);
  void ScrollBarReleased(bool vertical);
  void BlinkCaret();
  // Shows beside the vertical bar, at the mouse's height, which line the dragged thumb stands for.
  void ShowScrollHint(int position);

  std::unique_ptr<TCustomEasyEdit> FEditor;
  // Set while the editor's own positions are given to the scroll bars, whose signals must not echo them.
  bool FUpdatingScrollBars = false;
  // The caret is painted by the window, inverted over the text, and blinks while focused.
  TRect FCaretRect{};
  bool FCaretOn = false;
  QTimer FBlinkTimer;
  std::unique_ptr<TEasyHintWindow> FScrollHint;
  // Where the button went down, for the distance a drag of the text to other controls waits for.
  QPoint FPressPoint;
  std::unique_ptr<TEasyEditRulers> FRulers;
  // The key being pressed ended a pending state before the window's shortcuts and belongs to the window.
  TVirtualKey FKeyLeftToWindow = vkNone;

public:
  // For tests: where the caret is painted and whether it is in its visible phase.
  const TRect& PaintedCaretRect() const { return FCaretRect; }
  bool CaretBlinkOn() const { return FCaretOn; }
  TEasyHintWindow* ScrollHintWindow() const { return FScrollHint.get(); }
};
