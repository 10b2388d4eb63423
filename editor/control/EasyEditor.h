// The editor control: one view of an edit source, its option objects and properties, and how it follows the
// changes its source announces. The window that shows it is a thin host (EasyEditWidget.h); everything here
// runs without one, so the hidden template editor and print copies are editors too.
#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands/EasyCodeTemplates.h"
#include "editor/paint/EasyControlBackground.h"
#include "editor/control/EasyEditViewState.h"
#include "editor/control/EasyEditWindow.h"
#include "editor/dialogs/EasyEditorDialogs.h"
#include "editor/gutter/EasyEditorGutter.h"
#include "editor/control/EasyEditorMouse.h"
#include "editor/control/EasyEditorOptions.h"
#include "editor/control/EasyEditorOptionsOwner.h"
#include "editor/control/EasyEditorTypes.h"
#include "editor/export/EasyHtmlExport.h"
#include "editor/gutter/EasyLineNumbers.h"
#include "editor/gutter/EasyLineStyles.h"
#include "editor/print/EasyPages.h"
#include "editor/gutter/EasyRulerModel.h"
#include "platform/qt/FontDescription.h"
#include "text/source/EasyEditSource.h"
#include "text/settings/EasyKeyMap.h"
#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyWrapList.h"

class Canvas;
class TCustomEasyEdit;
class TCustomEasyPainter;
class TEasySelStrings;
class TEasyEditorPopupState;
class TEasyHintWindow;
class TEasyListBox;

using TEasyNotifyEvent = std::function<void(TCustomEasyEdit& sender)>;
using TEasySourceChangedEvent = std::function<void(TCustomEasyEdit& sender, TEasyEditSourceStates state)>;
using TEasyScrollEvent = std::function<void(TCustomEasyEdit& sender, bool vertical, int code)>;
using TEasyBeforeScrollEvent = std::function<void(TCustomEasyEdit& sender, bool isVertical, int code, int value)>;
using TEasyScrollHintEvent = std::function<void(TCustomEasyEdit& sender, int line, int page, WideString& s)>;
using TEasyGutterClickEvent = std::function<void(TCustomEasyEdit& sender, int line, int index, TShiftState shift)>;
using TEasyGetDrawStyleEvent = std::function<void(TCustomEasyEdit& sender, int line, int chr, int& style)>;
using TEasySplitDrawEvent = std::function<void(TCustomEasyEdit& sender, int line, int chr, bool& split)>;
using TEasyUrlJumpEvent = std::function<void(TCustomEasyEdit& sender, const WideString& url, bool& handled)>;
using TEasyWordAutoCorrectEvent = std::function<void(TCustomEasyEdit& sender, const WideString& word,
                                                     WideString& correctWord, bool& hasCorrection)>;
using TEasyAutoCompleteEvent = std::function<void(TCustomEasyEdit& sender, std::vector<WideString>& strings,
                                                  char16_t key, bool& allowPopup)>;
using TEasyDisplayHintEvent =
    std::function<void(TCustomEasyEdit& sender, WideString& s, char16_t key, bool& allowPopup)>;
using TEasyGetHintPosEvent = std::function<void(TCustomEasyEdit& sender, TPoint& hintPos)>;
using TEasyCodeParamCharEvent = std::function<void(TCustomEasyEdit& sender, char16_t& key, bool& isStopChar)>;
using TEasyCodeParamShortCutEvent =
    std::function<void(TCustomEasyEdit& sender, TVirtualKey key, TShiftState shift, bool& isShortCut)>;
using TEasyQueryPopupCharEvent = std::function<void(TCustomEasyEdit& sender, char16_t key, bool& isPopupKey)>;
using TEasyPopupKeyDownEvent = std::function<void(TCustomEasyEdit& sender, TVirtualKey& key, TShiftState shift)>;
using TEasyFindStringInPopupEvent = std::function<void(TCustomEasyEdit& sender, const std::vector<WideString>& strings,
                                                       const WideString& s, int& index, bool& handled)>;
using TEasyBeforeInsertPopupEvent = std::function<void(TCustomEasyEdit& sender, WideString& s)>;
using TEasyBeforePasteEvent = std::function<void(TCustomEasyEdit& sender, TEasyStrings& strings)>;
// Owner drawing around each painted element; Handled on a before-call skips the element's own drawing.
using TEasyCustomDrawEvent = std::function<void(TCustomEasyEdit& sender, Canvas& canvas, const TRect& rect, int line,
                                                int chr, const WideString& s, TEasyDrawStates states,
                                                bool& handled)>;
// May replace the character of a formatting mark on Line; 0 shows no mark.
using TEasyGetFormattingMarkEvent =
    std::function<void(TCustomEasyEdit& sender, int line, TEasyFormattingMark mark, char16_t& fmtChar)>;
using TEasyProgressEvent = std::function<void(TCustomEasyEdit& sender, long long pos, long long size)>;

// Scroll-bar codes of the scroll messages.
enum : int {
  EasyScrollLineUp = 0,
  EasyScrollLineDown = 1,
  EasyScrollPageUp = 2,
  EasyScrollPageDown = 3,
  EasyScrollThumbPosition = 4,
  EasyScrollThumbTrack = 5,
  EasyScrollTop = 6,
  EasyScrollBottom = 7,
  EasyScrollEnd = 8,
};

class TCustomEasyEdit : public TEasyEditorOptionsOwner, public TEasyRemovalObserver, public TEasySettingsTarget {
public:
  // OwnSource replaces the editor's internal document (a derived editor's source class); null makes a
  // TEasyEditSource.
  explicit TCustomEasyEdit(std::unique_ptr<TCustomEasyEditSource> ownSource = nullptr);
  TCustomEasyEdit(const TCustomEasyEdit&) = delete;
  TCustomEasyEdit& operator=(const TCustomEasyEdit&) = delete;
  ~TCustomEasyEdit() override;

  // Every live editor, oldest first; the global editor settings walk it.
  static const std::vector<TCustomEasyEdit*>& EditorList();
  // Typing replaces characters: one flag for all editors.
  static bool OverwriteFlag();
  static void StoreOverwriteFlag(bool value);

  // The window

