// The main window's side of the hand-over.
#include "shell/HandOverReceiver.h"

#include "shell/SingleInstance.h"

#include <QApplication>
#include <QWindow>

THandOverReceiver::THandOverReceiver(QWidget* window, TSingleInstance& instance) : QObject(window), Window(window) {
  // Requests that arrive before SetReady wait in Queue with their done callbacks; after it, each
  // one is handled at once.
  instance.OnRequest = [this](const TInstanceRequest& request, std::function<void()> done) {
    if (!Ready) {
      Queue.push_back({request, std::move(done)});
      return;
    }
    Handle(request, done);
  };
}

void THandOverReceiver::SetReady() {
  // Ready is set before draining, so a request arriving while the queue is handled goes straight
  // to Handle and is not queued behind the others.
  Ready = true;
  while (!Queue.empty()) {
    TPending pending = std::move(Queue.front());
    Queue.pop_front();
    Handle(pending.Request, pending.Done);
  }
}

void THandOverReceiver::Handle(const TInstanceRequest& request, const std::function<void()>& done) {
  QWidget* modal = QApplication::activeModalWidget();
  // While a modal dialog is up, the files are not opened; the dialog is brought forward instead.
  // done runs in both cases.
  if (!modal && OnOpenFiles && !request.Arguments.isEmpty())
    OnOpenFiles(request.Arguments);
  Activate(modal ? modal : Window.data(), request.ActivationToken);
  done();
}

void THandOverReceiver::Activate(QWidget* target, const QString& activationToken) {
  if (!target)
    return;
  // The main window is restored from minimized even when the target is a modal dialog over it.
  if (Window && Window->isMinimized())
    Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
  if (target->isMinimized())
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
  target->show();
  target->raise();
  // Under Wayland the desktop raises a window only with the token of the start that asked for it.
  if (!activationToken.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
  target->activateWindow();
  if (OnActivated)
    OnActivated(target);
}
