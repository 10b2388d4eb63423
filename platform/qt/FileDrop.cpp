// Receives files dropped from the desktop onto a control.
#include "platform/qt/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Only URLs naming local files are kept. A drag carrying only web links yields an empty list,
// which the filter treats as not a file drop.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls())
    return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile())
      files << url.toLocalFile();
  return files;
}

} // namespace

TFileDrop::TFileDrop(QObject* owner) : QObject(owner) {}

TFileDrop::~TFileDrop() {
  Detach();
}

// Switching controls removes the filter from the old control and restores its own acceptDrops
// setting before hooking the new one. Passing null only detaches.
void TFileDrop::SetDropControl(QWidget* control) {
  if (control == Control)
    return;
  Detach();
  Control = control;
  Attach();
}

// The flag is kept even with no control attached; Attach applies it when a control is set.
void TFileDrop::SetEnableDrop(bool enable) {
  if (enable == Enabled)
    return;
  Enabled = enable;
  if (Control)
    Control->setAcceptDrops(Enabled);
}

void TFileDrop::Attach() {
  if (!Control)
    return;
  // The control's own setting is saved before being overridden, so Detach can put it back.
  PreviousAcceptDrops = Control->acceptDrops();
  Control->setAcceptDrops(Enabled);
  Control->installEventFilter(this);
}

void TFileDrop::Detach() {
  if (!Control)
    return;
  Control->removeEventFilter(this);
  Control->setAcceptDrops(PreviousAcceptDrops);
  Control = nullptr;
}

// Events for other objects, and every event while disabled, get the default handling. Drags
// carrying local files are accepted on enter and on each move. A drop stores the list in
// DroppedFiles before OnDrop is called, so the handler can read the files from it.
bool TFileDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Control || !Enabled)
    return QObject::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto* drag = static_cast<QDropEvent*>(event);
    if (LocalFiles(drag->mimeData()).isEmpty())
      return QObject::eventFilter(watched, event);
    drag->acceptProposedAction();
    return true;
  }
  case QEvent::Drop: {
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = LocalFiles(drop->mimeData());
    if (files.isEmpty())
      return QObject::eventFilter(watched, event);
    DroppedFiles = files;
    drop->acceptProposedAction();
    if (OnDrop)
      OnDrop(*this);
    return true;
  }
  default:
    return QObject::eventFilter(watched, event);
  }
}