  TEasyEditWindow* Window() const { return FWindow; }
  // The widget attaches itself while it exists; null detaches.
  void SetWindow(TEasyEditWindow* window);
  // The size used without a window (185 x 89 until set).
  void SetBounds(int width, int height);
  bool Enabled() const { return FWindow ? FWindow->IsEnabled() : true; }
  bool Focused() const { return FWindow && FWindow->HasFocus(); }

  // The document

  // The linked source, or the own source when none is linked; every reader of the text goes through it.
  TCustomEasyEditSource& EditSource() const { return FEditSource ? *FEditSource : *FOwnSource; }
  TCustomEasyEditSource* LinkedSource() const { return FEditSource; }
  // Raises EEasyError "The instance of %s expected" for a source of another class; the link then stays.
  void SetEditSource(TCustomEasyEditSource* value);
  bool IsActiveView() const { return EditSource().ActiveView() == this; }
  TEasyStrings& Lines() const { return EditSource().Lines(); }
  void SetLines(const TEasyWideStrings& value) { AssignLines(value); }
  TCustomEasyParser* Parser() const { return EditSource().Parser(); }
  void SetParser(TCustomEasyParser* value) { EditSource().SetParser(value); }
  bool ReadOnly() const { return EditSource().GetReadOnly(); }
  void SetReadOnly(bool value) { EditSource().SetReadOnly(value); }
  TEasySourceOptions SourceOptions() const { return EditSource().Options(); }
  void SetSourceOptions(TEasySourceOptions value) { EditSource().SetOptions(value); }
  TEasyLineBreak LineBreak() const { return Lines().LineBreak(); }
  void SetLineBreak(TEasyLineBreak value) { Lines().SetLineBreak(value); }
  bool Modified() const { return EditSource().Modified(); }
  TPoint CaretPos() const { return EditSource().Caret(); }
  void SetCaretPos(TPoint value) { EditSource().SetCaretPoint(value); }
  // Stored in the current source.
  void SetOnWordSpell(TEasyWordSpellEvent value) { EditSource().OnWordSpell = std::move(value); }

  // Owned option objects; the setters assign into them.

  TEasyControlBackground& Background() { return FBackground; }
  void SetBackground(const TEasyControlBackground& value) { FBackground.Assign(value); }
  TEasyEditorGutter& Gutter() { return FGutter; }
  void SetGutter(const TEasyEditorGutter& value) { FGutter.Assign(value); }
  TEasyEditorMargin& Margin() { return FMargin; }
  void SetMargin(const TEasyEditorMargin& value) { FMargin.Assign(value); }
  TEasyLineNumbers& LineNumbers() { return FLineNumbers; }
  void SetLineNumbers(const TEasyLineNumbers& value) { FLineNumbers.Assign(value); }
  TEasyLineStyles& LineStyles() { return FLineStyles; }
  void SetLineStyles(const TEasyLineStyles& value) { FLineStyles.Assign(value); }
  TEasyCodeTemplates& CodeTemplates() { return FCodeTemplates; }
  void SetCodeTemplates(const TEasyCodeTemplates& value) { FCodeTemplates.Assign(value); }
  TEasyEditorColors& Colors() { return FColors; }
  void SetColors(const TEasyEditorColors& value) { FColors.Assign(value); }
  TEasyPopupWindow& PopupWindow() { return FPopupWindow; }
  void SetPopupWindow(const TEasyPopupWindow& value) { FPopupWindow.Assign(value); }
  TEasyEditorRuler& Ruler() { return FRuler; }
  void SetRuler(const TEasyEditorRuler& value) { FRuler.Assign(value); }
  TEasyLineDivider& LineDivider() { return FLineDivider; }
  const TEasyLineDivider& LineDivider() const { return FLineDivider; }
  void SetLineDivider(const TEasyLineDivider& value) { FLineDivider.Assign(value); }
  TEasyWrapList& WrapList() { return *FWrapList; }
  TEasyKeyList& KeyList() { return FKeyList; }
  TEasySelStrings& SelStrings() { return *FSelStrings; }
  // The paint buffer used when a background is set.
  QImage& OffscreenBitmap() { return FOffscreenBitmap; }
  // The pages of the paged views; the first is DefaultPage, whose setter assigns into it.
  TEasyPages& Pages() { return *FPages; }
  TEasyPage& DefaultPage() { return FPages->DefaultPage(); }
  void SetDefaultPage(const TEasyPage& value) { FPages->DefaultPage().Assign(value); }
  const FontDescription& PageNumFont() const { return FPageNumFont; }
  void SetPageNumFont(const FontDescription& value) { FPageNumFont = value; }

  // Properties

  const FontDescription& Font() const { return FFont; }
  void SetFont(const FontDescription& value);
  int AutoCompletePause() const { return FAutoCompletePause; }
  void SetAutoCompletePause(int value) { FAutoCompletePause = value; }
  int HintPause() const { return FHintPause; }
  void SetHintPause(int value) { FHintPause = value; }
  const WideString& AutoCorrectDelims() const { return FAutoCorrectDelims; }
  void SetAutoCorrectDelims(WideString value) { FAutoCorrectDelims = std::move(value); }
  const WideString& CodeParamChars() const { return FCodeParamChars; }
  void SetCodeParamChars(WideString value) { FCodeParamChars = std::move(value); }
  int BlockIndent() const { return FBlockIndent; }
  void SetBlockIndent(int value) { FBlockIndent = value; }
  TEasyBlockSelMode BlockSelMode() const { return FBlockSelMode; }
  // A selection of a mode the new value forbids becomes one it allows, or goes.
  void SetBlockSelMode(TEasyBlockSelMode value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  TEasyBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TEasyBorderStyle value);
  TEasyCollapseOptions CollapseOptions() const { return FCollapseOptions; }
  void SetCollapseOptions(TEasyCollapseOptions value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool DrawLineBookmarks() const { return FDrawLineBookmarks; }
  void SetDrawLineBookmarks(bool value);
  bool FlatScrollBars() const { return FFlatScrollBars; }
  void SetFlatScrollBars(bool value);
  bool HideCaret() const { return FHideCaret; }
  void SetHideCaret(bool value);
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  TEasyKeyMapping KeyMapping() const { return FKeyMapping; }
  void SetKeyMapping(TEasyKeyMapping value);
  int MaxScrollPos() const { return FMaxScrollPos; }
  void SetMaxScrollPos(int value);
  TEasyEditorOptions Options() const { return FOptions; }
  bool HasOption(TEasyEditorOption option) const { return (FOptions & option) != 0; }
  void SetOptions(TEasyEditorOptions value);
  TEasyPageType PageType() const { return FPageType; }
  void SetPageType(TEasyPageType value);
  TEasyScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TEasyScrollStyle value);
  bool UseGlobalSettings() const { return FUseGlobalSettings; }
  void SetUseGlobalSettings(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value) { FTabStop = value; }

