// The editor settings of the template editor and the syntax colours, kept in the settings store between runs.
#pragma once

#include <optional>
#include <string>

class TCustomEasyEdit;
class TEasyEditorParser;

inline constexpr const char* EditorSettingsKey = "Software\\Brelix\\DIR Azarod\\Editor Settings";

// Decimal text with an optional sign and nothing else; no value for anything else.
std::optional<int> StrictToInt(const std::string& text);

// Reads every stored value into the template editor. A missing or unreadable value keeps the editor's current
// setting, except the overwrite flag (insert), the keyboard scheme (0) and the block indent (2), which always
// fall back to those. Unreadable values are written right at the next save.
void LoadEditorSettings(TCustomEasyEdit& editor);
void SaveEditorSettings(TCustomEasyEdit& editor);
// Gives an open editor the stored settings of the template; its own other settings stay.
void CopyEditorSettings(TCustomEasyEdit& target, TCustomEasyEdit& source);

// The current line's fill and frame (colours, styles, frame width), kept with the main window's state.
void LoadLineHighlight(TCustomEasyEdit& editor);
void SaveLineHighlight(const TCustomEasyEdit& editor);

// The colour scheme and each style's colours and font style, matched by style name.
void LoadSyntaxColors(TEasyEditorParser& parser);
void SaveSyntaxColors(const TEasyEditorParser& parser);
