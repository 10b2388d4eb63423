// The place numbers painted on the gutter leave for the gutter's images.
#pragma once

#include "editor/gutter/EasyEditorGutter.h"

// Numbers on the gutter start after one image (a bookmark's or a line style's), which the gutter draws from
// its left edge, so that neither covers the other; the gutter widens to hold both.
inline int GutterImageColumnWidth(const TEasyEditorGutter& gutter) {
  return gutter.Images().Count() > 0 ? gutter.Images().Width() : 0;
}