  // The background of the text area: the read-only or disabled colour when their options ask, else Color.
  TColor EffectiveColor() const;

  // View state

  TEasyEditViewState& View() { return FView; }
  const TEasyEditViewState& View() const { return FView; }
  int TopLine() const { return FView.TopLine(); }
  void SetTopLine(int value);
  int LeftCol() const { return FView.LeftCol(); }
  void SetLeftCol(int value);

  // The painter, made by CreatePainter on first use.
  TCustomEasyPainter& Painter();

  // Grid and layout, in client pixels. The metrics are the painter's and are at least 1.
  int LineHeight();
  int CharWidth();
  int TextLeft();
  int TextTop() const { return TopOffset(); }
  // The strips between the rulers and the text: where page layout starts its pages.
  int LeftOffset() const { return FRuler.LeftIndent(); }
  int TopOffset() const { return FRuler.TopIndent(); }
  // Where the text of the current page (the caret's; the first outside paged views) lies along a ruler, in
  // the client's pixels: the rulers follow it after scrolls, layout changes and caret moves.
  TEasyRulerLayout RulerLayout(bool vertical);
  // A margin or indent marker of a ruler was moved: the matching indent of every page the selection touches
  // (or of the caret's page) follows, then all lines are wrapped again.
  virtual void RulerChange(bool vertical, const TEasyRulerModel& ruler, const TEasyRulerItem& item);
  // Set while the wrap engine re-wraps lines; pages found meanwhile may not be laid out yet.
  bool Reformatting() const { return FReformatting; }
  // The width rows wrap at: the margin, the first page's text width, or the text area's width.
  virtual int WrapWidth();
  // The last line that has rows, -1 when none has.
  int WrappedUpTo() const;
  // Whole rows and columns that fit in the text area.
  int VisibleRows();
  int VisibleCols();
  // The width of the line-number column as last computed.
  int LineNumbersWidth() const { return FLineNumbersWidth; }
  // The visible row of a line (word wrap and hidden lines count), and the text line shown at a row.
  int LineToRow(int line);
  int RowToLine(int row);

  // Repaints the rows of lines First..Last (EasyToEndOfText: to the bottom) that are on screen.
  void InvalidateLines(int first, int last);
  void InvalidateAll();

  // TEasyEditorOptionsOwner
  bool HandleAllocated() const override { return FWindow != nullptr; }
  TRect ClientRect() const override;
  const TEasyBrush& CanvasBrush() const override { return FCanvasBrush; }
  void Invalidate() override { InvalidateAll(); }
  void OptionChanged(TEasyOptionChange change) override;
  int EffectiveGutterWidth() const override;
  int GutterHeight() const override;

  // Events

  TEasySourceChangedEvent OnSourceChanged;
  TEasyNotifyEvent OnSelectionChanged;
  TEasyScrollEvent OnScroll;
  TEasyBeforeScrollEvent OnBeforeScroll;
  TEasyScrollHintEvent OnScrollHint;
  TEasyGutterClickEvent OnGutterClick;
  TEasyGutterClickEvent OnGutterDblClick;
  TEasyGetDrawStyleEvent OnGetDrawStyle;
  TEasySplitDrawEvent OnSplitDraw;
  TEasyUrlJumpEvent OnUrlJump;
  TEasyWordAutoCorrectEvent OnWordAutoCorrect;
  TEasyAutoCompleteEvent OnAutoComplete;
  TEasyDisplayHintEvent OnDisplayHint;
  TEasyGetHintPosEvent OnGetHintPos;
  TEasyCodeParamCharEvent OnCodeParamChar;
  TEasyCodeParamShortCutEvent OnCodeParamShortCut;
  TEasyNotifyEvent OnPopupListChanged;
  TEasyNotifyEvent OnPopupDropped;
  TEasyNotifyEvent OnPopupClosed;
  TEasyQueryPopupCharEvent OnQueryPopupChar;
  TEasyPopupKeyDownEvent OnPopupKeyDown;
  TEasyFindStringInPopupEvent OnFindStringInPopup;
  TEasyBeforeInsertPopupEvent OnBeforeInsertPopup;
  TEasyNotifyEvent OnAfterInsertPopup;
  TEasyBeforePasteEvent OnBeforePaste;
  TEasyProgressEvent OnFileLoad;
  TEasyProgressEvent OnFileSave;
  TEasyNotifyEvent OnMouseLeave;
  TEasyCustomDrawEvent OnCustomDraw;
  TEasyGetFormattingMarkEvent OnGetFormattingMark;

  // Set by the global editor settings: applies them to an editor that asks for them.
  static inline std::function<void(TCustomEasyEdit&)> ApplyGlobalSettings;

  // A linked source or the popup's image list is being destroyed.
  void Notification(const void* removed) override;

