// The main window's side of the hand-over: opens what a later start asked for and brings the window forward.
#pragma once

#include "shell/startup/InstanceProtocol.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>

class TSingleInstance;

// Requests that arrive before the window was first shown wait until SetReady(). While a modal dialog is open
// the files wait (the dialog has the user's attention, and a document opened under it could change what the
// dialog works on); the dialog is brought forward, and the files open once the last modal dialog has closed.
// The sender was answered before any of this, so it never waits on the user. Files the window can no longer
// open, as it closed while they waited (on its own question about unsaved changes, say), are kept for a new
// window instead of being dropped.
class THandOverReceiver : public QObject {
  Q_OBJECT

public:
  THandOverReceiver(QWidget* window, TSingleInstance& instance);

  void SetReady();
  // The window closes: from now on nothing is opened in it; what is held, and what still comes, is kept.
  void WindowClosing();
  // The arguments handed over that were never opened, in the order they came.
  QStringList TakeUnopened();

  // Opens the handed-over arguments (absolute file names and switches).
  std::function<void(const QStringList& arguments)> OnOpenFiles;
  // Called after the window (or the modal dialog) was brought forward.
  std::function<void(QWidget* raised)> OnActivated;

private:
  void Handle(const TInstanceRequest& request);
  void Activate(QWidget* target, const QString& activationToken);
  // Opens the held files, or keeps waiting while a modal dialog is still open.
  void OpenHeldFiles();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> Window;
  bool Ready = false;
  bool Closing = false;
  std::deque<TInstanceRequest> Queue;
  // Files handed over while a modal dialog was open, in the order they came.
  QStringList Held;
  QPointer<QWidget> WatchedModal;
};

// Starts a new copy of the program, a window of its own, for the file arguments among these; false only when
// there were some and it could not be started.
bool OpenInNewWindow(const QStringList& arguments);
