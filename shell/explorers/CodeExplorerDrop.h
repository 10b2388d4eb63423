// What a code explorer node dragged onto a document inserts there, carried in the drag's data.
#pragma once

#include <QString>

#include <optional>

#include "platform/core/WideString.h"

class QMimeData;

struct TCodeExplorerInsertion {
  WideString Text;
  // How many characters before the end of the text the caret stays (between a call's parentheses).
  int CaretBack = 0;
};

// An include becomes include('name');, a function name(), a variable $name, a class its name. Roots (no
// position) and a variable's "Line N" nodes insert nothing.
std::optional<TCodeExplorerInsertion> CodeExplorerInsertion(int stateIndex, int image, const QString& text);

void SetCodeExplorerInsertion(QMimeData& data, const TCodeExplorerInsertion& insertion);
// The insertion a drag carries; nothing for a drag from elsewhere.
std::optional<TCodeExplorerInsertion> CodeExplorerInsertionOf(const QMimeData* data);
