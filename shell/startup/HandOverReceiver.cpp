// The main window's side of the hand-over.
#include "shell/startup/HandOverReceiver.h"

#include "platform/qt/Seams.h"
#include "shell/startup/SingleInstance.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

// Each request the instance passes on is queued in arrival order until SetReady(), and handled at
// once after that. The receiver is a child of the window, so it is deleted with it.
THandOverReceiver::THandOverReceiver(QWidget* window, TSingleInstance& instance) : QObject(window), Window(window) {
  instance.OnRequest = [this](const TInstanceRequest& request) {
    if (!Ready) {
      Queue.push_back(request);
      return;
    }
    Handle(request);
  };
}

// Ready is set before the queue is drained, so nothing new is added to the queue from here on. The
// queued requests are then handled oldest first.
void THandOverReceiver::SetReady() {
  Ready = true;
  while (!Queue.empty()) {
    TInstanceRequest request = std::move(Queue.front());
    Queue.pop_front();
    Handle(request);
  }
}

void THandOverReceiver::WindowClosing() {
  Closing = true;
}

// Held is filled only by Handle(), which runs after requests leave the queue. Anything still
// queued, because SetReady() never ran, therefore follows the held files.
QStringList THandOverReceiver::TakeUnopened() {
  QStringList unopened = std::exchange(Held, {});
  for (const TInstanceRequest& request : Queue)
    unopened += request.Arguments;
  Queue.clear();
  return unopened;
}

// A request always ends in an activation, even with no arguments; an open modal dialog is raised
// instead of the window. Files go to Held when a dialog is open, or when earlier files are still
// waiting, so a later request never opens ahead of them.
void THandOverReceiver::Handle(const TInstanceRequest& request) {
  if (Closing) {
    Held += request.Arguments;
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (!request.Arguments.isEmpty()) {
    if (modal || !Held.isEmpty()) {
      Held += request.Arguments;
      OpenHeldFiles();
    } else if (OnOpenFiles) {
      OnOpenFiles(request.Arguments);
    }
  }
  Activate(modal ? modal : Window.data(), request.ActivationToken);
}

// A watched dialog that hides, closes or is destroyed triggers a deferred retry, which looks at
// activeModalWidget() again. For example, if dialog A closes while dialog B sits over it, the
// retry moves the watch to B and keeps the files until B goes too.
void THandOverReceiver::OpenHeldFiles() {
  if (Held.isEmpty() || Closing)
    return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // Wait for this dialog to go; one that opened over it is waited for in turn.
    if (WatchedModal != modal) {
      if (WatchedModal)
        WatchedModal->removeEventFilter(this);
      WatchedModal = modal;
      modal->installEventFilter(this);
      connect(modal, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { OpenHeldFiles(); }); });
    }
    return;
  }
  if (WatchedModal)
    WatchedModal->removeEventFilter(this);
  WatchedModal = nullptr;
  const QStringList files = std::exchange(Held, {});
  if (OnOpenFiles)
    OnOpenFiles(files);
}

// The base result is returned, so the dialog still receives every event.
bool THandOverReceiver::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WatchedModal && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
    // The modal state ends after the dialog's hide event has been delivered.
    QTimer::singleShot(0, this, [this] { OpenHeldFiles(); });
  }
  return QObject::eventFilter(watched, event);
}

// The main window is restored even when the target is a dialog, so a raised dialog never sits over
// a minimized window.
void THandOverReceiver::Activate(QWidget* target, const QString& activationToken) {
  if (!target)
    return;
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

// Only file arguments are passed on; switches are dropped. With no files nothing is started and
// the result is true.
bool OpenInNewWindow(const QStringList& arguments) {
  QStringList files;
  for (const QString& argument : arguments)
    if (IsFileArgument(argument))
      files << argument;
  return files.isEmpty() || StartProgram(QCoreApplication::applicationFilePath(), files);
}
