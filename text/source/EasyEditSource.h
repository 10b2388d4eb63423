// The document behind one or more editor views: the line store with its caret, options, undo and redo,
// change transactions that gather what changed, and the notifications that tell the attached views.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"
#include "text/base/EasyCharSets.h"
#include "text/base/EasyNotifierList.h"
#include "text/source/EasyBookMarkList.h"
#include "text/source/EasyBracketsList.h"
#include "text/syntax/EasyCustomParser.h"
#include "text/settings/EasySettings.h"
#include "text/lines/EasyStrings.h"
#include "text/lines/EasyTabStops.h"
#include "text/base/EasyTypes.h"
#include "text/source/EasyUndoList.h"

enum TEasySourceOption : std::uint32_t {
  srAutoIndent = 1u << 0,
  srBackUnindents = 1u << 1,
  srUseTab = 1u << 2,
  srCursorThroughTabs = 1u << 3,
  srAlwaysOnTabs = 1u << 4,
  srOptimalFill = 1u << 5,
  srSmartTab = 1u << 6,
  srAllowUndo = 1u << 7,
  srGroupUndo = 1u << 8,
  srBeyondEof = 1u << 9,
  srBeyondEol = 1u << 10,
  srMoveUpAtLineBegin = 1u << 11,
  srLeaveTrailSpaces = 1u << 12,
  srLiveSpell = 1u << 13,
  srMoveDownAtLineEnd = 1u << 14,
  srAllowHiddenLines = 1u << 15,
  srHighlightUrls = 1u << 16,
  srUndoOnlyChanges = 1u << 17,
  srAutoCorrect = 1u << 18,
  srUndoAfterSave = 1u << 19,
  srLeaveTabs = 1u << 20,
  srPrevIndent = 1u << 21,
};
using TEasySourceOptions = std::uint32_t;
inline constexpr TEasySourceOptions EasyDefaultSourceOptions =
    srAutoIndent | srBackUnindents | srAllowUndo | srGroupUndo | srBeyondEol | srHighlightUrls; // $010583

enum TEasyEditSourceState : std::uint16_t {
  csParagraphChanged = 1u << 0,
  csPositionChanged = 1u << 1,
  csParserChanged = 1u << 2,
  csEdit = 1u << 3,
  csCountChanged = 1u << 4,
  csUndo = 1u << 5,
  csBookMarkChanged = 1u << 6,
  csLineStyleChanged = 1u << 7,
  csReadOnlyChanged = 1u << 8,
  csBlockChanged = 1u << 9,
  csVisibleChanged = 1u << 10,
  csIncrementalSearchChanged = 1u << 11,
  csInsModeChanged = 1u << 12,
  csModifiedChanged = 1u << 13,
};
using TEasyEditSourceStates = std::uint16_t;

// Codes of TEasySourceNotifyRec.
enum : std::uint32_t {
  snCaretMoveQuery = 0, // Position: the move's deltas, which a view may change
  snMarksShift = 10,    // Data: TRect* (caret X, caret Y, column delta, line delta); Position (-1, -1)
  snLinesChanged = 15,  // Position: X first line, Y last line (EasyToEndOfText: to the end)
};

struct TEasySourceNotifyRec {
  std::uint32_t Code = 0;
  void* Data = nullptr;
  TPoint Position;
};

class TCustomEasyEditSource;
// A view's notification method; a null record means: read States.
using TEasySourceNotifiers = TEasyNotifierList<TCustomEasyEditSource&, TEasySourceNotifyRec*>;

// Asked for each word of strings and comments; sets correct to false for a misspelt word.
using TEasyWordSpellEvent = std::function<void(TCustomEasyEditSource& sender, const WideString& word, bool& correct)>;

// The four bracket pairs a source tracks, in the order of its bracket lists.
enum TEasyBracketKind { bkBraces = 0, bkParentheses = 1, bkSquare = 2, bkAngle = 3 };

