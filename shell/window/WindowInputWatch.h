// Watches the whole application for input in one window: a Ctrl or Alt key pressed, a key about to meet the
// window's shortcuts, a mouse button pressed. It looks at nothing but key and mouse events: the filter sees
// every object of the process, the browser engine's own included, and those must not be cast or asked anything
// beyond what every object answers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TWindowInputWatch : public QObject {
public:
  // Installs itself on the application; Window also owns it.
  explicit TWindowInputWatch(QWidget* window);

  // Ctrl or Alt went down in a widget of the window, as the window system reported it.
  std::function<void()> OnModifierKey;
  // A key other than plain typing is about to be matched against the window's shortcuts, whichever widget of
  // the window has the focus.
  std::function<void()> OnCommandKey;
  // A mouse button went down on a widget of the window (not on a menu that opened from it).
  std::function<void(QWidget* widget)> OnMousePress;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> FWindow;
};
