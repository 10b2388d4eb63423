// The main window's pictures that documents and the tab row show: the tab images and the close button's faces.
#pragma once

#include <QList>
#include <QPixmap>

#include "shell/documents/DocumentTabControl.h"

// The main image list as far as tabs use it: 16 x 16 pictures at the tab image indexes, empty elsewhere.
QList<QPixmap> MakeSheetTabImages();
// The tab row's close button in one of its three states.
QPixmap MakeCloseGlyph(TCloseButtonPicture state);
