// The shared reader state.
#include "text/richtext/EasyImporter.h"

TCustomEasyImporterEx::TCustomEasyImporterEx(const TEasyTextFont* defaultFont) {
  // The given font is copied, so it need not outlive the importer.
  if (defaultFont) {
    FDefaultFont = *defaultFont;
  } else {
    FDefaultFont.Name = u"Times New Roman";
    FDefaultFont.Size = 10;
  }
}