  // Re-wraps all lines, lays out again and repaints: after a new source, font or page type.
  virtual void ReformatAll();
  // Re-wraps lines First..Last; true when the rows may have changed. An open end (EasyToEndOfText) wraps
  // only down to a look-ahead below the view, the rest on demand. UpdateView brings scroll bars and caret
  // up to date, and repaints everything after a re-wrap of all lines.
  virtual bool ReformatLines(int first, int last, bool updateView);
  // Whether rows are kept even without word wrap, and whether font and scheme changes re-wrap.
  virtual bool AlwaysWraps() const { return false; }
  virtual bool SelectionEnabled() const { return HasOption(eoEnableSelection); }
  // Block selections need unwrapped lines.
  virtual bool BlockSelectionAllowed() const { return !FWordWrap; }
  // Repaints what lies between two text positions in a selection mode.
  virtual void InvalidateTextRange(TPoint start, TPoint end, TEasySelectionMode mode);
  // Drops the selection and repaints where it was.
  virtual void RemoveSelection();
  // Deletes the selected text from the source in one change and drops the selection.
  virtual void DeleteSelection();
  bool Destroying() const { return FDestroying; }
  // Coordinates. A text position's client point is the left edge of its character; EasyBeyondView stays.
  TPoint TextPosToClient(TPoint pos, TEasyWrapPart wrapPart);
  // The text position under a client point; BeyondEol allows columns past the line's end. WrapPart is the
  // part asked for and receives the part found.
  TPoint ClientToTextPos(TPoint point, bool beyondEol, TEasyWrapPart& wrapPart);
  void MoveCaretToPoint(int x, int y);
  // Moves the caret by columns or rows; a row move keeps the pixel column across lines of any length, rows
  // of wrapped lines and collapsed blocks.
  void MoveCaretBy(int dx, int dy);
  // The scroll hint's text for the row under the thumb at Position (the top line with thumb tracking).
  WideString ScrollHintText(int position);
  // The row of the caret (its wrap part chooses under word wrap).
  int CaretRow();
  bool CaretInView();
  // Whether the row of a text position is in view. A jump asks it before the caret moves there, as the move
  // itself scrolls the caret into view.
  bool PosInView(TPoint pos);
  // The rectangle the caret is painted in; empty while no caret is shown (no focus, HideCaret).
  TRect CaretRect();

  // Scrolling. Codes are the scroll-bar codes (EasyScrollLineUp..EasyScrollEnd); set while the editor itself
  // moves the scroll bars, whose messages are then ignored.
  int MaxTopLine();
  void VertScroll(int code, int position);
  void HorzScroll(int code, int position);
  bool UpdatingScrollBars() const { return FUpdatingScrollBars; }
  // What the scroll bars show: Max is the last position the thumb reaches, Page what one page shows.
  struct TEasyScrollInfo {
    int Max = 0;
    int Page = 0;
    int Pos = 0;
  };
  TEasyScrollInfo VertScrollInfo();
  TEasyScrollInfo HorzScrollInfo();
  // The longest line in display columns, measured again only where lines changed.
  int LongestLineLength();

  // Scrolls so that the caret is in view.
  virtual void MakeCaretVisible();
  // Makes the caret visible, then puts its row in the middle of the window unless OnlyIfHidden and it was
  // already in view.
  virtual void CenterCaretLine(bool onlyIfHidden);
  virtual void UpdateCaret();
  // Scroll ranges or positions changed.
  virtual void UpdateScrollBars();
  // The metrics of the font are measured again on next use.
  virtual void RefreshMetrics();
  // Paints the update rectangle of the client area; nothing while the paint lock is taken.
  virtual void Paint(Canvas& canvas, const TRect& updateRect);
  // The character painted for a formatting mark on Line; 0 paints none.
  virtual char16_t GetFormattingMark(int line, TEasyFormattingMark mark);

  // Bracket highlight, incremental search and collapsed blocks

  // The highlighted pair as (character index, line); (-1, -1) while none is.
  TPoint HighlightedOpenBracket() const { return FBracketOpen; }
  TPoint HighlightedCloseBracket() const { return FBracketClose; }
  // True with eoHighlightBrackets when the character at the 1-based Column of Line is one of the pair.
  bool IsHighlightedBracket(int column, int line) const;
  bool IncrementalSearchActive() const { return FIncSearchActive; }
  const WideString& IncrementalSearchText() const { return FIncSearchText; }
  // Set while the search itself moves the caret, which then does not end it.
  bool IncrementalSearchBusy() const { return FIncSearchBusy; }
  // Adds Ch to the search text, or removes its last character; true when the new text was found. A
  // character that is not found is not taken; emptied by Remove, the search text and its mark go.
  bool IncrementalSearchStep(char16_t ch, bool remove);
  // The next occurrence of the search text after (backward: before) the current match, round the text's
  // end; false, with match and caret kept, when there is none.
  bool IncrementalSearchNext();
  // A head line's block is hidden or shown; a caret inside the hidden lines goes to the end of the head
  // line. Only with srAllowHiddenLines.
  void CollapseLine(int line);
  void ExpandLine(int line);
  // Collapses an expanded head, expands a collapsed one; other lines stay as they are.
  void ToggleCollapsed(int line);

  // Selection

  const TEasySelection& Selection() const { return FView.Selection(); }
  bool HasSelection() const { return FView.HasSelection(); }
  // The mode a request may have under BlockSelMode and word wrap.
  virtual TEasySelectionMode CheckSelectionMode(TEasySelectionMode mode) const;
  // The one way the selection changes: the mode is checked, an empty rectangle selects nothing, and outside
  // a change transaction the selection-changed reaction runs.
  void SetSelection(TPoint start, TPoint end, TEasySelectionMode mode);
  void Deselect();
  // Whether a rectangle in a mode covers nothing.
  bool IsSelectionEmpty(TPoint start, TPoint end, TEasySelectionMode mode) const;
  virtual bool IsInsideSelection(TPoint pos) const;
  // True without a selection, and at its start or end (stream) or a corner (block).
  virtual bool IsSelectionEdge(TPoint pos) const;
  // The [first, last) columns the selection covers on Line; last is WrapMaxCol for "to the line end".
  bool SelectionRangeOnLine(int line, int& first, int& last) const;
  // Moves the caret with a navigation code and extends the selection in Mode from the anchor.
  virtual void ExtendSelection(TEasySelectionMode mode, TEasyCommandCode code);
  // The selected text with CR LF between lines; setting it replaces the selection (or inserts at the caret).
  WideString SelText();
  void SetSelText(const WideString& value);
  // The desktop clipboard: plain text for every program, and a column block also under its own type so that
  // pasting it here gives a block again. A paste is one change of the source.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Inserts Lines at the caret as a stream or as a column block; the inserted range becomes the selection.
  void InsertLines(const TEasyStrings& lines, TEasySelectionMode mode);
  int SelLength() { return static_cast<int>(SelText().size()); }
  // Selects Value characters from the selection start (or the caret); a line break counts two.
  void SetSelLength(int value);
  void SelectAll();
  // The caret line with its line break.
  virtual void SelectLine();
  // Sets the block mark, or a selection end at the caret.
  void MarkBlock(bool begin);
  // Hides a selection, or shows the hidden one again while nothing else was selected meanwhile.
  void ToggleBlockVisible(TEasyCommandCode code = 0);

