// Edit source: change transactions, notifications, reactions to the line store, options and flags.
#include "text/source/EasyEditSource.h"

#include <algorithm>
#include <utility>

#include "text/source/EasyEditSourceScopes.h"
#include "text/search/EasyUnitFind.h"

namespace {

std::vector<TCustomEasyEditSource*>& SourceList() {
  static std::vector<TCustomEasyEditSource*> sources;
  return sources;
}

} // namespace

TCustomEasyEditSource::TCustomEasyEditSource() : FLines(std::make_unique<TEasyStrings>()) {
  FLines->OnChange = [this](TEasyStrings& sender) { LinesChanged(sender); };
  FLines->OnFilterLine = [this](const TEasyStrings& sender, WideString& s, bool storing) {
    ConvertTabs(sender, s, storing);
  };
  FLines->OnColourLine = [this](const TEasyStrings&, int line, std::span<std::uint16_t> styles) {
    return ColourLineOnDemand(line, styles);
  };
  // Only tabs are converted, so readers see every other line where it is stored.
  FLines->SetFilteredUnit(u'\t');
  FIgnoredTokens = {{"tstring", -1}, {"tcomment", -1}};
  RebuildDelimiters();
  RefreshTokenIndexes();
  SourceList().push_back(this);
}

TCustomEasyEditSource::~TCustomEasyEditSource() {
  FClients.NotifyRemove(this); // views that linked this source fall back to their own
  std::erase(SourceList(), this);
  if (FParser)
    FParser->UnregisterClient(this);
  FLines->OnChange = nullptr;
  FLines->OnFilterLine = nullptr;
  FLines->OnColourLine = nullptr;
}

const std::vector<TCustomEasyEditSource*>& TCustomEasyEditSource::AllSources() { return SourceList(); }

// Transactions

void TCustomEasyEditSource::BeginChange(TEasyChangeKind kind) {
  if (FChangeDepth == 0) {
    FStates = 0;
    FChangedFirstLine = FChangedLastLine = FChangedFirstColumn = FChangedLastColumn = -1;
    FCaretAtChangeStart = FCaret;
    FChangeKind = kind;
    FFirstRecordPending = true;
    FCountAtChangeStart = FLines->GetCount();
    FModifiedAtChangeStart = FModified;
    FStateSettled = false;
    if (!FSettingTempLineStyle)
      ClearTempLineStyle();
  }
  ++FChangeDepth;
}

void TCustomEasyEditSource::EndChange() {
  if (FChangeDepth <= 0 || --FChangeDepth > 0)
    return;
  if (FCaret != FCaretAtChangeStart)
    FStates |= csPositionChanged;
  if ((FStates & (csEdit | csParagraphChanged)) != 0) {
    // An edit that left no record makes a text that undo and redo can no longer lead back from, so the
    // saved text stays out of reach until the next save.
    if (!FExternalChange && !Undoing() && !FStateSettled) {
      NewState();
      FSavedState = ++FLastState;
    }
    if (FChangedFirstLine >= 0)
      FParsedUpTo = std::min(FParsedUpTo, FChangedFirstLine);
  }
  if (FLines->GetCount() != FCountAtChangeStart)
    FStates |= csCountChanged;
  if ((FStates & (csPositionChanged | csEdit)) != 0 && (FStates & csUndo) == 0)
    ClearRedo();
  if (FStates != 0) {
    FModified = ComputeModified();
    if (FModified != FModifiedAtChangeStart)
      FStates |= csModifiedChanged;
    Notify(nullptr);
  }
}

void TCustomEasyEditSource::MarkChangedRange(int firstColumn, int lastColumn, bool edit, int lastLine,
                                             int firstLine) {
  FChangedFirstLine = FChangedFirstLine < 0 ? firstLine : std::min(FChangedFirstLine, firstLine);
  FChangedLastLine = std::max(FChangedLastLine, lastLine);
  FChangedFirstColumn = FChangedFirstColumn < 0 ? firstColumn : std::min(FChangedFirstColumn, firstColumn);
  FChangedLastColumn = std::max(FChangedLastColumn, lastColumn);
  if (edit)
    FStates |= csEdit;
}

