// Watches the whole application for a Ctrl or Alt key pressed in one window. It looks at nothing but key
// presses: the filter sees every object of the process, the browser engine's own included, and those must
// not be cast or asked anything beyond what every object answers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TModifierKeyWatch : public QObject {
public:
  // Installs itself on the application; Window also owns it.
  explicit TModifierKeyWatch(QWidget* window);

  // Ctrl or Alt went down in a widget of the window.
  std::function<void()> OnModifierKey;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> FWindow;
};