// Each editor view owns one; all sources live on the user-interface thread. A source is a client of its
// parser and hears when the parser goes.
class TCustomEasyEditSource : public TEasyRemovalObserver, public TEasySettingsTarget {
public:
  TCustomEasyEditSource();
  TCustomEasyEditSource(const TCustomEasyEditSource&) = delete;
  TCustomEasyEditSource& operator=(const TCustomEasyEditSource&) = delete;
  virtual ~TCustomEasyEditSource();

  // Views

  template <class T>
  void RegisterClient(T* view, void (T::*method)(TCustomEasyEditSource&, TEasySourceNotifyRec*)) {
    FClients.AddNotifier(view, method);
  }
  void RegisterClient(const void* view, TEasySourceNotifiers::TMethod method) {
    FClients.AddNotifier(view, std::move(method));
  }
  void UnregisterClient(const void* view) { FClients.RemoveNotifier(view); }
  // The view that last took the focus; kept for the views, never read here.
  void* ActiveView() const { return FActiveView; }
  void SetActiveView(void* view) { FActiveView = view; }

  // Change transactions

  // Transactions nest; the outermost EndChange works out States and calls every view once.
  virtual void BeginChange(TEasyChangeKind kind);
  virtual void EndChange();
  TEasyEditSourceStates States() const { return FStates; }
  void AddStates(TEasyEditSourceStates states) { FStates |= states; }
  bool InChange() const { return FChangeDepth > 0; }
  // The range gathered by the current transaction; -1 when untouched.
  int ChangedFirstLine() const { return FChangedFirstLine; }
  int ChangedLastLine() const { return FChangedLastLine; }
  int ChangedFirstColumn() const { return FChangedFirstColumn; }
  int ChangedLastColumn() const { return FChangedLastColumn; }
  // Widens the range; edit adds csEdit.
  void MarkChangedRange(int firstColumn, int lastColumn, bool edit, int lastLine, int firstLine);
  // Update brackets: the lines changed inside them are re-highlighted and announced once at the end.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Text and caret

  TEasyStrings& Lines() { return *FLines; }
  const TEasyStrings& Lines() const { return *FLines; }
  // Replaces the text by a copy of source's lines; this is an outside change.
  void SetLines(const TEasyWideStrings& source) { FLines->Assign(source); }
  TPoint Caret() const { return FCaret; }
  TPoint CaretAtChangeStart() const { return FCaretAtChangeStart; }
  // The caret's 0-based character index in its line (columns go through the tab stops while tabs stay
  // characters).
  int GetCaretTextPos() const;
  // The display width of a line.
  int LineDisplayLength(int line) const;

  // Editing primitives: the only ways the source changes its own text. Each is one transaction of its kind,
  // recording what undo needs; none raises and each does nothing on a read-only source or line.
  void InsertText(const WideString& s) { InsertTextEx(s, {}); }
  // Inserts s at the caret; extra (the colouring of re-inserted text) goes to CanEdit and the hook.
  virtual void InsertTextEx(const WideString& s, std::span<const std::uint16_t> extra);
  virtual void InsertLine(int index, const WideString& s);
  // Deletes count columns at the caret; EasyToEndOfText deletes to the end of the line.
  virtual void DeleteChars(int count);
  // Joins the caret line with the next when the caret is at or beyond its end.
  virtual void JoinLines();
  // Breaks the caret line at the caret; the caret stays.
  virtual void SplitLine();
  // Empties the text, its marks and its undo history.
  virtual void Clear();
  // Moves within the caret options: lines and columns limited, tabs and collapsed marks snapped to; leaving a
  // line trims its trailing blanks.
  void MoveCaret(int dx, int dy);
  void SetCaretPos(int x, int y);
  void SetCaretPoint(TPoint p) { SetCaretPos(p.X, p.Y); }
  void SetCaretLine(int y) { SetCaretPos(FCaret.X, y); }
  void SetCaretColumn(int x) { SetCaretPos(x, FCaret.Y); }

  // Helpers of the editor's commands.

