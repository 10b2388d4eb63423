// Screen readers follow and edit an editor window through Qt's accessibility: its text, caret and selection,
// with a line break counting one character, and the editing commands as actions.
#pragma once

class TEasyEditWidget;

// Registers the factory that gives editor windows their accessible text; runs once however often called.
void InstallEasyEditAccessible();
// Tells listening accessibility tools where the window's caret and selection are now.
void NotifyEasyEditAccessible(TEasyEditWidget& widget);
