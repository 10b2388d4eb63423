// Cut, copy and paste through the desktop clipboard, and the insertion of a list of lines at the caret as a
// stream or as a column block.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "text/lines/EasyStrings.h"

namespace {

// A column block carries its lines under this type beside the plain text, so that pasting it here gives a
// block; other programs see the plain text only.
const QString BlockMimeType = QStringLiteral("application/x-azarod-column-block");

// Lines of the selection with LF between them; the platform gives other programs its own line ends.
void PutOnClipboard(QString text, bool block) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* data = new QMimeData;
  data->setText(text);
  if (block)
    data->setData(BlockMimeType, text.toUtf8());
  QApplication::clipboard()->setMimeData(data);
}

// The characters of the caret line from the caret on. Text inserted at the caret goes before them, so the
// end of the insertion is found again by counting them off the line's end, whatever tabs realign.
int TailAfterCaret(const TCustomEasyEditSource& source) {
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return 0;
  const int size = source.Lines().GetRawLength(caret.Y);
  return std::max(size - source.GetCaretTextPos(), 0);
}

// The display column before the last tail characters of a line.
int ColumnBeforeTail(const TCustomEasyEditSource& source, int line, int tail) {
  const WideString text = source.Lines().GetRaw(line);
  return source.CharIndexToColumn(text, std::max(static_cast<int>(text.size()) - tail, 0));
}

} // namespace

void TCustomEasyEdit::CopyToClipboard() {
  if (FView.HasSelection())
    PutOnClipboard(QString::fromStdU16String(SelText()), FView.Selection().Mode == smBlock);
  else if (HasOption(eoForceCutCopy))
    QApplication::clipboard()->clear();
  if (HasOption(eoDeselectOnCutCopy))
    Deselect();
}

void TCustomEasyEdit::CutToClipboard() {
  if (!FView.HasSelection()) {
    if (HasOption(eoForceCutCopy))
      QApplication::clipboard()->clear();
    return;
  }
  // A read-only text keeps its selection, so nothing is copied as though it had been cut.
  if (EditSource().GetReadOnly())
    return;
  // Copied without the copy's own deselecting, which would leave nothing to delete.
  PutOnClipboard(QString::fromStdU16String(SelText()), FView.Selection().Mode == smBlock);
  DeleteSelection();
}

void TCustomEasyEdit::PasteFromClipboard() {
  TCustomEasyEditSource& source = EditSource();
  if (source.GetReadOnly())
    return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const bool block = data && data->hasFormat(BlockMimeType);
  const std::u16string text =
      !data ? std::u16string() : (block ? QString::fromUtf8(data->data(BlockMimeType)) : data->text()).toStdU16String();
  // CR LF, CR and LF all end a line; the document writes its own line break between them.
  // A text that turns tabs into blanks gets blanks now, so that the caret lands behind what was pasted.
  const bool expand = !source.KeepsTabs();
  TEasyStrings lines;
  SplitTextLines(text, [&](std::u16string_view line) {
    lines.Add(expand && line.find(u'\t') != std::u16string_view::npos ? source.TabStops().ExpandTabs(line)
                                                                       : WideString(line));
  });
  if (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
    lines.Add(WideString());
  source.BeginChange(ckInsert);
  if (HasOption(eoOverwriteBlocks) && !HasOption(eoPersistentBlocks) && FView.HasSelection() && !SelText().empty())
    DeleteSelection();
  if (OnBeforePaste)
    OnBeforePaste(*this, lines);
  InsertLines(lines, block ? smBlock : smStream);
  if (!HasOption(eoPersistentBlocks))
    Deselect();
  source.EndChange();
}

void TCustomEasyEdit::InsertLines(const TEasyStrings& lines, TEasySelectionMode mode) {
  const int count = lines.GetCount();
  if (count == 0)
    return;
  TCustomEasyEditSource& source = EditSource();
  // The inserted text stays selected through the source's reaction to the change.
  FView.BeginKeep(TEasyEditViewState::kpSelection);
  source.BeginChange(ckInsertLines);
  source.BeginUpdate();
  const TPoint start = source.Caret();
  if (mode == smBlock) {
    // Rows below the last line are reached for the time of the insertion only.
    const TEasySourceOptions options = source.Options();
    if (!source.HasOption(srBeyondEof))
      source.SetOptions(options | srBeyondEof);
    // The block's width as shown: tabs in its lines line up with the tab stops where they land.
    int width = 0;
    for (int i = count - 1; i >= 0; --i) {
      while (source.Lines().GetCount() <= start.Y + i)
        source.InsertLine(source.Lines().GetCount(), WideString());
      // Inside a tab the block would push only the tab's rest aside; as blanks, all that follows moves.
      BreakTabAtColumn(start.Y + i, start.X);
      source.SetCaretPos(start.X, start.Y + i);
      const int tail = TailAfterCaret(source);
      source.InsertText(lines.GetRaw(i));
      width = std::max(width, ColumnBeforeTail(source, start.Y + i, tail) - start.X);
    }
    // A single line leaves the caret on the row below, as typing a line of a column would; never past the text.
    if (count > 1)
      source.SetCaretPos(start.X, start.Y + count - 1);
    else if (start.Y + 1 < source.Lines().GetCount())
      source.SetCaretPos(start.X, start.Y + 1);
    else
      source.SetCaretPoint(start);
    if (count == 1)
      SetSelection(start, {start.X + width, start.Y}, smStream);
    else if (width > 0 && BlockSelectionAllowed())
      SetSelection(start, {start.X + width - (HasOption(eoReduceBlockSel) ? 0 : 1), start.Y + count - 1}, smBlock);
    else
      Deselect();
    if (source.Options() != options)
      source.SetOptions(options);
  } else {
    // The caret goes behind each inserted piece, before the characters that followed the caret.
    const int tail = TailAfterCaret(source);
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        source.SplitLine();
        source.SetCaretPos(0, source.Caret().Y + 1);
      }
      source.InsertText(lines.GetRaw(i));
      const int line = source.Caret().Y;
      source.SetCaretColumn(ColumnBeforeTail(source, line, tail));
    }
    SetSelection(start, source.Caret(), smStream);
  }
  source.EndUpdate();
  source.EndChange();
  FView.EndKeep(TEasyEditViewState::kpSelection);
}
