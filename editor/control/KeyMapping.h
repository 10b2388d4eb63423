// The shortcuts the main window's menus and toolbar hints show for ten editor commands under each keyboard
// scheme, kept in step with the editor's own key bindings.
#pragma once

#include <string_view>

#include "platform/core/ShortCuts.h"
#include "platform/core/WideString.h"

// Scheme is a TEasyKeyMapping ordinal; Name is a command name such as "Undo" or "ShowSearchDialog", with its
// case. scNone for an unknown name, a scheme outside kmDefault..kmVisualStudio, or a command the scheme
// reaches only through a two-key chord.
TShortCut GetCommandShortCut(int scheme, std::string_view name);

// The command's caption with its shortcut in parentheses, "Undo (Ctrl+Z)"; the caption alone when the scheme
// has no shortcut for it; empty for an unknown name or scheme.
WideString GetCommandCaption(int scheme, std::string_view name);
