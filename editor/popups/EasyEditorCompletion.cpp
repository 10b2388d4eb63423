// The completion list: a pause after typing asks the application for items, the text typed since completion
// started picks one, and a choice replaces that text. The editor keeps the keyboard and passes the list the
// keys that move in it, choose and cancel.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "editor/popups/EasyCompletionRules.h"
#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"
#include "editor/popups/EasyEditorPopupState.h"
#include "editor/popups/EasyListBox.h"
#include "editor/paint/EasyPainter.h"
#include "editor/popups/EasyPopup.h"

namespace {

// The keys the list keeps: they move in it, choose or cancel.
Qt::Key ListKey(TVirtualKey key) {
  // Every other key maps to Key_unknown, which PopupKeyDown treats as a key for the editor.
  switch (key) {
  case vkReturn: return Qt::Key_Return;
  case vkEscape: return Qt::Key_Escape;
  case vkPrior: return Qt::Key_PageUp;
  case vkNext: return Qt::Key_PageDown;
  case vkUp: return Qt::Key_Up;
  case vkDown: return Qt::Key_Down;
  default: return Qt::Key_unknown;
  }
}

// Only Shift, Ctrl and Alt carry over.
Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift & ssShift)
    modifiers |= Qt::ShiftModifier;
  if (shift & ssCtrl)
    modifiers |= Qt::ControlModifier;
  if (shift & ssAlt)
    modifiers |= Qt::AltModifier;
  return modifiers;
}

// Right and bottom are one past QRect's own right() and bottom().
TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

// The state is made on first use. The read-only queries below test FPopupState instead of calling
// this, so asking never creates it. The timers are connected with the state as their context
// object, so the connections end when the state is destroyed.
TEasyEditorPopupState& TCustomEasyEdit::PopupState() {
  if (!FPopupState) {
    FPopupState = std::make_unique<TEasyEditorPopupState>(*this);
    QObject::connect(&FPopupState->AutoCompleteTimer, &QTimer::timeout, FPopupState.get(),
                     [this] { AutoCompleteTimerFired(); });
    QObject::connect(&FPopupState->HintTimer, &QTimer::timeout, FPopupState.get(),
                     [this] { CollapsedHintTimerFired(); });
  }
  return *FPopupState;
}

TPoint TCustomEasyEdit::CompletionStart() const {
  return FPopupState ? FPopupState->CompletionStart : TPoint{-1, -1};
}

void TCustomEasyEdit::SetCompletionStart(TPoint value) { PopupState().CompletionStart = value; }

bool TCustomEasyEdit::PopupListVisible() const { return FPopupState && FPopupState->ListOpen; }

TEasyListBox* TCustomEasyEdit::PopupList() const { return FPopupState ? FPopupState->ListIfMade() : nullptr; }

bool TCustomEasyEdit::AutoCompletePending() const {
  return FPopupState && FPopupState->AutoCompleteTimer.isActive();
}

// The character is passed by reference, so OnCodeParamChar may change both the character and the
// verdict.
bool TCustomEasyEdit::IsCodeParamChar(char16_t& key) {
  bool result = FCodeParamChars.find(key) != WideString::npos;
  if (OnCodeParamChar)
    OnCodeParamChar(*this, key, result);
  return result;
}

// Only Shift, Alt and Ctrl count toward the match. A shortcut without a key never matches unless
// the handler says it does.
bool TCustomEasyEdit::IsCodeParamShortCut(TVirtualKey key, TShiftState shift) {
  bool result = FCodeParamShortCut.Key != vkNone &&
                TKeyStroke{key, static_cast<TShiftState>(shift & (ssShift | ssAlt | ssCtrl))} == FCodeParamShortCut;
  if (OnCodeParamShortCut)
    OnCodeParamShortCut(*this, key, shift, result);
  return result;
}

// Typing

bool TCustomEasyEdit::QueryCompletionChar(char16_t ch) {
  // Control characters below a space never complete unless OnQueryPopupChar allows them. An open
  // list (when OnAutoComplete is set) or a visible hint (when OnDisplayHint is set) then vetoes
  // completion. Any pending completion and hint are stopped either way.
  bool mayComplete = ch >= 0x20;
  if (OnQueryPopupChar)
    OnQueryPopupChar(*this, ch, mayComplete);
  if (OnAutoComplete && PopupListVisible())
    mayComplete = false;
  if (OnDisplayHint && HintVisible())
    mayComplete = false;
  StopCompletionAndHint();
  return mayComplete;
}

