// Cut, copy and paste through the desktop clipboard, and the insertion of a list of lines at the caret as a
// stream or as a column block.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>

#include "editor/EasyEditor.h"
#include "text/EasyStrings.h"

namespace {

// A column block carries its lines under this type beside the plain text, so that pasting it here gives a
// block; other programs see the plain text only.
const QString BlockMimeType = QStringLiteral("application/x-azarod-column-block");

} // namespace

void TCustomEasyEdit::CopyToClipboard() {
  QClipboard* clipboard = QApplication::clipboard();
  if (FView.HasSelection()) {
    // Lines of the selection with LF between them; the platform gives other programs its own line ends.
    QString text = QString::fromStdU16String(SelText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto* data = new QMimeData;
    data->setText(text);
    if (FView.Selection().Mode == smBlock)
      data->setData(BlockMimeType, text.toUtf8());
    clipboard->setMimeData(data);
  } else if (HasOption(eoForceCutCopy)) {
    clipboard->clear();
  }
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
  CopyToClipboard();
  if (FView.HasSelection())
    DeleteSelection();
  else
    Deselect();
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
  TEasyStrings lines;
  SplitTextLines(text, [&](std::u16string_view line) { lines.Add(WideString(line)); });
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
  source.BeginChange(ckInsert);
  const TPoint start = source.Caret();
  if (mode == smBlock) {
    int width = 0;
    for (int i = 0; i < count; ++i) {
      // Rows below the last line are added as the block reaches them.
      while (source.Lines().GetCount() <= start.Y + i)
        source.InsertLine(source.Lines().GetCount(), WideString());
      const WideString& line = lines.GetRaw(i);
      source.SetCaretPos(start.X, start.Y + i);
      source.InsertText(line);
      width = std::max(width, static_cast<int>(line.size()));
    }
    source.SetCaretPos(start.X, start.Y + count - 1);
    if (width > 0 && BlockSelectionAllowed())
      SetSelection(start, {start.X + width - (HasOption(eoReduceBlockSel) ? 0 : 1), start.Y + count - 1}, smBlock);
  } else {
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        source.SplitLine();
        source.SetCaretPos(0, source.Caret().Y + 1);
      }
      const WideString& line = lines.GetRaw(i);
      source.InsertText(line);
      source.SetCaretColumn(source.Caret().X + static_cast<int>(line.size()));
    }
    SetSelection(start, source.Caret(), smStream);
  }
  source.EndChange();
}
