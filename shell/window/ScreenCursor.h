// The screen's one cursor: an hourglass while the main window works, the default otherwise.
#pragma once

void SetScreenCursor(bool busy);
bool ScreenCursorBusy();
