// The editor's popup state, and the watch that closes its list and hint when the editor loses the focus or
// its window moves.
#include "editor/popups/EasyEditorPopupState.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "editor/control/EasyEditor.h"
#include "editor/popups/EasyHint.h"
#include "editor/popups/EasyListBox.h"
#include "editor/popups/EasyPopup.h"

TEasyEditorPopupState::TEasyEditorPopupState(TCustomEasyEdit& editor) : FEditor(editor) {
  AutoCompleteTimer.setSingleShot(true);
  HintTimer.setSingleShot(true);
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    connect(app, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

TEasyEditorPopupState::~TEasyEditorPopupState() {
  Destroying = true;
  AutoCompleteTimer.stop();
  HintTimer.stop();
  if (TEasyPopup* popup = ActivePopup(); popup && FList && popup->Control() == FList.get())
    popup->ClosePopup(false, true);
  if (FClient)
    FClient->removeEventFilter(this);
  if (FForm)
    FForm->removeEventFilter(this);
}

TEasyListBox& TEasyEditorPopupState::List() {
  if (!FList)
    FList = std::make_unique<TEasyListBox>();
  return *FList;
}

TEasyHintWindow& TEasyEditorPopupState::Hint() {
  if (!FHint)
    FHint = std::make_unique<TEasyHintWindow>();
  return *FHint;
}

void TEasyEditorPopupState::Watch(QWidget* client) {
  if (client != FClient) {
    if (FClient)
      FClient->removeEventFilter(this);
    FClient = client;
    if (client)
      client->installEventFilter(this);
  }
  QWidget* form = client ? client->window() : nullptr;
  if (form != FForm) {
    if (FForm)
      FForm->removeEventFilter(this);
    FForm = form;
    if (form)
      form->installEventFilter(this);
  }
}

void TEasyEditorPopupState::Detach() {
  CloseAll();
  Watch(nullptr);
}

void TEasyEditorPopupState::CloseAll() {
  FEditor.ClosePopupList(false);
  FEditor.StopCompletionAndHint();
}

bool TEasyEditorPopupState::eventFilter(QObject* watched, QEvent* event) {
  if (Destroying)
    return false;
  if (watched == FClient) {
    switch (event->type()) {
    case QEvent::Leave:
      FEditor.HideHint();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A click moves the caret away from what was typed, so the list would replace the wrong text.
      if (TakeKeys)
        FEditor.ClosePopupList(false);
      FEditor.StopCompletionAndHint();
      break;
    default:
      break;
    }
  } else if (watched == FForm) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
      CloseAll();
      break;
    case QEvent::WindowDeactivate:
      // A list that takes the keyboard is a popup of its own; its opening deactivates nothing it must close.
      if (!(ListOpen && !TakeKeys))
        CloseAll();
      break;
    default:
      break;
    }
  }
  return false;
}

void TEasyEditorPopupState::FocusChanged(QWidget* old, QWidget* now) {
  if (!FClient || Destroying)
    return;
  const auto isEditor = [this](const QWidget* w) { return w && (w == FClient || w == FClient->parentWidget()); };
  if (!isEditor(old) || isEditor(now))
    return;
  // The editor's own list may take the focus while it shows templates.
  if (FList && now && (now == FList.get() || FList->isAncestorOf(now)))
    return;
  CloseAll();
}