  // One column left or right, over kept tabs and collapsed-block marks, and across line ends with
  // srMoveUpAtLineBegin / srMoveDownAtLineEnd; fromTab always steps over a tab.
  void CaretLeft();
  void CaretRight(bool fromTab = false);
  // Deletes before the caret; where the caret ends the line's leading blanks, with srBackUnindents, back
  // to the previous indentation level.
  void Backspace();
  // The column Backspace unindents to from the caret: the indentation of the nearest line above that is
  // indented less than the caret column, or 0.
  int GetUnindentColumn() const;
  // The display column where a line's leading spaces and tabs end.
  int IndentColumn(int line) const;
  // After a new line, with srAutoIndent: inserts the indentation of column (when insert) and puts the
  // caret there. With srUseTab the indentation is that of the line above it continues, tabs kept.
  void InsertIndent(bool insert, int column);
  // Removes the blanks at the end of the caret line, unless srLeaveTrailSpaces; withUndo records it.
  void TrimTrailingBlanks(bool withUndo);
  // The columns the mark drawn after a collapsed block head takes; 0 for other lines.
  int CollapsedMarkLength(int line) const;

  // Words: runs of characters outside the delimiter set; character #1 ends a word too. Positions are
  // (column, line) like the caret's.

  // True when the 0-based index lies outside text or on a delimiter.
  bool IsDelimiter(std::u16string_view text, int index) const;
  // The word at or before pos; mode 1 adds one following space, mode 2 the following delimiters. End is
  // just after the word. False, with both at pos, when there is no word there.
  bool GetWordBounds(TPoint pos, TPoint& start, TPoint& end, int mode = 0) const;
  // The word's text; with insideOnly empty unless pos stands on a character of a word.
  WideString GetWordAt(TPoint pos, bool insideOnly = false) const;
  WideString GetWordAtCaret() const { return GetWordAt(FCaret, false); }

  // Undo and redo

  TEasyUndoList& GetUndoList() { return FListsSwapped ? FRedoList : FUndoList; }
  TEasyUndoList& GetRedoList() { return FListsSwapped ? FUndoList : FRedoList; }
  // The lists as they are, whatever undo or redo is running.
  const TEasyUndoList& UndoList() const { return FUndoList; }
  const TEasyUndoList& RedoList() const { return FRedoList; }
  void AddUndo(TEasyUndoKind kind, std::int32_t number, void* data = nullptr);
  // Wraps number into a record with the caret when records carry positions.
  void AddUndoWithCaret(TEasyUndoKind kind, std::int32_t number);
  void BeginUndoBlock();
  // A block that recorded nothing adds no group mark, so it is no undo step.
  void EndUndoBlock();
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // True while an undo or a redo reverses records.
  bool Undoing() const { return FUndoDepth > 0; }
  void ClearUndo();
  void ClearRedo();

  // Flags and options

