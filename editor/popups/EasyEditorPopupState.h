// What an editor keeps for its completion list and hint window: the two windows (made on first use), the
// auto-completion and collapsed-hint timers, where completion started, and the watch that closes them when the
// editor loses the focus or its window moves. Only the editor uses it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "text/base/EasyTypes.h"

class QWidget;
class TCustomEasyEdit;
class TEasyHintWindow;
class TEasyListBox;

class TEasyEditorPopupState : public QObject {
public:
  explicit TEasyEditorPopupState(TCustomEasyEdit& editor);
  // Closes an open list without a choice and without telling the editor, which is going.
  ~TEasyEditorPopupState() override;

  TEasyListBox& List();
  TEasyListBox* ListIfMade() const { return FList.get(); }
  TEasyHintWindow& Hint();
  TEasyHintWindow* HintIfMade() const { return FHint.get(); }

  // Watches the editor's client widget and the window it sits in while a list or a hint is shown.
  void Watch(QWidget* client);
  // The editor leaves its window: the list closes, the timers stop, the hint hides, the watch ends.
  void Detach();

  // One-shot timers: auto-completion after AutoCompletePause, the collapsed block's hint after HintPause.
  QTimer AutoCompleteTimer;
  QTimer HintTimer;

  TPoint CompletionStart{-1, -1};
  char16_t CompletionKey = 0;
  // Set while the list offers code templates.
  bool TemplateMode = false;
  // The position whose collapsed mark the mouse rests on; Y -1 when none.
  TPoint CollapsedHintPos{-1, -1};

  // The list is shown; TakeKeys: the editor hands it the keys it wants.
  bool ListOpen = false;
  bool TakeKeys = false;
  // Counts the lists shown, so that a key's handling can tell that its list was replaced meanwhile.
  int ListSerial = 0;
  // Set while a key the list passed on runs through the editor's own key handling.
  bool RoutingKey = false;
  bool Destroying = false;

  // The template index of each item, for a template list; empty otherwise.
  std::vector<int> ItemObjects;
  // The item each row of the list shows: all items, or those an item lookup marked.
  std::vector<int> RowItems;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FocusChanged(QWidget* old, QWidget* now);
  // The list or the hint window are closed as the editor loses the focus or its window moves.
  void CloseAll();

  TCustomEasyEdit& FEditor;
  std::unique_ptr<TEasyListBox> FList;
  std::unique_ptr<TEasyHintWindow> FHint;
  QPointer<QWidget> FClient;
  QPointer<QWidget> FForm;
};