void TCustomEasyEditSource::BeginUpdate() {
  if (FUpdateCount == 0)
    FLines->ResetChangedRange();
  ++FUpdateCount;
}

void TCustomEasyEditSource::EndUpdate() {
  if (FUpdateCount <= 0 || --FUpdateCount > 0)
    return;
  const int first = FLines->ChangedFrom();
  const int last = FLines->ChangedTo();
  FLines->ResetChangedRange();
  if (first < 0)
    return;
  FLines->ClearParsedFlags(first, last);
  if (last == EasyToEndOfText)
    DropBracketsFrom(first); // lines came or went: the brackets below are recorded again
  TEasySourceNotifyRec rec{snLinesChanged, nullptr, {first, last}};
  Notify(&rec);
}

// The line store's OnChange: every change of the lines, the source's own or not.
void TCustomEasyEditSource::LinesChanged(TEasyStrings& sender) {
  const int first = sender.ChangedFrom();
  const int last = sender.ChangedTo();
  if (FUpdateCount == 0) {
    TEasySourceNotifyRec rec{snLinesChanged, nullptr, {first, last}};
    Notify(&rec);
  }
  if (sender.CollapseBusy()) {
    TChangeScope change(*this, ckOther);
    FStates |= csVisibleChanged;
    MarkChangedRange(0, 0, false, last, first);
  } else if (FEditDepth == 0) {
    ExternalChange(first, last);
  } else if (FUpdateCount == 0 && last != EasyToEndOfText) {
    // The source's own line inserts and deletes leave the other lines' text alone and a new line starts
    // unparsed, so only rewritten lines lose their colouring; the edited line is coloured again at once.
    sender.ClearParsedFlags(first, last);
  }
  if (FUpdateCount == 0)
    sender.ResetChangedRange();
}

// Loading or assigning text: the history no longer applies, and the new text counts as saved.
void TCustomEasyEditSource::ExternalChange(int firstLine, int lastLine) {
  FExternalChange = true;
  struct TResetExternal {
    bool& Flag;
    ~TResetExternal() { Flag = false; }
  } reset{FExternalChange};
  TChangeScope change(*this, ckOther);
  MarkChangedRange(0, EasyToEndOfText, true, lastLine, firstLine);
  FStates |= csPositionChanged | csEdit | csModifiedChanged;
  FCaret = {0, std::max(firstLine, 0)};
  FUndoList.Clear();
  FRedoList.Clear();
  FLines->ResetChangedRange();
  FLines->ClearParsedFlags(firstLine, lastLine);
  if (lastLine == EasyToEndOfText)
    DropBracketsFrom(firstLine);
  NewState();
  FUndoBaseState = FSavedState = FState;
  FModified = false;
}

void TCustomEasyEditSource::ConvertTabs(const TEasyStrings& /*sender*/, WideString& s, bool storing) {
  if (FindUnit(s, u'\t') == std::u16string_view::npos)
    return;
  if (storing ? (!KeepsTabs() && FEditDepth == 0) : KeepsTabs())
    s = FTabStops.ExpandTabs(s);
}

// Options and flags

void TCustomEasyEditSource::SetOptions(TEasySourceOptions value) {
  if (value == FOptions)
    return;
  const TEasySourceOptions old = FOptions;
  const bool beyondEofOff = (old & srBeyondEof) != 0 && (value & srBeyondEof) == 0;
  const bool highlightFlip = ((old ^ value) & (srLiveSpell | srAllowHiddenLines)) != 0;
  const bool keptTabs = KeepsTabs();
  TChangeScope change(*this, ckOther);
  if (((old ^ value) & srUndoOnlyChanges) != 0) {
    // Records change form with the option.
    ClearUndo();
    ClearRedo();
    FUndoList.SetCarryPositions((value & srUndoOnlyChanges) != 0);
    FRedoList.SetCarryPositions((value & srUndoOnlyChanges) != 0);
  }
  FOptions = value;
  FLines->SetHiddenLinesEnabled(HasOption(srAllowHiddenLines));
  const bool expand = keptTabs && !KeepsTabs();
  if (expand)
    ExpandAllTabs();
  // The one just turned on wins; with srLeaveTabs tabs are kept either way, so only srUseTab tells.
  if (HasOption(srUseTab) && HasOption(srSmartTab)) {
    if ((old & srUseTab) == 0)
      FOptions &= ~srSmartTab;
    else
      FOptions &= ~srUseTab;
  }
  if (beyondEofOff && FCaret.Y > std::max(FLines->GetCount() - 1, 0))
    SetCaretPos(LineDisplayLength(FLines->GetCount() - 1), std::max(FLines->GetCount() - 1, 0));
  if (highlightFlip || expand)
    ParserChanged();
}

