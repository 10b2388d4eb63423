// The OpenGL context through which the embedded browser hands its pictures to the window.
//
// Qt makes that shared context while the application starts whenever it is asked for, and the browser engine
// asks as soon as its library is loaded. Under a software renderer making it is half of the program's start,
// paid even by a session that never opens the preview. An empty context stands in for it from the start, so
// that nothing makes it then, and becomes the real one before the first browser is made.
#pragma once

// Before the application object is made.
void DeferBrowserGlContext();
// Before any browser object is made; on the GUI thread, after the application object. Does nothing once done,
// or when the start did not defer it.
void ReadyBrowserGlContext();
