// Hooks that let popups follow the form their controls came from.
#include "editor/popups/EasyPopupHooks.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

#include "editor/popups/EasyPopup.h"
#include "editor/popups/EasyPopupRules.h"

namespace {

// The single collection of hooks. AddHook creates it on first use, and RemoveHook destroys it when
// its last hook goes.
std::unique_ptr<TPopupHooks>& HooksSlot() {
  static std::unique_ptr<TPopupHooks> hooks;
  return hooks;
}

} // namespace

// The filter sits on the form, so the hook sees the form's events before the form does.
TPopupHook::TPopupHook(QWidget* form) : FForm(form) {
  form->installEventFilter(this);
}

TPopupHook::~TPopupHook() {
  if (FForm)
    FForm->removeEventFilter(this);
}

void TPopupHook::AddPopup(TEasyPopup* popup) {
  if (!FPopups.contains(popup))
    FPopups.append(popup);
}

// Compares plain pointers. The active window may be null, and then it belongs to no popup.
bool TPopupHook::IsOwnPopup(const QWidget* window) const {
  return window && std::any_of(FPopups.begin(), FPopups.end(), [window](TEasyPopup* p) { return p == window; });
}

void TPopupHook::ShowPopups(bool shown) {
  // A popup may close (and leave the list) while it is hidden, so walk a copy.
  const QList<TEasyPopup*> popups = FPopups;
  for (TEasyPopup* popup : popups)
    if (FPopups.contains(popup) && popup->IsMeantVisible())
      popup->SetWindowShown(shown);
}

bool TPopupHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FForm)
    return false;
  switch (event->type()) {
  case QEvent::WindowDeactivate:
    // A focus-taking popup that becomes active deactivates its form. That popup must not be hidden
    // by its own activation.
    if (!IsOwnPopup(QApplication::activeWindow()))
      ShowPopups(false);
    break;
  case QEvent::WindowActivate:
    ShowPopups(true);
    break;
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::WindowStateChange:
    // Hide when the form is hidden or minimized, and show again when it is shown and restored.
    ShowPopups(PopupsShownWithForm(FForm->isVisible(), FForm->isMinimized()));
    break;
  default:
    break;
  }
  // Events are only watched, never consumed.
  return false;
}

TPopupHook* TPopupHooks::AddHook(TEasyPopup* popup) {
  // TakeControl calls this before moving the control, so control->window() is still the form the
  // control came from.
  QWidget* control = popup ? popup->Control() : nullptr;
  if (!control || !control->parentWidget())
    return nullptr;
  QWidget* form = control->window();
  std::unique_ptr<TPopupHooks>& hooks = HooksSlot();
  if (!hooks)
    hooks.reset(new TPopupHooks);
  TPopupHook* hook = hooks->FindHook(form);
  if (!hook) {
    // The hook is owned by the collection, and the collection's vector keeps the raw pointer
    // returned below.
    hooks->FItems.push_back(std::make_unique<TPopupHook>(form));
    hook = hooks->FItems.back().get();
  }
  hook->AddPopup(popup);
  return hook;
}

void TPopupHooks::RemoveHook(TEasyPopup* popup) {
  std::unique_ptr<TPopupHooks>& hooks = HooksSlot();
  if (!hooks || !popup)
    return;
  auto& items = hooks->FItems;
  for (auto it = items.begin(); it != items.end(); ++it) {
    TPopupHook* hook = it->get();
    if (!hook->Popups().contains(popup))
      continue;
    hook->RemovePopup(popup);
    if (hook->Popups().isEmpty())
      items.erase(it);
    break;
  }
  if (items.empty())
    hooks.reset();
}

const TPopupHooks* TPopupHooks::Instance() {
  return HooksSlot().get();
}

TPopupHook* TPopupHooks::FindHook(const QWidget* form) const {
  for (const auto& hook : FItems)
    if (hook->Form() == form)
      return hook.get();
  return nullptr;
}