// The records made so far count a kept tab (in the text or in text they hold) as one character, which no
// longer holds, so the history starts again here, with the expansion as its one step: undo gives the tabs
// back, and nothing older is replayed. Display columns stay as they were, so the caret and the marks stay too.
void TCustomEasyEditSource::ExpandAllTabs() {
  ClearUndo();
  ClearRedo();
  TEditScope edit(*this);
  BeginUndoBlock();
  WideString scratch;
  for (int i = 0; i < FLines->GetCount(); ++i) {
    const std::u16string_view text = FLines->GetRawView(i, scratch);
    if (text.find(u'\t') != std::u16string_view::npos)
      ReplaceLineText(i, FTabStops.ExpandTabs(text));
  }
  EndUndoBlock();
}

void TCustomEasyEditSource::ReplaceLineText(int line, WideString text) {
  if (HasOption(srAllowUndo)) {
    auto* store = new TStoreStringRec;
    store->Text = FLines->GetRaw(line);
    store->Y = line;
    AddUndo(ukLineText, 0, store);
  }
  FLines->Put(line, std::move(text));
  MarkChangedRange(0, EasyToEndOfText, true, line, line);
}

void TCustomEasyEditSource::SetModified(bool value) {
  if (value == FModified)
    return;
  TChangeScope change(*this, ckOther);
  if (value)
    NewState(); // only a save makes it unmodified again
  else
    FSavedState = FState;
  FModified = value;
  FStates |= csModifiedChanged;
}

void TCustomEasyEditSource::MarkSaved() { SetModified(false); }

void TCustomEasyEditSource::LoadFromFile(const std::string& fileName) {
  FLines->LoadFromFile(fileName);
  FFileName = fileName;
}

void TCustomEasyEditSource::SaveToStream(std::ostream& stream) {
  PrepareSave();
  FLines->SaveToStream(stream);
}

void TCustomEasyEditSource::SaveToFile(const std::string& fileName) {
  // Written first: a save that fails keeps the undo history along with the text.
  FLines->SaveToFile(fileName);
  PrepareSave();
  FFileName = fileName;
  MarkSaved();
}

void TCustomEasyEditSource::PrepareSave() {
  if (!HasOption(srUndoAfterSave))
    ClearUndo();
}

void TCustomEasyEditSource::SetReadOnly(bool value) {
  if (value == FReadOnly)
    return;
  TChangeScope change(*this, ckOther);
  FReadOnly = value;
  FStates |= csReadOnlyChanged;
}

void TCustomEasyEditSource::SetPaged(bool value) {
  FPaged = value;
  const int last = FLines->GetCount() - 1;
  if (value && last >= 0 && FCaret.Y > last)
    SetCaretPos(LineDisplayLength(last), last);
}

void TCustomEasyEditSource::SetUseGlobalSettings(bool value) {
  FUseGlobalSettings = value;
  if (value && ApplyGlobalSettings)
    ApplyGlobalSettings(*this);
}

void TCustomEasyEditSource::SetTabStops(const std::string& text) {
  if (text == FTabStops.GetText())
    return;
  FTabStops.SetText(text);
  ParserChanged(); // every column after a tab moves
}

bool TCustomEasyEditSource::Check() const {
  return FChangeDepth >= 0 && FEditDepth >= 0 && FUpdateCount >= 0 && FUndoDepth >= 0 && !FListsSwapped &&
         FModified == ComputeModified() && FCaret.X >= 0 && FCaret.Y >= 0 && FLines->Check();
}
