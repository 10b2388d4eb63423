// Menu shortcuts as Qt knows them, and the edit commands' captions and shortcuts under the keyboard scheme.
#pragma once

#include <QKeySequence>
#include <QString>

#include <string_view>

#include "platform/core/ShortCuts.h"

// An empty sequence for scNone and for keys Qt has no name for. Keypad keys carry the keypad modifier, so that
// the main keyboard's minus or plus still types.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

// A menu command that follows the keyboard scheme: its caption alone and its shortcut.
struct TSchemeCommand {
  QString Caption;
  QKeySequence ShortCut;
};
// Name is an editor command name ("Undo", "ShowSearchDialog").
TSchemeCommand SchemeCommand(int scheme, std::string_view name, const QString& fallbackCaption);