void TCustomEasyEdit::StartAutoComplete(char16_t ch) {
  // Without a handler nothing could open, so an editor that nobody completes keeps no timer.
  if (!OnAutoComplete && !OnDisplayHint)
    return;
  TEasyEditorPopupState& state = PopupState();
  state.CompletionStart = CaretPos();
  state.CompletionKey = ch;
  // Each keystroke restarts the pause. A negative pause counts as zero, so the timer fires on the
  // event loop's next pass.
  state.AutoCompleteTimer.start(std::max(FAutoCompletePause, 0));
}

void TCustomEasyEdit::AutoCompleteTimerFired() {
  TEasyEditorPopupState& state = PopupState();
  // Stopping the timer makes each start fire at most once.
  state.AutoCompleteTimer.stop();
  // Typing went on to another line meanwhile: what was asked for no longer stands at the caret.
  if (state.TemplateMode || CaretPos().Y != state.CompletionStart.Y)
    return;
  // OnAutoComplete takes precedence: OnDisplayHint is asked only when there is no completion
  // handler.
  if (OnAutoComplete) {
    FPopupWindow.ClearItems();
    std::vector<WideString> items;
    bool allowPopup = false;
    OnAutoComplete(*this, items, state.CompletionKey, allowPopup);
    FPopupWindow.SetStrings(std::move(items));
    // The stored list itself is passed, and ShowPopupItems checks the address so it does not copy
    // the list onto itself. setStart is false so that the start recorded while typing is kept.
    if (allowPopup && !FPopupWindow.Strings().empty())
      ShowPopupList(FPopupWindow.Strings(), true, false);
  } else if (OnDisplayHint) {
    WideString text;
    bool allowPopup = false;
    OnDisplayHint(*this, text, state.CompletionKey, allowPopup);
    // A hint needs the handler's consent, some text and a caret on screen. It opens one line below
    // the caret.
    if (allowPopup && !text.empty()) {
      TPoint at = TextPosToClient(CaretPos(), FView.CaretWrapPart());
      if (at.X != EasyBeyondView && at.Y != EasyBeyondView)
        ShowHint(text, {at.X, at.Y + LineHeight()});
    }
  }
}

// The list

void TCustomEasyEdit::ShowPopupList(const std::vector<WideString>& items, bool takeKeys, bool setStart) {
  ShowPopupItems(items, {}, takeKeys, setStart);
}

// The list is made once and reused for every opening. Its first size is at least
// PopupMinClientSize each way. Its click handler reports a change only for lists that take the
// editor's keys.
TEasyListBox& TCustomEasyEdit::CompletionList() {
  TEasyEditorPopupState& state = PopupState();
  if (state.ListIfMade())
    return *state.ListIfMade();
  TEasyListBox& list = state.List();
  list.resize(std::max(FPopupWindow.Width(), PopupMinClientSize), std::max(FPopupWindow.Height(), PopupMinClientSize));
  QObject::connect(&list, &QListWidget::itemClicked, &list, [this] {
    if (FPopupState->TakeKeys && OnPopupListChanged)
      OnPopupListChanged(*this);
  });
  return list;
}