  // Keyboard

  // The three stages of a key: the key pressed, the text it types, the key released. Key is cleared when a
  // binding ran; Text is what the key or an input method typed.
  void KeyDown(TVirtualKey& key, TShiftState shift);
  void KeyPress(const WideString& text);
  void KeyUp(TVirtualKey& key, TShiftState shift);
  // Whether the key runs a binding in the current chord state.
  bool TakesKey(TVirtualKey key, TShiftState shift) const;
  // Whether the key reaches the editor before the window's shortcuts: only while a chord is pending and for
  // Alt keys (Alt chords), and then only when the editor takes it. Every other key goes to the shortcuts
  // first and reaches the editor when none takes it.
  bool TakesKeyBeforeShortcuts(TVirtualKey key, TShiftState shift) const;
  // Ends a pending chord or other pending state (BRIEF's marking, the state after Home or End) when the editor
  // does not take the key, which then belongs to the window: a menu key runs its item. True when it ended one.
  bool EndPendingStateFor(TVirtualKey key, TShiftState shift);
  // Ends a pending chord or other pending state: the user turned to the window's menus or the mouse, and the
  // next key is a key of its own.
  void EndPendingState();
  bool KeyHandled() const { return FKeyHandled; }
  // Runs a command as a key binding would.
  void ExecuteCommand(TEasyKeyHandler handler, TEasyCommandCode code);
  // Typing replaces characters; one flag for all editors.
  static bool GetOverwriteMode() { return OverwriteFlag(); }
  void SetOverwriteMode(bool value);
  // Types text at the caret as one insertion.
  void InsertTypedText(const WideString& text);

  // The command handlers the key bindings name.
  virtual void NavigateCommand(TEasyCommandCode code);
  void StreamSelectCommand(TEasyCommandCode code) { ExtendSelection(smStream, code); }
  void BlockSelectCommand(TEasyCommandCode code) { ExtendSelection(smBlock, code); }
  virtual void EditCommand(TEasyCommandCode code);
  void ExtraCommand(TEasyCommandCode code);
  virtual void KeyCommand(TEasyCommandCode code);
  virtual void UndoRedoCommand(TEasyCommandCode code);
  virtual void BlockCommand(TEasyCommandCode code);
  void ToggleCommand(TEasyCommandCode code);
  // Find (26), replace (27), go to line (28) and their dialog-only codes: makes the dialog, runs it, acts on
  // what it stored in the global search settings (EasyEditorFind.cpp).
  virtual void ExecuteDialogCommand(TEasyCommandCode code);
  // Repeats the last find or replace from the caret; code 27 always replaces.
  virtual void SearchAgain(TEasyCommandCode code);
  void SetBookmarkCommand(TEasyCommandCode code);
  void GotoBookmarkCommand(TEasyCommandCode code);
  // Offers the code templates that match the word before the caret; one match is inserted at once.
  virtual void ShowCodeTemplates(TEasyCommandCode code);
  // Moves the caret onto the partner of the bracket at the caret; nothing elsewhere.
  virtual void JumpToMatchingBracket(TEasyCommandCode code);
  // Typed characters go to the search from now on, even in a read-only source (EasyEditorIncSearch.cpp).
  virtual void StartIncrementalSearch(TEasyCommandCode code);
  // Moves the view a page and keeps the caret at its place in the window.
  void ScrollPage(bool up);
  // The column Enter indents to (ForTab false) or Tab moves to (true).
  int SmartTabColumn(bool forTab);
  // Replaces the word before the caret when OnWordAutoCorrect offers a correction.
  void AutoCorrectWord();
  // Find and replace with the global search settings (EasyEditorFind.cpp). CreateDialog makes the form for
  // a dialog code and tells whether it runs modally; true when a form was made.
  virtual bool CreateDialog(TEasyCommandCode& code, QDialog*& form, bool& modal);
  void Find();
  void Replace();
  void GotoLine();
  // One search from the caret; true when found, with the match's length in characters.
  bool FindText(int& length);
  // Highlights a match (1-based column in the frame of the lines searched), selects it with
  // eoSelectFoundText and puts the caret at its end (forward) or start (backward).
  void ShowFoundText(TEasySearchScope scope, TEasySearchDirection direction, int length, TPoint position);
  // One replace command: one replacement with its prompt, or all of them; Count receives how many.
  bool ReplaceText(int& count);
  TEasyBeforeCreateDialogEvent OnBeforeCreateDialog;
  TEasyAfterCreateDialogEvent OnAfterCreateDialog;

  // The edit-control interface (EasyEditorEditControl.cpp), as accessibility tools read and set the text.
  // A character index counts every character of the lines before and LineBreakLength for each of their
  // breaks (two, CR LF, as edit controls count), then the position's character in its line (through the
  // tab stops where tabs are kept), at most the line's length.
  int PosToCharIndex(TPoint pos, int lineBreakLength = 2) const;
  TPoint CharIndexToPos(int index, int lineBreakLength = 2) const;
  // The index of the first character of Line (-1: the caret line), and the line of an index.
  int LineIndex(int line, int lineBreakLength = 2) const;
  int LineFromChar(int index, int lineBreakLength = 2) const { return CharIndexToPos(index, lineBreakLength).Y; }
  // The selection's start and end indexes; both 0 without a selection.
  void GetSel(int& start, int& end, int lineBreakLength = 2) const;
  // Start 0 with end -1 selects everything; else the stream between the two indexes (in either order) is
  // selected and the caret goes to End. Answers the selected length.
  int SetSel(int start, int end, int lineBreakLength = 2);
  // The text between two indexes with LineBreak between lines, read from the text without touching the
  // selection; 0 to -1 is everything.
  WideString GetTextRange(int start, int end, std::u16string_view lineBreak = u"\r\n") const;
  // A line as stored, tabs included.
  WideString GetLine(int line) const;
  // A turn of the mouse wheel: Delta in eighths of a degree (120 a notch), gathered until a notch is full;
  // each notch scrolls WheelLines rows (in page layout, rows of the line height).
  void MouseWheel(int delta, int wheelLines);

