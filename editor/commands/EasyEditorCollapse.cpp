// Collapsing and expanding blocks from the editor. The line store hides and shows the lines; the editor keeps
// the caret on a line that can be seen.
#include "editor/control/EasyEditor.h"

void TCustomEasyEdit::CollapseLine(int line) {
  TCustomEasyEditSource& source = EditSource();
  TEasyStrings& lines = source.Lines();
  if (!source.HasOption(srAllowHiddenLines) || !lines.IsLineExpanded(line))
    return;
  // One change, so the views hear of the hidden lines and the caret's new place together.
  source.BeginChange(ckCaret);
  lines.SetLineCollapsed(line, true);
  const TPoint caret = source.Caret();
  if (caret.Y > line && caret.Y < lines.GetCount() && !lines.IsLineVisible(caret.Y))
    source.SetCaretPos(source.LineDisplayLength(line), line);
  source.EndChange();
}

void TCustomEasyEdit::ExpandLine(int line) {
  TCustomEasyEditSource& source = EditSource();
  if (source.HasOption(srAllowHiddenLines) && source.Lines().IsLineCollapsed(line))
    source.Lines().SetLineExpanded(line, true);
}

void TCustomEasyEdit::ToggleCollapsed(int line) {
  if (Lines().IsLineCollapsed(line))
    ExpandLine(line);
  else
    CollapseLine(line);
}