// Any floating popup is closed first. The start then moves to the caret if asked, and OnGetHintPos
// may move it again. With no items or no client widget nothing opens and ListOpen stays false.
// RowItems maps each row to its item index and starts out as the identity.
void TCustomEasyEdit::ShowPopupItems(const std::vector<WideString>& items, std::vector<int> objects, bool takeKeys,
                                     bool setStart) {
  TEasyEditorPopupState& state = PopupState();
  // Only one popup floats at a time.
  ClosePopupControl(false);
  if (setStart)
    state.CompletionStart = CaretPos();
  if (OnGetHintPos)
    OnGetHintPos(*this, state.CompletionStart);
  if (&items != &FPopupWindow.Strings())
    FPopupWindow.SetStrings(items);
  state.ItemObjects = std::move(objects);
  const std::vector<WideString>& strings = FPopupWindow.Strings();
  QWidget* client = FWindow ? FWindow->ClientWidget() : nullptr;
  if (strings.empty() || !client)
    return;

  TEasyListBox& list = CompletionList();
  list.SetImages(FPopupWindow.Images());
  list.Clear();
  state.RowItems.clear();
  for (std::size_t i = 0; i < strings.size(); ++i) {
    list.AddItem(strings[i], FPopupWindow.ImageIndex(static_cast<int>(i)));
    state.RowItems.push_back(static_cast<int>(i));
  }
  SizePopupList();
  state.TakeKeys = takeKeys;
  // A list that answers the editor's keys never takes the focus, not even by a click.
  list.setFocusPolicy(takeKeys ? Qt::NoFocus : Qt::StrongFocus);

  TPoint start = TextPosToClient(state.CompletionStart, 0);
  // A start off the view places the list from the client's top left corner.
  if (start.X == EasyBeyondView || start.Y == EasyBeyondView)
    start = {0, 0};
  const QPoint global = client->mapToGlobal(QPoint(start.X, start.Y));
  const QScreen* screen = client->screen();
  // Without a screen, a large area stands in so that the list is never flipped.
  const TRect area = screen ? ToTRect(screen->availableGeometry()) : TRect{0, 0, 0x7FFF, 0x7FFF};
  // Placed by the popup's outer size, so that the list itself clears the start's row.
  const int border = 2 * PopupBorderWidth(FPopupWindow.SizeAble());
  const TPoint at = PopupListPosition({global.x(), global.y()}, LineHeight(), list.width() + border,
                                      list.height() + border, area);
  const QPoint local = client->mapFromGlobal(QPoint(at.X, at.Y));

  state.Watch(client);
  state.ListOpen = true;
  // Each opening gets a new serial. Code that runs handlers saves the serial first and compares it
  // afterwards to tell whether the list was closed or reopened in the meantime.
  ++state.ListSerial;
  TEasyEditorPopupState* owner = &state;
  ShowPopupControl(
      &list, client, local.x(), local.y(),
      [this, owner](QWidget*, bool accepted) {
        // The callback skips PopupListClosed while the state is being destroyed.
        if (!owner->Destroying)
          PopupListClosed(accepted);
      },
      FPopupWindow.CloseOnSingleClick(), FPopupWindow.SizeAble(), !takeKeys);
  TEasyPopup* popup = ActivePopup();
  // If showing did not leave this list as the active popup, the list counts as closed.
  if (!popup || popup->Control() != &list) {
    state.ListOpen = false;
    return;
  }
  // Filtering selects the item matching text already typed and may close the list, so ListOpen is
  // checked again before OnPopupDropped.
  FilterPopupList();
  if (state.ListOpen && OnPopupDropped)
    OnPopupDropped(*this);
}

// The height is DropDownCount rows, at least one row of at least one pixel: rows of 16 with a
// count of 8 give 128. With AdjustSize, the width is the content's width capped at half the
// screen. The scroll bar's width is added when the rows overflow the height, and the result is at
// least PopupMinClientSize. The popup window follows, with its frame on each side, only while it
// is visible and holds this list.
void TCustomEasyEdit::SizePopupList() {
  TEasyListBox* list = PopupList();
  if (!list)
    return;
  const int rowHeight = std::max(list->ItemHeight(), 1);
  const int height = rowHeight * std::max(FPopupWindow.DropDownCount(), 1);
  int width = list->width();
  if (FPopupWindow.AdjustSize()) {
    const QScreen* screen = FWindow && FWindow->ClientWidget() ? FWindow->ClientWidget()->screen() : nullptr;
    width = list->CalcWidth();
    if (screen)
      width = std::min(width, screen->availableGeometry().width() / 2);
    if (list->count() * rowHeight > height)
      width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    width = std::max(width, PopupMinClientSize);
  }
  list->resize(width, height);
  if (TEasyPopup* popup = ActivePopup(); popup && popup->Control() == list && popup->isVisible())
    popup->resize(width + 2 * popup->frameWidth(), height + 2 * popup->frameWidth());
}