  // Export of the coloured text through an exporter (EasyEditorExport.cpp). The source keeps its file name and
  // modified state throughout.

  // Exports the whole text, or a stream selection only (a block selection exports nothing). The exporter's
  // FileName is ExportFileName, or the source's file name when that is empty.
  void Export(std::ostream& stream, bool selectionOnly, const TEasyExporterClass& exporterClass,
              const std::string& exportFileName = {});
  // Exports the whole text into the file, replacing an existing one atomically.
  void ExportToFile(const std::string& fileName, const TEasyExporterClass& exporterClass);
  // Puts the HTML export of the whole text or of the selection on the clipboard, with the plain text beside it.
  void ExportToClipboard(bool selectionOnly);
  // The exporter of the export running now; null between exports.
  TCustomEasyExporter* CurrentExporter() const { return FExporter; }

  // Block commands (EasyEditorBlocks.cpp). Each that changes text is one change of the source.

  // The word at the caret, the caret's row (its line without word wrap), the caret line copied when nothing
  // is selected.
  void SelectWord();
  void SelectRow();
  void CopyLine();
  // Indents the selected lines by the block indent (or the Tab command's own indent); Unindent removes up to
  // as many leading blanks.
  void IndentSelection(bool unindent);
  // Indents or unindents by a tab, or by blanks up to the smart-tab column.
  void TabSelection(bool untab);
  // Code is ecUpperCaseBlock, ecLowerCaseBlock, ecToggleCaseBlock or ecCapitalizeBlock; one character at a
  // time, so every line keeps its length.
  void ChangeSelectionCase(TEasyCommandCode code);
  // The same on the word at the caret; the caret stays.
  void ChangeWordCase(TEasyCommandCode blockCode);
  // Inserts a copy of the selection at the caret; the copy becomes the selection.
  void CopyBlockToCaret();
  // Puts the selected text at the caret, moving or copying it; false, with nothing changed, when the caret
  // lies inside the selection.
  virtual bool DropSelectionAtCaret(bool move);
  // Replaces the selected lines by Transform's results and selects them; WholeLines takes the first line
  // whole and keeps the selection's start on the same character. False when no line changed.
  bool TransformSelectedLines(const std::function<WideString(const WideString&)>& transform, bool wholeLines,
                              bool restoreCaret);

  // Mouse (EasyEditorMouse.cpp). Points are client pixels; Shift carries ssDouble on the press that makes a
  // double click.
  void MouseDown(TEasyMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TEasyMouseButton button, TShiftState shift, int x, int y);
  // After the press of a double click: the gutter's double click.
  void DblClick(int x, int y);
  // Follows the mouse once while a mouse operation runs: what the auto-scroll timer does every 30 ms.
  void MouseSelectionStep();
  TEasyMouseOperation MouseOperation() const { return FMouse.Operation; }
  TEasyMouseCursor MouseCursor() const { return FMouse.Cursor; }
  // A press with Shift inside the selection waits for the mouse to move far enough to drag the text out.
  bool LibraryDragPending() const { return FMouse.LibraryDrag; }
  bool AutoScrolling() const { return FMouse.AutoScroll.isActive(); }
  // Index is the gutter image under the mouse (12 and 13: the collapse buttons), -1 for none.
  virtual void GutterClick(int line, int index, TShiftState shift);
  virtual void GutterDblClick(int line, int index);

  // Links (EasyEditorLinks.cpp): runs of the URL style in a text that highlights them.
  virtual bool IsLinkAtPoint(int x, int y);
  // The whole link around the point; empty when there is none.
  WideString LinkAtPoint(int x, int y);
  virtual void FollowLinkAtPoint(int x, int y);
  // OnUrlJump first; unhandled, the desktop opens the address if it is a web, FTP, mail or file address.
  // False when nothing was opened.
  virtual bool FollowLink(const WideString& url);

protected:
  // One run of characters of equal style, with the attributes the painter gives that style.
  virtual void ExportStyledText(TCustomEasyExporter& exporter, std::u16string_view text, int style);
  // Before each exported line: a line break before every line but the first. EndsAtStart is not used here.
  virtual void ExportLineEnd(TCustomEasyExporter& exporter, int line, bool endsAtStart, bool first);
  // A parameter mark (a character of code 1) inside the exported range; nothing here.
  virtual void ExportParamMark(TCustomEasyExporter& /*exporter*/, int /*style*/) {}
  virtual std::unique_ptr<TCustomEasyExporter> CreateExporter(const TEasyExporterClass& exporterClass,
                                                              std::ostream& stream, const TEasyTextFont& font);
  // Fills the line store from another list.
  virtual void AssignLines(const TEasyWideStrings& source);
  // The painter class of the editor; a derived editor may supply another.
  virtual std::unique_ptr<TCustomEasyPainter> CreatePainter();
  virtual void SetDefaultFont();
  virtual void FontChanged();
  // Whether a source may be linked: an instance of the own source's class, named by OwnSourceClassName.
  virtual bool IsOwnSourceClass(const TCustomEasyEditSource& /*source*/) const { return true; }
  virtual std::string OwnSourceClassName() const { return "TCustomEasyEditSource"; }
  // The page that holds Line is laid out again, and the pages after it on use; the view repaints.
  virtual void PagesChanged(int line);
  // Stores a row of Line: EndPos is the 1-based position at which the next row starts, or WrapMaxCol for
  // the line's last row. Text and RowIndex are for editors that keep rows of their own.
  virtual void AddWrapRow(const WideString& text, int line, int endPos, int rowIndex, int startCol);
  // Called before the rows of a line are made.
  virtual void BeforeWrapLine(int /*line*/) {}
  virtual void RemovePagesBeyondText();
  // Sizes or offsets changed: in a paged view every page is laid out again on use, else the pages go.
  virtual void UpdateLayout();
  void SetReformatting(bool value) { FReformatting = value; }
  // Leaves incremental search (Esc, caret moves not its own, source changes) and removes its mark.
  virtual void EndIncrementalSearch();
  // Highlights the bracket pair around the caret (EasyEditorBrackets.cpp).
  virtual void RematchBrackets();
  // Search again while an incremental search runs: true when it searched the next occurrence.
  virtual bool RepeatIncrementalSearch();
  // The source's notification method.
  virtual void SourceNotification(TCustomEasyEditSource& sender, TEasySourceNotifyRec* record);
  virtual void DoSourceChanged(TEasyEditSourceStates states);
  virtual void DoSelectionChanged();
  // Runs after a selection change outside a change transaction: the hidden block is forgotten, brackets
  // are matched again, OnSelectionChanged.
  virtual void SelectionChanged();

private:
  void LinkSource(TCustomEasyEditSource& source);
  void UnlinkSource(TCustomEasyEditSource& source);
  void CaretMoveQuery(TCustomEasyEditSource& sender, TPoint& delta);
  void ReactToStates(TCustomEasyEditSource& sender);
  void ColorsChanged();
  void ApplyParserColors(TCustomEasyEditSource& source);
  void ComputeLineNumbersWidth();
  void ApplyTopLeft(int top, int left);
  void ScrollTo(int top, int left);
  int ClampTop(int top);
  int ClampLeft(int left);
  bool InPageLayout() const { return FPageType == ptPageLayout; }
  int RowOfPos(TPoint pos, TEasyWrapPart wrapPart);
  bool InView(TPoint pos, TEasyWrapPart wrapPart);
  // Paints onto Window; the painter composes the rows on Target (the window, or the bitmap under which a
  // background picture lies) and copies them out.
  void PaintText(Canvas& target, Canvas& window, const TRect& updateRect);
  // The wrap width in a page's text area, or from the margin.
  int WrapWidthOfPage(int index);
  // Makes the rows of one line; answers how many.
  int WrapOneLine(int line, const WideString& text, int rowIndex, const TEasyCharSet& breakChars);
  // Re-wraps all lines keeping the text line at the top of the view: the width rows wrap at changed.
  void RewrapKeepingTop();
  // Navigation steps.
  void WordLeft();
  void WordRight();
  void WordEnd();
  void LineEnd(bool full);
  void LineStart();
  // Deletes from the caret to where a navigation code moves it, after block command Before (0: none).
  void RangeDelete(TEasyCommandCode before, int navCode, bool restoreCaret);
  // Deletes a selection that holds text when eoOverwriteBlocks asks typing to replace it.
  void DeleteSelectionForTyping();
  void InsertTab();
  // Enter and Esc without WantReturns, Tab without WantTabs: the window's unless Ctrl is held.
  bool BelongsToTheWindow(TVirtualKey key) const;

