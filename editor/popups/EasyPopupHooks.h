// Watches the form a popup's control came from, so that its popups hide and show with it: hidden while the
// form is minimized, hidden or deactivated, shown again when it comes back. One hook per form, shared by
// every popup borrowed from it, removed with the last of them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class TEasyPopup;

class TPopupHook : public QObject {
  Q_OBJECT
public:
  // Starts watching the form.
  explicit TPopupHook(QWidget* form);
  // Stops watching the form, when it still exists.
  ~TPopupHook() override;

  QWidget* Form() const { return FForm; }
  const QList<TEasyPopup*>& Popups() const { return FPopups; }
  void AddPopup(TEasyPopup* popup);
  void RemovePopup(TEasyPopup* popup) { FPopups.removeAll(popup); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Shows or hides the window of every popup that is meant to be seen.
  void ShowPopups(bool shown);
  bool IsOwnPopup(const QWidget* window) const;

  QPointer<QWidget> FForm;
  QList<TEasyPopup*> FPopups;
};

class TPopupHooks {
public:
  // The hook of the form that holds the popup's control, made on first use; none when the popup has no
  // control or the control has no form above it.
  static TPopupHook* AddHook(TEasyPopup* popup);
  // Takes the popup out of its hook; a hook left without popups goes, and the collection with the last hook.
  static void RemoveHook(TEasyPopup* popup);

  // The hooks that exist now; nullptr while there is none.
  static const TPopupHooks* Instance();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The hook that watches the form, or nullptr.
  TPopupHook* FindHook(const QWidget* form) const;

private:
  std::vector<std::unique_ptr<TPopupHook>> FItems;
};
