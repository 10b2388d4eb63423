// Turns stored colour values into screen colours. System colours come from the application's palette in
// the program and from the fixed classic table in tests, so a test's colours do not depend on the style.
#pragma once

#include <QColor>

#include "platform/core/GraphicsTypes.h"

enum class TSystemColorSource { ApplicationPalette, ClassicTable };

// The program starts with ApplicationPalette.
void SetSystemColorSource(TSystemColorSource source);
TSystemColorSource SystemColorSource();

// RGB values as they are; system colours through the chosen source; -1 (no colour) gives an invalid
// QColor, which callers take as "leave what is there".
QColor ColorToQColor(TColor color);