  TEasyEditWindow* FWindow = nullptr;
  int FWidth = 185;
  int FHeight = 89;
  std::unique_ptr<TCustomEasyEditSource> FOwnSource;
  TCustomEasyEditSource* FEditSource = nullptr;
  std::unique_ptr<TEasyWrapList> FWrapList;
  TEasyControlBackground FBackground{this};
  QImage FOffscreenBitmap;
  TEasyEditorGutter FGutter{this};
  TEasyEditorMargin FMargin{this};
  TEasyLineNumbers FLineNumbers{this};
  TEasyLineStyles FLineStyles{this};
  TEasyCodeTemplates FCodeTemplates;
  std::unique_ptr<TEasySelStrings> FSelStrings;
  TEasyEditorColors FColors{this};
  FontDescription FPageNumFont;
  TEasyEditorRuler FRuler{this};
  TEasyLineDivider FLineDivider{this};
  std::unique_ptr<TEasyPages> FPages;
  TEasyKeyList FKeyList;
  TEasyPopupWindow FPopupWindow;
  TEasyEditViewState FView;
  TEasyBrush FCanvasBrush;

  FontDescription FFont;
  std::unique_ptr<TCustomEasyPainter> FPainter;
  int FLineNumbersWidth = 0;

  int FAutoCompletePause = 500;
  int FHintPause = 500;
  WideString FAutoCorrectDelims = u" .,;:";
  WideString FCodeParamChars = u".";
  int FBlockIndent = 2;
  TEasyBlockSelMode FBlockSelMode = bsBoth;
  TColor FBorderColor = clBtnShadow;
  TEasyBorderStyle FBorderStyle = bsSingle;
  TEasyCollapseOptions FCollapseOptions = EasyDefaultCollapseOptions;
  TColor FColor = clWindow;
  bool FDrawLineBookmarks = false;
  bool FFlatScrollBars = false;
  bool FHideCaret = false;
  bool FHideScrollBars = false;
  bool FHideSelection = false;
  TEasyKeyMapping FKeyMapping = kmDefault;
  int FMaxScrollPos = 255;
  TEasyEditorOptions FOptions = EasyDefaultEditorOptions;
  TEasyPageType FPageType = ptNormal;
  TEasyScrollStyle FScrollBars = ssNone;
  bool FUseGlobalSettings = false;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = false;
  bool FTabStop = true;
  bool FDestroying = false;
  bool FReformatting = false;
  bool FUpdatingScrollBars = false;
  int FLongestLine = -1;
  int FLongestLineLength = 0;

