// Find, replace and go to line: the dialog command, one search and how its match is shown, the replace
// prompt and the replace-all loop, search again.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>

#include <exception>
#include <memory>
#include <optional>

#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"
#include "editor/commands/EasySearchColumns.h"
#include "editor/commands/EasySelStrings.h"
#include "platform/qt/Seams.h"

namespace {

// Raises a view counter for a scope.
class TKeepScope {
public:
  TKeepScope(TEasyEditViewState& view, TEasyEditViewState::TKeep what) : FView(view), FWhat(what) {
    FView.BeginKeep(FWhat);
  }
  ~TKeepScope() { FView.EndKeep(FWhat); }
  TKeepScope(const TKeepScope&) = delete;
  TKeepScope& operator=(const TKeepScope&) = delete;

private:
  TEasyEditViewState& FView;
  TEasyEditViewState::TKeep FWhat;
};

// The hourglass while a search runs, unless it already shows.
class TWaitCursor {
public:
  TWaitCursor() {
    const QCursor* current = QGuiApplication::overrideCursor();
    FSet = !current || current->shape() != Qt::WaitCursor;
    if (FSet)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TWaitCursor() {
    if (FSet)
      QGuiApplication::restoreOverrideCursor();
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
  bool FSet;
};

// Reads the selection as the characters it holds while a search runs in it, as the global search reads the
// text: no tab expanded, no blanks for a tab an edge cuts or at the end of a block row, since blanks that
// are not there must not match.
class TStoredSelection {
public:
  explicit TStoredSelection(TEasySelStrings& strings)
      : FStrings(strings), FExpanded(strings.Expanded()), FPadded(strings.Padded()) {
    FStrings.SetExpanded(false);
    FStrings.SetPadded(false);
  }
  ~TStoredSelection() {
    FStrings.SetExpanded(FExpanded);
    FStrings.SetPadded(FPadded);
  }
  TStoredSelection(const TStoredSelection&) = delete;
  TStoredSelection& operator=(const TStoredSelection&) = delete;

private:
  TEasySelStrings& FStrings;
  bool FExpanded;
  bool FPadded;
};

// A stream selection's end on the line a replace edits, kept as the character it stands before. The edit
// moves it by the columns the replacement takes or frees, which a tab behind the match does not follow, so
// the selection would take in characters the user did not select, or give up selected ones.
class TSelectionEnd {
public:
  TSelectionEnd(TEasyEditViewState& view, const TCustomEasyEditSource& source, int line, bool inSelection)
      : FView(view), FSource(source) {
    const TEasySelection& sel = view.Selection();
    if (!inSelection || sel.Mode != smStream || sel.End.Y != line || sel.End.X == WrapMaxCol)
      return;
    const WideString text = source.Lines().GetRaw(line);
    FIndex = source.ColumnToCharIndex(text, sel.End.X);
    // Inside a tab the end cuts, which stays cut.
    FInside = sel.End.X - source.CharIndexToColumn(text, FIndex);
  }

  // The characters from the index on moved by delta.
  void Restore(int from, int delta) {
    if (FIndex < from)
      return;
    TEasySelection sel = FView.Selection();
    if (sel.Mode != smStream)
      return;
    const WideString text = FSource.Lines().GetRaw(sel.End.Y);
    const int index = FIndex + delta;
    sel.End.X = FSource.CharIndexToColumn(text, index);
    if (FInside > 0)
      sel.End.X = std::min(sel.End.X + FInside, FSource.CharIndexToColumn(text, index + 1) - 1);
    FView.SetSelection(sel);
  }

private:
  TEasyEditViewState& FView;
  const TCustomEasyEditSource& FSource;
  int FIndex = -1;
  int FInside = 0;
};

QString Printf(const char* format, const WideString& text) {
  return QString::fromUtf8(format).arg(QString::fromStdU16String(text));
}

void InformationBox(const QString& text) {
  ShowMessageBox(QApplication::activeWindow(), text, QStringLiteral("Information"), MB_OK | MB_ICONINFORMATION);
}

} // namespace

void TCustomEasyEdit::Find() {
  TEasySearchSettings& settings = GetSearchSettings();
  settings.FirstSearch = true;
  settings.InReplace = false;
  int length = 0;
  FindText(length);
}

void TCustomEasyEdit::Replace() {
  TEasySearchSettings& settings = GetSearchSettings();
  settings.FirstSearch = true;
  settings.InReplace = true;
  int count = 0;
  ReplaceText(count);
}

void TCustomEasyEdit::GotoLine() {
  TCustomEasyEditSource& source = EditSource();
  const int last = std::max(source.Lines().GetCount() - 1, 0);
  source.SetCaretLine(std::clamp(GetSearchSettings().GotoLineNumber - 1, 0, last));
}

bool TCustomEasyEdit::FindText(int& length) {
  length = 0;
  TEasySearchSettings& settings = GetSearchSettings();
  TCustomEasyEditSource& source = EditSource();
  const bool inSelection = settings.Scope == scSelectedText;
  TKeepScope searching(FView, TEasyEditViewState::kpSearchMatch);
  // The match becomes the selection; a search inside the selection must keep it for the next search.
  std::optional<TKeepScope> keepSelection;
  if ((HasOption(eoSelectFoundText) && (!FView.HasSelection() || !inSelection)) || inSelection)
    keepSelection.emplace(FView, TEasyEditViewState::kpSelection);

  TEasySelStrings& selected = SelStrings();
  if (inSelection && selected.GetCount() == 0) {
    if (settings.FirstSearch)
      InformationBox(QStringLiteral("Tried to search selected text but no text is selected"));
    return false;
  }
  TSourceChange change(source, ckOther);
  if (settings.WholeWordsOnly && !settings.RegularExpr) {
    for (const char16_t c : settings.TextToFind)
      if (IsDelimiterChar(c, source.Delimiters())) {
        settings.WholeWordsOnly = false;
        break;
      }
  }

  TPoint caret = source.Caret();
  if (inSelection && settings.FirstSearch && settings.Origin == sgFromCursor && !IsInsideSelection(caret)) {
    source.SetCaretPoint(FView.Selection().Start);
    caret = source.Caret();
  }
  const bool forward = settings.Direction == srForward;
  // The caret's column as a character position, in the selection counted from where its row begins.
  TPoint start{SearchStartIndex(source, source.Lines().GetRaw(caret.Y), caret.X, forward), caret.Y};
  if (inSelection) {
    const TEasySelection& sel = FView.Selection();
    start.Y = caret.Y < sel.Start.Y ? -1 : caret.Y > sel.End.Y ? selected.GetCount() : selected.IndexOf(caret);
    const TPoint origin = selected.Origin(start.Y);
    if (origin.Y == caret.Y)
      start.X -= origin.X;
    else
      start.X = forward ? 1 : 0;
  }

  bool found = false;
  bool failed = false;
  TPoint position = start;
  {
    TWaitCursor wait;
    std::optional<TStoredSelection> stored;
    if (inSelection)
      stored.emplace(selected);
    try {
      const TEasyWideStrings& lines = inSelection ? static_cast<const TEasyWideStrings&>(selected) : source.Lines();
      found = settings.Search(lines, source.Delimiters(), position, length);
    } catch (const std::exception& error) {
      failed = true;
      InformationBox(QString::fromUtf8(error.what()));
    }
  }
  // A search that could not run (a bad mask, or one stopped for taking too long) found nothing, but saying
  // "not found" as well would claim the text is not there.
  if (found)
    ShowFoundText(settings.Scope, settings.Direction, length, position);
  else if (settings.ShowNotFound && !failed)
    InformationBox(Printf("Search string '%1' not found", settings.TextToFind));
  return found;
}

void TCustomEasyEdit::ShowFoundText(TEasySearchScope scope, TEasySearchDirection direction, int length,
                                    TPoint position) {
  TKeepScope searching(FView, TEasyEditViewState::kpSearchMatch);
  TCustomEasyEditSource& source = EditSource();
  // From a character position in the lines searched to the display columns of the line it stands in.
  TPoint at{position.X > 0 ? position.X - 1 : 0, position.Y};
  if (scope == scSelectedText) {
    const TPoint origin = SelStrings().Origin(position.Y);
    at = {origin.X + at.X, origin.Y};
  }
  const TPoint columns = MatchColumns(source, source.Lines().GetRaw(at.Y), at.X, length);
  const TPoint start{columns.X, at.Y};
  const TPoint end{columns.Y, at.Y};
  if (HasOption(eoEnableSearchHighlight)) {
    const TEasySelection old = FView.SearchMatch();
    FView.SetSearchMatch({start, end, smStream});
    if (old.Mode != smNone)
      InvalidateTextRange(old.Start, old.End, old.Mode);
    InvalidateTextRange(start, end, smStream);
  }
  if (HasOption(eoSelectFoundText) && (!FView.HasSelection() || scope == scGlobal))
    SetSelection(start, end, smStream);
  source.SetCaretPoint(direction == srForward ? end : start);
  if (!source.InChange())
    MakeCaretVisible();
}

bool TCustomEasyEdit::ReplaceOnce(int& count) {
  if (ReadOnly())
    return false;
  int length = 0;
  if (!FindText(length))
    return false;
  TEasySearchSettings& settings = GetSearchSettings();
  TCustomEasyEditSource& source = EditSource();
  const bool forward = settings.Direction == srForward;
  // The caret stands at the match's end (forward) or start; the match is length characters.
  const TPoint caret = source.Caret();
  const WideString line = source.Lines().GetRaw(caret.Y);
  const int caretIndex = source.ColumnToCharIndex(line, caret.X);
  const int matchIndex = forward ? caretIndex - length : caretIndex;
  const TPoint columns = MatchColumns(source, line, matchIndex, length);
  const TPoint matchStart{columns.X, caret.Y};
  const TPoint matchEnd{columns.Y, caret.Y};

  int answer = IDYES;
  if (settings.PromptOnReplace) {
    // Just below the match line, where the question does not hide the match; above it at the screen's foot.
    QPoint at;
    std::optional<int> above;
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(Window())) {
      const TPoint left = TextPosToClient(matchStart, 0);
      const TPoint below = TextPosToClient({matchEnd.X, matchEnd.Y + 1}, 0);
      at = area->viewport()->mapToGlobal(QPoint(left.X, below.Y));
      above = area->viewport()->mapToGlobal(QPoint(left.X, left.Y)).y();
    }
    answer = ShowMessageBoxAt(QApplication::activeWindow(),
                              Printf("Replace this occurence of '%1'?", settings.TextToFind),
                              QStringLiteral("Confirm"), MB_YESNOCANCELALL | MB_ICONQUESTION, at, above);
  }
  if (answer == IDCANCEL)
    return false;
  if (answer == IDNO)
    return true;
  if (answer == IDALL) {
    settings.PromptOnReplace = false;
    settings.ReplaceAll = true;
    // Everything replaced from here on is one step for undo.
    source.BeginChange(ckOther);
    source.BeginUndoBlock();
    ++FReplaceAllGroups;
  }
  {
    TSourceChange change(source, ckOther);
    const WideString& replacement = settings.ReplaceWith;
    TSelectionEnd selectionEnd(FView, source, caret.Y, settings.Scope == scSelectedText);
    if (forward)
      source.SetCaretColumn(matchStart.X);
    // Counted in columns: the characters that start before the match's end column go.
    source.DeleteChars(matchEnd.X - matchStart.X);
    if (!replacement.empty()) {
      const int index = source.GetCaretTextPos();
      source.InsertText(replacement);
      // Behind the inserted characters, however many columns they take.
      if (forward && caret.Y < source.Lines().GetCount())
        source.SetCaretColumn(source.CharIndexToColumn(source.Lines().GetRaw(caret.Y),
                                                       index + static_cast<int>(replacement.size())));
    }
    selectionEnd.Restore(matchIndex + length, static_cast<int>(replacement.size()) - length);
    SelStrings().MovePinnedRows(caret.Y, matchIndex, static_cast<int>(replacement.size()) - length);
    ++count;
    if (FView.SearchMatch().Mode != smNone) {
      const TEasySelection old = FView.SearchMatch();
      FView.ClearSearchMatch();
      InvalidateTextRange(old.Start, old.End, old.Mode);
    }
  }
  return true;
}

void TCustomEasyEdit::ReplaceAllLoop(int& count) {
  TEasySearchSettings& settings = GetSearchSettings();
  TCustomEasyEditSource& source = EditSource();
  const bool prompt = settings.PromptOnReplace;
  std::optional<TSourceChange> change;
  std::optional<TWaitCursor> wait;
  if (!prompt) {
    change.emplace(source, ckOther);
    source.BeginUndoBlock();
    wait.emplace();
  }
  struct TEndLoop {
    TCustomEasyEdit& Editor;
    bool Prompt;
    ~TEndLoop() {
      if (Prompt)
        return;
      Editor.EditSource().EndUndoBlock();
      Editor.View().ClearSearchMatch();
      Editor.InvalidateAll();
    }
  } endLoop{*this, prompt};
  bool more = true;
  while (more) {
    more = ReplaceOnce(count);
    settings.ShowNotFound = false;
  }
}

bool TCustomEasyEdit::ReplaceText(int& count) {
  count = 0;
  if (ReadOnly())
    return false;
  TEasySearchSettings& settings = GetSearchSettings();
  TKeepScope keepSelection(FView, TEasyEditViewState::kpSelection);
  // A block keeps to the characters it held when the replace began; search again, which repeats a replace
  // without FirstSearch, goes on with them. Unpinned last, once the command's changes are closed.
  struct TPinnedBlock {
    TEasySelStrings& Rows;
    TPinnedBlock(TEasySelStrings& rows, bool inSelection, bool keep) : Rows(rows) {
      if (inSelection)
        Rows.PinRows(keep);
    }
    ~TPinnedBlock() { Rows.UnpinRows(); }
  } pinnedBlock(SelStrings(), settings.Scope == scSelectedText, !settings.FirstSearch);
  // The caret leaving a line drops its trailing blanks; a replace changes the matches and nothing else, so
  // that its undo gives the text back as it was.
  struct TKeepTrailingBlanks {
    TCustomEasyEditSource& Source;
    bool Set;
    explicit TKeepTrailingBlanks(TCustomEasyEditSource& source)
        : Source(source), Set(!source.HasOption(srLeaveTrailSpaces)) {
      if (Set)
        Source.SetOptions(Source.Options() | srLeaveTrailSpaces);
    }
    ~TKeepTrailingBlanks() {
      if (Set)
        Source.SetOptions(Source.Options() & ~srLeaveTrailSpaces);
    }
  } keepBlanks(EditSource());
  struct TEndCommand {
    TCustomEasyEdit& Editor;
    TEasySearchSettings& Settings;
    bool ShowNotFound;
    ~TEndCommand() {
      for (; Editor.FReplaceAllGroups > 0; --Editor.FReplaceAllGroups) {
        Editor.EditSource().EndUndoBlock();
        Editor.EditSource().EndChange();
      }
      Settings.ShowNotFound = ShowNotFound;
    }
  } endCommand{*this, settings, settings.ShowNotFound};
  if (settings.ReplaceAll) {
    ReplaceAllLoop(count);
  } else {
    const bool replaced = ReplaceOnce(count);
    settings.ShowNotFound = false;
    if (replaced && settings.ReplaceAll)
      ReplaceAllLoop(count);
  }
  return count > 0;
}

void TCustomEasyEdit::SearchAgain(TEasyCommandCode code) {
  TEasySearchSettings& settings = GetSearchSettings();
  if (SelStrings().GetCount() == 0)
    settings.Scope = scGlobal;
  if (settings.FirstSearch)
    return;
  settings.InReplace = settings.InReplace || code == ecReplace;
  if (settings.InReplace) {
    int count = 0;
    ReplaceText(count);
  } else if (!RepeatIncrementalSearch()) {
    int length = 0;
    FindText(length);
  }
}

bool TCustomEasyEdit::CreateDialog(TEasyCommandCode& code, QDialog*& form, bool& modal) {
  form = nullptr;
  modal = true;
  bool handled = false;
  QWidget* owner = QApplication::activeWindow();
  if (OnBeforeCreateDialog)
    OnBeforeCreateDialog(*this, code, form, owner, modal, handled);
  if (!handled) {
    TEasySearchSettings& settings = GetSearchSettings();
    // The text at the caret is what the user most likely looks for next.
    const auto takeTextAtCaret = [&] {
      if (!HasOption(eoFindTextAtCursor))
        return;
      WideString text;
      if (HasSelection()) {
        text = SelText();
        for (int i = 0; i < 2 && !text.empty() && (text.back() == u'\r' || text.back() == u'\n'); ++i)
          text.pop_back();
      } else {
        text = EditSource().GetWordAtCaret();
      }
      if (!text.empty())
        settings.TextToFind = text;
    };
    switch (code) {
    case ecFind:
    case ecFindDialogOnly:
      takeTextAtCaret();
      form = FindDialogClass() ? FindDialogClass()(owner) : nullptr;
      break;
    case ecReplace:
    case ecReplaceDialogOnly:
    case ecReplaceAllDialog:
    case ecReplaceAllDialogOnly:
      takeTextAtCaret();
      form = ReplaceDialogClass() ? ReplaceDialogClass()(owner) : nullptr;
      break;
    case ecGotoLine:
      form = GotoDialogClass() ? GotoDialogClass()(owner) : nullptr;
      // After the form showed the number entered last: a number that cannot be read keeps the caret's line.
      settings.GotoLineNumber = CaretPos().Y + 1;
      break;
    default: break;
    }
  }
  if (!form)
    return false;
  auto* protocol = dynamic_cast<TEasyEditorDialog*>(form);
  modal = !(protocol && protocol->RunsModeless(*this, code));
  if (OnAfterCreateDialog)
    OnAfterCreateDialog(*this, code, form);
  return true;
}

void TCustomEasyEdit::ExecuteDialogCommand(TEasyCommandCode code) {
  QDialog* form = nullptr;
  bool modal = true;
  if (!CreateDialog(code, form, modal))
    return;
  if (!modal) {
    form->show();
    return;
  }
  const std::unique_ptr<QDialog> owned(form);
  if (form->exec() == QDialog::Rejected)
    return;
  if (auto* protocol = dynamic_cast<TEasyEditorDialog*>(form))
    protocol->AdjustCode(*this, code);
  TEasySearchSettings& settings = GetSearchSettings();
  switch (code) {
  case ecFind: Find(); break;
  case ecReplace: Replace(); break;
  case ecGotoLine: GotoLine(); break;
  case ecReplaceDialogOnly: settings.ReplaceAll = false; break;
  case ecReplaceAllDialog:
    settings.ReplaceAll = true;
    Replace();
    break;
  case ecReplaceAllDialogOnly: settings.ReplaceAll = true; break;
  default: break;
  }
}

bool TCustomEasyEdit::RepeatIncrementalSearch() {
  if (!IncrementalSearchActive())
    return false;
  if (!IncrementalSearchNext() && GetSearchSettings().ShowNotFound)
    ShowMessageBox(QApplication::activeWindow(), Printf("Search string '%1' not found", IncrementalSearchText()),
                   QStringLiteral("Error"), MB_OK | MB_ICONERROR);
  return true;
}
