// Giving a new document editor the configuration of the template editor.
#pragma once

class TCustomEasyEdit;

// Copies the template's settings through the target's setters: the option objects, the properties, the parser,
// the source options and tab stops, and last the word wrap. Colours, line styles, the background colour and
// the text stay the target's own.
void CopyEditorConfig(TCustomEasyEdit& target, TCustomEasyEdit& source);