  // Keyboard selection without eoPersistentBlocks extends from here.
  TPoint FSelAnchor;
  // A hidden block, shown again by ToggleBlockVisible until the selection changes.
  TEasySelection FHiddenBlock;
  bool FBlockHidden = false;
  // Set when a key-down ran a binding: the text of that key is not typed.
  bool FKeyHandled = false;
  // The pending chord state was entered by a pure prefix (Ctrl+K): its second key never types.
  bool FChordPrefix = false;
  // A run of page moves keeps the caret's place in the window.
  bool FPaging = false;
  TPoint FPagePoint;
  // The highlighted bracket pair, (character index, line).
  TPoint FBracketOpen{-1, -1};
  TPoint FBracketClose{-1, -1};
  // Incremental search: its text and own settings, made on first use.
  bool FIncSearchActive = false;
  bool FIncSearchBusy = false;
  WideString FIncSearchText;
  std::unique_ptr<TEasySearchSettings> FIncSearchSettings;
  // Repaints the highlighted pair's cells and forgets it.
  void BracketHighlightOff();
  // Shows the search text found at (1-based column, line): the mark, the selection, the caret at its start.
  void ShowIncrementalMatch(TPoint found, int length);
  // Export: the exporter while one runs, and the attributes reused for every run.
  TCustomEasyExporter* FExporter = nullptr;
  std::unique_ptr<TCustomEasyEditorAttributes> FExportAttributes;
  // Indent of the Tab and Shift+Tab block commands while they run; empty otherwise.
  WideString FBlockIndentOverride;
  TEasyMouseTracking FMouse;
  void InitMouse();
  void SetMouseCursor(TEasyMouseCursor cursor);
  bool PointInGutter(int x);
  // Whether a press at the client point would pick up the selection to drag it.
  bool DragCanStartAt(int x, int y);
  // The text position for a client point; above, below or left of the text it is one row or column beyond
  // the view, so that the view scrolls there.
  TPoint MouseTextPos(TPoint point, TEasyWrapPart& wrapPart);
  void MoveCaretKeepingSelection(TPoint pos, TEasyWrapPart wrapPart);
  void EndMouseOperation();
  // A double click on the mark of a collapsed block opens it.
  bool ExpandCollapsedAtPoint(int x, int y);
  int GutterImageAt(int line, int x);
  // Deletes the collapsed lines whose mark a stream selection reaches into.
  void DeleteHiddenLinesInSelection(const TEasySelection& sel);
  // A kept tab that column falls inside becomes the blanks it shows, so that a column block can be cut or
  // put in there without the rest of the tab moving what follows.
  void BreakTabAtColumn(int line, int column);
  // Find and replace: one replacement with its prompt, the replace-all loop, and the groups an All answer
  // keeps open until its command ends.
  bool ReplaceOnce(int& count);
  void ReplaceAllLoop(int& count);
  int FReplaceAllGroups = 0;
  // Columns 1-based, ToColumn exclusive (EasyExportToEnd: the line's end).
  // scratch holds the line where the store does not keep it in UTF-16; one serves every line.
  void ExportLine(TCustomEasyExporter& exporter, int line, int fromColumn, int toColumn, bool last, bool& first,
                  WideString& scratch);

public:
  // Completion list, hints and code templates (EasyEditorCompletion.cpp, EasyEditorTemplates.cpp,
  // EasyEditorHints.cpp). The editor keeps the keyboard while its completion list is open and hands the list
  // the keys that move in it, choose and cancel; a template list takes the keyboard itself. Both close when the
  // editor loses the focus or its window moves.

  // Opens the completion list with Items (copied into PopupWindow's items unless they are those) at the
  // completion start, which becomes the caret with SetStart. TakeKeys: the list answers the keys typed into
  // the editor; a choice replaces what was typed since the completion start.
  void ShowPopupList(const std::vector<WideString>& items, bool takeKeys, bool setStart);
  // Closes an open completion list; Accepted inserts its current item.
  void ClosePopupList(bool accepted);
  bool PopupListVisible() const;
  // The list's widget once it was first shown.
  TEasyListBox* PopupList() const;
  // Where completion started; the shell sets it before it runs the code-template command.
  TPoint CompletionStart() const;
  void SetCompletionStart(TPoint value);
  // Inserts template Index of CodeTemplates in place of the selection as one undo step: its lines start at
  // the caret's column, the rest of the line goes below them, and the caret takes the place of the first "|".
  void InsertCodeTemplate(int index);
  // A key that asks for a code-parameter hint; none by default.
  TKeyStroke CodeParamShortCut() const { return FCodeParamShortCut; }
  void SetCodeParamShortCut(TKeyStroke value) { FCodeParamShortCut = value; }
  // Whether a typed character accepts the completion list's choice before it is typed (CodeParamChars).
  virtual bool IsCodeParamChar(char16_t& key);
  virtual bool IsCodeParamShortCut(TVirtualKey key, TShiftState shift);

  // Shows the hint window with formatted Text below a client point; an empty text hides it.
  void ShowHint(const WideString& text, TPoint clientPoint);
  void HideHint();
  bool HintVisible() const;
  TEasyHintWindow* HintWindow() const;
  // Stops the auto-completion and hint timers and hides the hint: typing and a mouse click do this.
  void StopCompletionAndHint();
  // The mouse rests at a client point while no mouse operation runs: over the mark of a collapsed block the
  // hidden lines are shown in the hint after HintPause; anywhere else a pending or shown block hint goes.
  void TrackCollapsedHint(TPoint clientPoint);
  // For tests: whether the auto-completion and the collapsed-hint timers are running.
  bool AutoCompletePending() const;
  bool CollapsedHintPending() const;

private:
  TEasyEditorPopupState& PopupState();
  // The popup decision for a typed character, before it is typed: whether it may start auto-completion.
  // Stops the timers and hides the hint.
  bool QueryCompletionChar(char16_t ch);
  // After a typed character that may start auto-completion: completion starts at the caret after a pause.
  void StartAutoComplete(char16_t ch);
  void AutoCompleteTimerFired();
  void CollapsedHintTimerFired();
  // A key while a list that takes keys is open; true when it was dealt with here.
  bool PopupKeyDown(TVirtualKey& key, TShiftState shift);
  bool PopupKeyPress(const WideString& text);
  // Items with the template index each stands for (Objects may be empty).
  void ShowPopupItems(const std::vector<WideString>& items, std::vector<int> objects, bool takeKeys, bool setStart);
  TEasyListBox& CompletionList();
  void SizePopupList();
  // Picks the item the typed prefix names; an item lookup handler may change the items.
  void FilterPopupList();
  WideString TypedPrefix() const;
  void PopupListClosed(bool accepted);
  void InsertPopupItem(const WideString& text);
  // Selects the word at the caret for the template command, where it takes one.
  void SelectTemplateWord();
  // Whether the client point lies on the mark of a collapsed block; Pos is that mark's position.
  bool CollapsedMarkAt(TPoint clientPoint, TPoint& pos);

  TKeyStroke FCodeParamShortCut;
  std::unique_ptr<TEasyEditorPopupState> FPopupState;
};

// The editor the program places on its sheets.
class TEasyEdit : public TCustomEasyEdit {
public:
  using TCustomEasyEdit::TCustomEasyEdit;
};
