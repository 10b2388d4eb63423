// Code templates: the template command offers the templates named by the word before the caret, and a chosen
// template's lines go in at the caret's column with the caret where the template marks it with "|".
#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"
#include "editor/popups/EasyEditorPopupState.h"
#include "editor/popups/EasyPopup.h"
#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyStrings.h"
#include "text/lines/EasyWideStrings.h"

namespace {

int ColumnOf(const TCustomEasyEditSource& source, const WideString& text, int index) {
  return source.CharIndexToColumn(text, index);
}

// The blanks that reach the caret's column on its line: its tabs stay tabs, any other character becomes a space.
WideString IndentationToColumn(const TCustomEasyEditSource& source, TPoint caret) {
  const WideString text = caret.Y < source.Lines().GetCount() ? source.Lines().GetRaw(caret.Y) : WideString();
  const int index = std::min(source.ColumnToCharIndex(text, caret.X), static_cast<int>(text.size()));
  WideString indent = text.substr(0, static_cast<std::size_t>(std::max(index, 0)));
  for (char16_t& c : indent)
    if (c != u'\t')
      c = u' ';
  const int reached = source.CharIndexToColumn(indent, static_cast<int>(indent.size()));
  indent.append(static_cast<std::size_t>(std::max(caret.X - reached, 0)), u' ');
  return indent;
}

} // namespace

void TCustomEasyEdit::SelectTemplateWord() {
  TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  if (!HasOption(eoPersistentBlocks)) {
    // Only a word that ends at the caret, or one that begins the line's text there, names templates.
    const WideString text = source.Lines().GetRaw(caret.Y);
    const int size = static_cast<int>(text.size());
    const int index = source.ColumnToCharIndex(text, caret.X);
    const bool insideWord = !source.IsDelimiter(text, index - 1) && !source.IsDelimiter(text, index);
    const bool afterWord = !source.IsDelimiter(text, index >= size ? size - 1 : index - 1);
    int firstWordChar = 0;
    while (firstWordChar < size && source.IsDelimiter(text, firstWordChar))
      ++firstWordChar;
    if (insideWord || !(afterWord || index == firstWordChar))
      return;
  }
  TPoint start;
  TPoint end;
  source.BeginChange(ckCaret);
  if (source.GetWordBounds(caret, start, end, 0))
    SetSelection(start, end, smStream);
  source.EndChange();
}

void TCustomEasyEdit::ShowCodeTemplates(TEasyCommandCode /*code*/) {
  if (FCodeTemplates.Count() == 0 || ReadOnly())
    return;
  TEasyEditorPopupState& state = PopupState();
  // An open completion list goes first: its closing ends any template mode, which starts only now.
  ClosePopupControl(false);
  // The list opens at the caret; the shell's own position for it is the caret too.
  state.CompletionStart = CaretPos();
  Deselect();
  SelectTemplateWord();
  state.TemplateMode = true;
  const WideString prefix = HasSelection() ? SelText() : WideString();
  std::vector<TEasyPopupItem> items;
  FCodeTemplates.FillPopup(items, prefix);
  if (items.size() == 1) {
    InsertCodeTemplate(items.front().Object);
    state.TemplateMode = false;
    return;
  }
  std::vector<WideString> texts;
  std::vector<int> objects;
  for (const TEasyPopupItem& item : items) {
    texts.push_back(item.Text);
    objects.push_back(item.Object);
  }
  if (!texts.empty())
    ShowPopupItems(texts, std::move(objects), false, false);
  if (!state.ListOpen)
    state.TemplateMode = false;
}

void TCustomEasyEdit::InsertCodeTemplate(int index) {
  TCustomEasyEditSource& source = EditSource();
  if (index < 0 || index >= FCodeTemplates.Count() || source.GetReadOnly())
    return;
  TEasyStrings lines;
  const std::vector<WideString>& code = FCodeTemplates.Items(index).Code();
  if (OnBeforeInsertPopup) {
    WideString text;
    for (std::size_t i = 0; i < code.size(); ++i)
      text += (i > 0 ? u"\r\n" : u"") + code[i];
    OnBeforeInsertPopup(*this, text);
    SplitTextLines(text, [&](std::u16string_view line) { lines.Add(WideString(line)); });
  } else {
    for (const WideString& line : code)
      lines.Add(line);
  }
  const int count = lines.GetCount();

  source.BeginUndoBlock();
  source.BeginChange(ckInsertLines);
  if (HasSelection())
    DeleteSelection();
  const TPoint at = source.Caret();
  // Each template line below the first starts at the caret's column, behind the same tabs as the caret's line;
  // the rest of the line goes below the template.
  const WideString indent = IndentationToColumn(source, at);
  TEasyStrings indented;
  for (int i = 0; i < count; ++i)
    indented.Add(i == 0 ? lines.GetRaw(i) : indent + lines.GetRaw(i));
  if (count > 0)
    indented.Add(WideString());
  InsertLines(indented, smStream);
  Deselect();
  TPoint found{1, 0};
  int foundLength = 0;
  if (count > 0 && FindTextInLines(u"|", lines, soForward, source.Delimiters(), found, foundLength)) {
    // Found in the template's own lines; on the document's line the mark lies at or after the template's column.
    const int line = at.Y + found.Y;
    const WideString text = source.Lines().GetRaw(line);
    const int from = found.Y == 0 ? source.ColumnToCharIndex(text, at.X) : 0;
    const std::size_t mark = text.find(u'|', static_cast<std::size_t>(std::max(from, 0)));
    if (mark != WideString::npos) {
      source.SetCaretPos(ColumnOf(source, text, static_cast<int>(mark) + 1), line);
      EditCommand(ecBackspace);
    }
  } else if (count > 0) {
    // Without a mark the caret ends behind the inserted text.
    const int last = at.Y + count - 1;
    source.SetCaretPos(source.LineDisplayLength(last), last);
  }
  if (OnAfterInsertPopup)
    OnAfterInsertPopup(*this);
  source.EndChange();
  source.EndUndoBlock();
}
