// What a code explorer node dragged onto a document inserts there, carried in the drag's data.
#include "shell/explorers/CodeExplorerDrop.h"

#include <QMimeData>

#include "platform/core/LangStrings.h"
#include "shell/explorers/CodeExplorerTree.h"

namespace {

// The caret's distance from the end, a line break, then the text.
const QString InsertionMimeType = QStringLiteral("application/x-azarod-code-explorer-insertion");

} // namespace

// A node with a negative state index, or whose text holds the line caption (looked up in the
// language strings, "Line " when none is given), inserts nothing, so the check matches the caption
// in the shown language.
std::optional<TCodeExplorerInsertion> CodeExplorerInsertion(int stateIndex, int image, const QString& text) {
  const QString lineCaption = QString::fromStdString(GetLangString("const_CodeExLine_WITH_SPACE", "Line "));
  if (stateIndex < 0 || text.contains(lineCaption))
    return std::nullopt;
  switch (image) {
  case cniInclude: return TCodeExplorerInsertion{u"include('" + text.toStdU16String() + u"');", 0};
  // For the name foo this gives foo() with CaretBack 1, which leaves the caret just before the
  // closing parenthesis.
  case cniFunction: return TCodeExplorerInsertion{text.toStdU16String() + u"()", 1};
  case cniVariable: return TCodeExplorerInsertion{u"$" + text.toStdU16String(), 0};
  case cniClass: return TCodeExplorerInsertion{text.toStdU16String(), 0};
  default: return std::nullopt;
  }
}

void SetCodeExplorerInsertion(QMimeData& data, const TCodeExplorerInsertion& insertion) {
  // CaretBack 1 and foo() become "1\nfoo()"; only the first line break ends the number, so the
  // text itself may hold further breaks.
  const QString encoded = QString::number(insertion.CaretBack) + '\n' + QString::fromStdU16String(insertion.Text);
  data.setData(InsertionMimeType, encoded.toUtf8());
}

std::optional<TCodeExplorerInsertion> CodeExplorerInsertionOf(const QMimeData* data) {
  if (!data || !data->hasFormat(InsertionMimeType))
    return std::nullopt;
  const QString encoded = QString::fromUtf8(data->data(InsertionMimeType));
  const qsizetype lineEnd = encoded.indexOf('\n');
  bool ok = false;
  const int caretBack = encoded.left(lineEnd).toInt(&ok);
  const QString text = encoded.mid(lineEnd + 1);
  // Data without a line break, a number that does not parse, or a caret distance outside 0 to the
  // text's length is refused, so the caret always lands inside the inserted text.
  if (lineEnd < 0 || !ok || caretBack < 0 || caretBack > text.size())
    return std::nullopt;
  return TCodeExplorerInsertion{text.toStdU16String(), caretBack};
}