// The prefix is the text on the start line from the start column to the caret. It is empty when
// the caret is on another line, at or left of the start, or when the start line is out of range.
// Columns become character indexes, clamped so that last is never before first.
WideString TCustomEasyEdit::TypedPrefix() const {
  const TPoint caret = CaretPos();
  const TPoint start = CompletionStart();
  const TCustomEasyEditSource& source = EditSource();
  if (caret.Y != start.Y || caret.X <= start.X || start.Y < 0 || start.Y >= source.Lines().GetCount())
    return {};
  const WideString text = source.Lines().GetRaw(start.Y);
  const int size = static_cast<int>(text.size());
  const int first = std::clamp(source.ColumnToCharIndex(text, start.X), 0, size);
  const int last = std::clamp(source.ColumnToCharIndex(text, caret.X), first, size);
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

void TCustomEasyEdit::FilterPopupList() {
  TEasyEditorPopupState& state = PopupState();
  TEasyListBox* list = state.ListIfMade();
  if (!state.ListOpen || !list)
    return;
  const int serial = state.ListSerial;
  const WideString prefix = TypedPrefix();
  // Modified is cleared first, so only changes made by OnFindStringInPopup count below.
  FPopupWindow.SetModified(false);
  int index = -1;
  bool handled = false;
  if (OnFindStringInPopup)
    OnFindStringInPopup(*this, FPopupWindow.Strings(), prefix, index, handled);
  // The handler may have closed or reopened the list, so this pass stops.
  if (!state.ListOpen || state.ListSerial != serial)
    return;
  const std::vector<WideString>& strings = FPopupWindow.Strings();
  if (FPopupWindow.Modified()) {
    // The lookup changed the items: the list shows those it marked.
    list->Clear();
    state.RowItems.clear();
    for (std::size_t i = 0; i < strings.size(); ++i)
      if (FPopupWindow.ItemFlags(static_cast<int>(i)) != 0) {
        list->AddItem(strings[i], FPopupWindow.ImageIndex(static_cast<int>(i)));
        state.RowItems.push_back(static_cast<int>(i));
      }
    // A lookup that marks no item closes the list without choosing.
    if (state.RowItems.empty()) {
      ClosePopupList(false);
      return;
    }
  }
  int row = -1;
  // The handler gives an item index, which becomes a row through RowItems. With RowItems {0, 3,
  // 5}, index 3 gives row 1, and index 4 gives no row.
  if (handled) {
    const auto found = std::find(state.RowItems.begin(), state.RowItems.end(), index);
    row = found == state.RowItems.end() ? -1 : static_cast<int>(found - state.RowItems.begin());
  } else if (state.RowItems.size() == strings.size()) {
    row = FindPopupItem(strings, prefix);
  } else {
    std::vector<WideString> shown;
    shown.reserve(state.RowItems.size());
    for (const int item : state.RowItems)
      shown.push_back(strings[static_cast<std::size_t>(item)]);
    row = FindPopupItem(shown, prefix);
  }
  list->setCurrentRow(row);
  if (QListWidgetItem* current = list->currentItem())
    list->scrollToItem(current);
  if (list->isVisible())
    SizePopupList();
}

// Only an open list closes, so repeated calls do nothing.
void TCustomEasyEdit::ClosePopupList(bool accepted) {
  if (!PopupListVisible())
    return;
  TEasyPopup* popup = ActivePopup();
  // The popup goes from the event loop: closing may start inside one of its own event handlers.
  if (popup && popup->Control() == FPopupState->ListIfMade())
    popup->ClosePopup(accepted, false);
  else
    PopupListClosed(accepted);
}

// The ListOpen guard makes the close run once, whether it comes from the popup or directly. The
// current row is turned back into its item. With acceptance, template mode inserts the item's
// object, or -1 when there is none, and otherwise the item's text is inserted. TemplateMode is
// reset and OnPopupClosed fires on both accepting and cancelling.
void TCustomEasyEdit::PopupListClosed(bool accepted) {
  TEasyEditorPopupState& state = PopupState();
  if (!state.ListOpen)
    return;
  state.ListOpen = false;
  const TEasyListBox* list = state.ListIfMade();
  const int row = list ? list->currentRow() : -1;
  const int item = row >= 0 && row < static_cast<int>(state.RowItems.size())
                       ? state.RowItems[static_cast<std::size_t>(row)]
                       : -1;
  if (accepted && item >= 0 && item < static_cast<int>(FPopupWindow.Strings().size())) {
    if (state.TemplateMode) {
      const auto object = static_cast<std::size_t>(item);
      InsertCodeTemplate(object < state.ItemObjects.size() ? state.ItemObjects[object] : -1);
    } else {
      InsertPopupItem(FPopupWindow.Strings()[static_cast<std::size_t>(item)]);
    }
  }
  state.TemplateMode = false;
  if (OnPopupClosed)
    OnPopupClosed(*this);
}

// A read-only source takes nothing. The replacement runs between BeginChange and EndChange. With
// the start at column 4 and the caret at column 7 on the same line, the three typed characters are
// deleted, the item is inserted at the start, and the caret lands right after it.
void TCustomEasyEdit::InsertPopupItem(const WideString& text) {
  TCustomEasyEditSource& source = EditSource();
  if (source.GetReadOnly())
    return;
  source.BeginChange(ckInsert);
  const TPoint caret = source.Caret();
  WideString s = text;
  if (OnBeforeInsertPopup)
    OnBeforeInsertPopup(*this, s);
  const TPoint start = FPopupState->CompletionStart;
  source.SetCaretPoint(start);
  if (caret.Y == start.Y && caret.X > start.X)
    source.DeleteChars(caret.X - start.X);
  source.InsertText(s);
  source.SetCaretColumn(start.X + static_cast<int>(s.size()));
  Deselect();
  if (OnAfterInsertPopup)
    OnAfterInsertPopup(*this);
  source.EndChange();
}

// Keys while a list that takes them is open

bool TCustomEasyEdit::PopupKeyDown(TVirtualKey& key, TShiftState shift) {
  // Returns false, leaving the key to the editor, unless a list that takes keys is open and no key
  // is already being routed.
  if (!FPopupState || FPopupState->RoutingKey || !FPopupState->ListOpen || !FPopupState->TakeKeys)
    return false;
  TEasyEditorPopupState& state = *FPopupState;
  // RoutingKey stays set until this call returns, so the KeyDown below cannot come back into here.
  const TFlagScope routing(state.RoutingKey);
  const int serial = state.ListSerial;
  if (OnPopupKeyDown)
    OnPopupKeyDown(*this, key, shift);
  // OnPopupKeyDown swallows a key by setting it to vkNone.
  if (key == vkNone)
    return true;
  if (const Qt::Key listKey = ListKey(key); listKey != Qt::Key_unknown) {
    // The list moves its choice, or its popup chooses or cancels.
    QKeyEvent event(QEvent::KeyPress, listKey, ModifiersOf(shift));
    QApplication::sendEvent(state.ListIfMade(), &event);
    key = vkNone;
    FKeyHandled = true;
    return true;
  }
  // Left and Right close the list without choosing, and the editor then moves the caret.
  if (key == vkLeft || key == vkRight)
    ClosePopupList(false);
  KeyDown(key, shift);
  // If the same opening survives the key, it closes once the caret leaves the start line or moves
  // before the start. Otherwise it refilters on the new prefix.
  if (state.ListOpen && state.ListSerial == serial) {
    const TPoint caret = CaretPos();
    if (caret.Y != state.CompletionStart.Y || caret.X < state.CompletionStart.X)
      ClosePopupList(false);
    else
      FilterPopupList();
  }
  return true;
}

bool TCustomEasyEdit::PopupKeyPress(const WideString& text) {
  // Like PopupKeyDown, this routes nothing unless a list that takes keys is open, and RoutingKey
  // guards against re-entry.
  if (!FPopupState || FPopupState->RoutingKey || !FPopupState->ListOpen || !FPopupState->TakeKeys)
    return false;
  TEasyEditorPopupState& state = *FPopupState;
  const TFlagScope routing(state.RoutingKey);
  for (char16_t ch : text) {
    const bool open = state.ListOpen && state.TakeKeys;
    // A code parameter character first accepts the current item and is then typed after it. Only a
    // list that was open before the character and is still open afterwards refilters.
    if (open && IsCodeParamChar(ch))
      ClosePopupList(true);
    KeyPress(WideString(1, ch));
    if (open && state.ListOpen)
      FilterPopupList();
  }
  return true;
}
