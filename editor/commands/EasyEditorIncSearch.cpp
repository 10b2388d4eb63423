// Incremental search: typed characters extend a search that runs as they come, through the same text search
// as Find. The caret stays at the start of the match, so a longer text is first tried where the shorter one
// was found and the match grows in place; a search that reaches the end of the text goes on from its start.
#include <algorithm>

#include "editor/commands/EasySearchColumns.h"
#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"

namespace {

// Keeps a part of the view across the caret notification of the scope's moves.
class TKeepScope {
public:
  TKeepScope(TEasyEditViewState& view, TEasyEditViewState::TKeep what, bool active)
      : FView(view), FWhat(what), FActive(active) {
    if (FActive)
      FView.BeginKeep(FWhat);
  }
  ~TKeepScope() {
    if (FActive)
      FView.EndKeep(FWhat);
  }
  TKeepScope(const TKeepScope&) = delete;
  TKeepScope& operator=(const TKeepScope&) = delete;

private:
  TEasyEditViewState& FView;
  TEasyEditViewState::TKeep FWhat;
  bool FActive;
};

class TChangeScope {
public:
  TChangeScope(TCustomEasyEditSource& source, TEasyChangeKind kind) : FSource(source) { FSource.BeginChange(kind); }
  ~TChangeScope() { FSource.EndChange(); }
  TChangeScope(const TChangeScope&) = delete;
  TChangeScope& operator=(const TChangeScope&) = delete;

private:
  TCustomEasyEditSource& FSource;
};

} // namespace

void TCustomEasyEdit::StartIncrementalSearch(TEasyCommandCode /*code*/) {
  TCustomEasyEditSource& source = EditSource();
  TChangeScope change(source, ckOther);
  FIncSearchActive = true;
  GetSearchSettings().InReplace = false;
  source.AddStates(csIncrementalSearchChanged);
}

void TCustomEasyEdit::EndIncrementalSearch() {
  if (!FIncSearchActive || FIncSearchBusy)
    return;
  TCustomEasyEditSource& source = EditSource();
  TChangeScope change(source, ckOther);
  FIncSearchActive = false;
  FIncSearchText.clear();
  source.AddStates(csIncrementalSearchChanged);
  const TEasySelection mark = FView.SearchMatch();
  FView.ClearSearchMatch();
  InvalidateTextRange(mark.Start, mark.End, mark.Mode);
}

bool TCustomEasyEdit::IncrementalSearchStep(char16_t ch, bool remove) {
  if (!FIncSearchActive)
    return false;
  WideString candidate = FIncSearchText;
  if (!remove)
    candidate += ch;
  else if (!candidate.empty())
    candidate.pop_back();

  const TEasySearchSettings& global = GetSearchSettings();
  if (!FIncSearchSettings)
    FIncSearchSettings = std::make_unique<TEasySearchSettings>();
  TEasySearchSettings& settings = *FIncSearchSettings;
  settings.CaseSensitive = global.CaseSensitive;
  settings.Direction = global.Direction;
  settings.TextToFind = candidate;
  settings.WholeWordsOnly = false;

  TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  const bool forward = settings.Direction == srForward;
  // Positions are 1-based. The caret stands at the start of the text found so far, and a longer text is tried
  // there first: forward from the character at the caret, backward from the one before it while nothing is
  // found yet.
  TPoint pos{SearchStartIndex(source, Lines().GetRaw(caret.Y), caret.X, forward || !FIncSearchText.empty()), caret.Y};
  int length = 0;
  bool found = !candidate.empty() && settings.Search(Lines(), source.Delimiters(), pos, length);
  if (!found && !candidate.empty()) {
    pos = forward ? TPoint{1, 0} : TPoint{0, Lines().GetCount()};
    found = settings.Search(Lines(), source.Delimiters(), pos, length);
  }
  if (!found) {
    if (remove) {
      TChangeScope change(source, ckOther);
      FIncSearchText.clear();
      source.AddStates(csIncrementalSearchChanged);
      const TEasySelection mark = FView.SearchMatch();
      FView.ClearSearchMatch();
      InvalidateTextRange(mark.Start, mark.End, mark.Mode);
    }
    return false;
  }
  FIncSearchText = candidate;
  ShowIncrementalMatch(pos, length);
  return true;
}

bool TCustomEasyEdit::IncrementalSearchNext() {
  if (!FIncSearchActive || FIncSearchText.empty() || !FIncSearchSettings)
    return false;
  TEasySearchSettings& settings = *FIncSearchSettings;
  const TEasySearchSettings& global = GetSearchSettings();
  settings.CaseSensitive = global.CaseSensitive;
  settings.Direction = global.Direction;
  settings.TextToFind = FIncSearchText;
  const bool forward = settings.Direction == srForward;
  const TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  // Past the current match forward; backward, a match that starts before it.
  TPoint pos{SearchStartIndex(source, Lines().GetRaw(caret.Y), caret.X, forward), caret.Y};
  if (forward)
    pos.X += static_cast<int>(FIncSearchText.size());
  int length = 0;
  bool found = settings.Search(Lines(), source.Delimiters(), pos, length);
  if (!found) {
    pos = forward ? TPoint{1, 0} : TPoint{0, Lines().GetCount()};
    found = settings.Search(Lines(), source.Delimiters(), pos, length);
  }
  if (found)
    ShowIncrementalMatch(pos, length);
  return found;
}

void TCustomEasyEdit::ShowIncrementalMatch(TPoint found, int length) {
  TCustomEasyEditSource& source = EditSource();
  const TPoint columns = MatchColumns(source, Lines().GetRaw(found.Y), std::max(found.X - 1, 0), length);
  const TPoint start{columns.X, found.Y};
  const TPoint end{columns.Y, found.Y};
  // The match becomes the selection as Find would make it, unless that would drop a selection searched in.
  const bool select = HasOption(eoSelectFoundText) && (!HasSelection() || GetSearchSettings().Scope == scGlobal);
  TFlagScope busy(FIncSearchBusy);
  TKeepScope keepMark(FView, TEasyEditViewState::kpSearchMatch, true);
  TKeepScope keepSelection(FView, TEasyEditViewState::kpSelection, select);
  TChangeScope change(source, ckCaret);
  if (HasOption(eoEnableSearchHighlight)) {
    const TEasySelection old = FView.SearchMatch();
    const TEasySelection mark{start, end, smStream};
    if (!(old == mark)) {
      FView.SetSearchMatch(mark);
      InvalidateTextRange(old.Start, old.End, old.Mode);
      InvalidateTextRange(mark.Start, mark.End, mark.Mode);
    }
  }
  if (select)
    SetSelection(start, end, smStream);
  source.SetCaretPoint(start);
  source.AddStates(csIncrementalSearchChanged);
}