  TEasySourceOptions Options() const { return FOptions; }
  virtual void SetOptions(TEasySourceOptions value);
  bool HasOption(TEasySourceOption option) const { return (FOptions & option) != 0; }
  // Tabs stay characters in the text.
  virtual bool KeepsTabs() const { return HasOption(srUseTab) || HasOption(srLeaveTabs); }
  bool Modified() const { return FModified; }
  // Names the current text: every edit makes a new state, and undo and redo return to the states they name.
  std::uint32_t TextState() const { return FState; }
  // False takes the text as saved; true keeps the source modified until the next save.
  void SetModified(bool value);
  virtual bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool Paged() const { return FPaged; }
  void SetPaged(bool value);
  bool UseGlobalSettings() const { return FUseGlobalSettings; }
  void SetUseGlobalSettings(bool value);
  bool CollapseButtons() const { return FCollapseButtons; }
  virtual void SetCollapseButtons(bool value) { FCollapseButtons = value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(std::string name) { FFileName = std::move(name); }
  // Loading replaces the text as an outside change: caret on the first line, no history, unmodified. File
  // errors pass to the caller with the text unchanged.
  virtual void LoadFromStream(std::istream& stream) { FLines->LoadFromStream(stream); }
  void LoadFromFile(const std::string& fileName);
  // Drops undo unless srUndoAfterSave, then writes.
  virtual void SaveToStream(std::ostream& stream);
  // The safe save of the line store; afterwards the text counts as saved.
  void SaveToFile(const std::string& fileName);
  // Takes the text as saved elsewhere (an upload of a copy).
  void MarkSaved();
  // What a save does around the writing: undo is dropped unless srUndoAfterSave.
  void PrepareSave();

  TTabStopList& TabStops() { return FTabStops; }
  const TTabStopList& TabStops() const { return FTabStops; }
  // A line's display column of a character index and back; they differ only where tabs stay in the text.
  int CharIndexToColumn(std::u16string_view text, int index) const {
    return KeepsTabs() ? FTabStops.CharPosToColumn(text, index) : index;
  }
  int ColumnToCharIndex(std::u16string_view text, int column) const {
    if (!KeepsTabs())
      return column;
    int offset = 0;
    int width = 0;
    return FTabStops.ColumnToCharPos(text, column, offset, width);
  }
  void SetTabStops(const std::string& text);
  std::string GetTabStops() const { return FTabStops.GetText(); }

  // Parser and highlighting

  TCustomEasyParser* Parser() const { return FParser; }
  void SetParser(TCustomEasyParser* parser);
  virtual void ParserChanged();
  virtual void Rehighlight();
  int ParsedUpTo() const { return FParsedUpTo; }
  void SetParsedUpTo(int line) { FParsedUpTo = line; }
  const TEasyCharSet& Delimiters() const { return FDelimiters; }
  // Word commands widen the set for their duration and put it back.
  void SetDelimiters(const TEasyCharSet& value) { FDelimiters = value; }
  // Hyperlinks' style: the parser's "turl" token, else $7FF7 with a parser, else 8.
  int GetUrlStyle() const;
  struct TIgnoredToken {
    std::string Name;
    int Index = -1;
  };
  // Tokens bracket matching skips and live spell checking reads.
  const std::vector<TIgnoredToken>& IgnoredTokens() const { return FIgnoredTokens; }
  bool IsIgnoredStyle(std::uint16_t style) const;

  // Colours every line from the parsed-up-to line through line that needs it; the painter, printing,
  // export and bracket matching call it before they read styles.
  void ParseToLine(int line);
  // The highlighting pass: a line is tokenized again when forced, unparsed or started in another state.
  void ParseLines(int first, int last, bool force);
  void ParseLine(int line, bool force) { ParseLines(line, line, force); }
  // Colours the line again; true when its end state changed, so the lines below need colouring too.
  bool ReparseLine(int line);
  void RecheckSpelling(int line);
  void ClearParsedFlags(int first, int last);
  bool IsLiveSpellActive();
  bool IsUrlHighlightActive();
  void RefreshTokenIndexes();
  void RebuildDelimiters();
  TEasyWordSpellEvent OnWordSpell;
  // True when the word is spelt right or there is no spell checker.
  virtual bool DoWordSpell(const WideString& word);

  // Bookmarks and line styles

  const TEasyBookMarkList& BookMarks() const { return FBookMarks; }
  const TEasyBookMarkList& LineStyles() const { return FLineStyles; }
  void SetBookmark(int number, TPoint pos);
  void ClearBookmark(int number);
  // Removes bookmark number when it lies on pos's line, else sets it at pos.
  void ToggleBookmark(int number, TPoint pos);
  // (-1, -1) and false when the bookmark is not set.
  bool GetBookmark(int number, TPoint& pos) const;
  bool GotoBookmark(int number);
  // Set while GotoBookmark moves the caret, so views can centre the line.
  bool GoingToBookmark() const { return FGoingToBookmark; }
  int GetLineStyle(int line) const { return FLineStyles.GetMarkAt(line); }
  // A negative style removes the line's style.
  void SetLineStyle(int line, int style);
  // A line style that lasts until the next change transaction of any kind, a caret move included.
  virtual void SetTempLineStyle(int line, int style);
  virtual void ClearTempLineStyle();

  // Brackets

  bool TrackBrackets() const { return FTrackBrackets; }
  void SetTrackBrackets(bool value);
  // The brackets of the highlighted lines; nullptr until tracking is first turned on.
  const TEasyBracketsList* BracketsList(TEasyBracketKind kind) const { return FBrackets[kind].get(); }
  // Positions here are (character index, line). The scans colour the lines they read first.
  bool IsIgnoredBracket(int line, int index);
  // ch is one of ( < [ {; on success pos becomes its partner's position.
  bool FindClosingBracket(WideChar ch, TPoint& pos);
  // ch is one of ) > ] }.
  bool FindOpeningBracket(WideChar ch, TPoint& pos);

  // Moves bookmarks, line styles and brackets after an edit at the caret and tells the views.
  virtual void ShiftMarks(int colDelta, int lineDelta);
  virtual void BeforeEdit(int /*col*/, int /*count*/, TEasyChangeKind /*kind*/) {}
  virtual void AfterEdit(TEasyChangeKind /*kind*/) {}
  virtual bool CanHighlightExtras() { return true; }
  virtual bool CanEdit(const WideString& /*s*/, std::span<const std::uint16_t> /*extra*/) { return true; }

  // Every live source, oldest first, so that global editor settings can reach them.
  static const std::vector<TCustomEasyEditSource*>& AllSources();
  // Applies the global settings to a source that asks for them; set by the settings objects.
  static inline std::function<void(TCustomEasyEditSource&)> ApplyGlobalSettings;

  // The invariants, for tests.
  bool Check() const;

protected:
  // The parser is being destroyed.
  void Notification(const void* removed) override;
  virtual void ApplyUndoRecord(const TEasyUndoRec& record);
  void Notify(TEasySourceNotifyRec* record) { FClients.Notify(*this, record); }

private:
  // Raises the edit depth for the source's own line-store writes.
  class TEditScope;
  class TChangeScope;

  void LinesChanged(TEasyStrings& sender);
  void ConvertTabs(const TEasyStrings& sender, WideString& s, bool storing);
  void ExternalChange(int firstLine, int lastLine);
  void ExpandAllTabs();
  // Puts a whole line's text in place, recording the text it replaces.
  void ReplaceLineText(int line, WideString text);
  // Colours the line from state and returns the state after it.
  // text is the line as stored, read into scratch where it is not kept in UTF-16.
  int HighlightLine(int line, int state, bool urls, bool spell, bool brackets, WideString& scratch);
  // Writes the line's style numbers from state: tokens, links, then spelling marks, which leave alone the
  // word a caret at text position keptWord stands in or just after (-1: none). Returns the state after it.
  // text is the line as stored, with the 0 after it that the tokenizer reads up to.
  int ColourLine(int line, const WideString& text, int state, std::span<std::uint16_t> styles, bool urls, bool spell,
                 int keptWord);
  // The store's hook for a line whose numbers it does not keep: what the pass wrote when it last coloured
  // the line, made again from the line's start state.
  bool ColourLineOnDemand(int line, std::span<std::uint16_t> styles);
  // Whether lines are coloured at all (a parser, links, spelling or brackets), with the link and spelling
  // marks to lay over the tokens; readies the spelling delimiters.
  bool PrepareColouring(bool& urls, bool& spell);
  void MarkUrls(std::u16string_view text, std::span<std::uint16_t> styles);
  void SpellCheckLine(std::u16string_view text, std::span<std::uint16_t> styles, int keptWord);
  // styles: the line's numbers as the pass just made them.
  void ScanBrackets(int line, std::u16string_view text, std::span<const std::uint16_t> styles);
  // The frame's re-parse step: the edited line is coloured at once, and when its end state moved the
  // changed range runs to the end of the text.
  void ReparseEditedLine(int line);
  // A bookmark or line-style line is repainted without counting as an edit.
  void MarkLine(int line);
  void ShiftBrackets(int line, int lineDelta);
  void DropBracketsFrom(int line);
  void ClearMarks();
  bool CanEditLine(int line) const;
  // Places the caret without recording (undo restoring a position).
  void PlaceCaret(int x, int y);
  // Step 5 of a caret move: onto a collapsed-block mark's ends, or a kept tab's ends.
  void SnapCaretTarget(int& dx, int dy) const;
  // Sets the caret and records the move, without limits, snapping or trimming.
  void ApplyCaretMove(int dx, int dy);
  // Inserts s at the caret with what a caret inside a tab or beyond the line end needs; s may be empty.
  void InsertAtCaret(const WideString& s, std::span<const std::uint16_t> extra);
  // Breaks the caret line; no checks, no trimming.
  void SplitCaretLine();
  // The leading blanks of the nearest line above the caret indented no deeper than column, cut at column,
  // and spaces for the rest.
  WideString IndentationUpTo(int column) const;
  void AppendLinesUpToCaret();
  // Records an edit made back columns left of the caret (right when negative): the caret steps there and
  // back around it, or the record carries that position.
  void AddUndoBackFromCaret(TEasyUndoKind kind, int number, int back);
  // ShiftMarks as if the caret stood at column.
  void ShiftMarksAt(int column, int colDelta, int lineDelta);
  // The nearest visible line from line in direction step, or -1.
  int NearestVisibleLine(int line, int step) const;
  void RunUndo();
  void UndoBareMarkers();
  std::uint32_t TopState() const;
  void NewState();
  // The text changed in a way the history cannot take back.
  void DropHistory();
  bool ComputeModified() const { return FState != FSavedState; }

  TEasyEditSourceStates FStates = 0;
  int FChangeDepth = 0;
  TEasySourceNotifiers FClients;
  std::unique_ptr<TEasyStrings> FLines;
  TPoint FCaretAtChangeStart;
  TPoint FCaret;
  TEasyCharSet FDelimiters;
  bool FUseGlobalSettings = false;
  int FChangedFirstLine = -1;
  int FChangedLastLine = -1;
  int FChangedFirstColumn = -1;
  int FChangedLastColumn = -1;
  int FCountAtChangeStart = 0;
  std::string FFileName;
  bool FListsSwapped = false;
  bool FAbsoluteCaretMove = false;
  TEasyUndoList FUndoList;
  TEasyUndoList FRedoList;
  TEasyChangeKind FChangeKind = ckCaret;
  int FUndoBlockDepth = 0;
  int FUndoCountAtBlockStart = 0;
  bool FFirstRecordPending = false;
  TEasySourceOptions FOptions = EasyDefaultSourceOptions;
  bool FModified = false;
  bool FModifiedAtChangeStart = false;
  bool FExternalChange = false;
  int FEditDepth = 0;
  int FUpdateCount = 0;
  TCustomEasyParser* FParser = nullptr;
  int FParsedUpTo = 0;
  TTabStopList FTabStops;
  bool FReadOnly = false;
  bool FPaged = false;
  int FUrlStyle = -1;
  std::vector<TIgnoredToken> FIgnoredTokens;
  bool FCollapseButtons = false;
  void* FActiveView = nullptr;
  bool FStyleRefreshBusy = false;
  bool FSettingTempLineStyle = false;
  TEasyCharSet FSpellDelimiters;
  // The line last coloured while its word at the caret was being typed, and that caret: the word stays
  // unmarked when the line's colours are made again on demand.
  const TEasyStringItem* FSpellKeptLine = nullptr;
  int FSpellKeptCaret = -1;
  TEasyBookMarkList FBookMarks;
  TEasyBookMarkList FLineStyles;
  bool FGoingToBookmark = false;
  int FTempStyleLine = 0; // line + 1; 0 for none
  int FTempStylePrevious = -1;
  bool FTrackBrackets = false;
  std::array<std::unique_ptr<TEasyBracketsList>, 4> FBrackets;

  // Text states: FState names the current text; a new edit makes a new state, undo and redo return to the
  // state their records name. The text equals the saved text exactly when FState == FSavedState.
  std::uint32_t FState = 0;
  std::uint32_t FSavedState = 0;
  std::uint32_t FLastState = 0;
  // The state below the undo list's first record.
  std::uint32_t FUndoBaseState = 0;
  // Set once this transaction's edits have their state: a recorded edit made one, or undo returned to one.
  bool FStateSettled = false;
  int FUndoDepth = 0;
  // The state stamped on records made while a record is reversed: the one it led to.
  std::uint32_t FReversedState = 0;
};

// The source the editors create.
class TEasyEditSource : public TCustomEasyEditSource {};
