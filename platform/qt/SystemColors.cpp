// System colour resolution: palette roles where Qt has an equivalent, the classic table otherwise.
#include "platform/qt/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace {

TSystemColorSource gSource = TSystemColorSource::ApplicationPalette;

// The classic desktop scheme, index by index; unused indexes are black.
constexpr std::array<QRgb, SystemColorCount> kClassicColors{
    qRgb(192, 192, 192), // scroll bar
    qRgb(0, 128, 128),   // desktop
    qRgb(0, 0, 128),     // active caption
    qRgb(128, 128, 128), // inactive caption
    qRgb(192, 192, 192), // menu
    qRgb(255, 255, 255), // window
    qRgb(0, 0, 0),       // window frame
    qRgb(0, 0, 0),       // menu text
    qRgb(0, 0, 0),       // window text
    qRgb(255, 255, 255), // caption text
    qRgb(192, 192, 192), // active border
    qRgb(192, 192, 192), // inactive border
    qRgb(128, 128, 128), // application workspace
    qRgb(0, 0, 128),     // highlight
    qRgb(255, 255, 255), // highlight text
    qRgb(192, 192, 192), // button face
    qRgb(128, 128, 128), // button shadow
    qRgb(128, 128, 128), // grey text
    qRgb(0, 0, 0),       // button text
    qRgb(192, 192, 192), // inactive caption text
    qRgb(255, 255, 255), // button highlight
    qRgb(0, 0, 0),       // 3D dark shadow
    qRgb(192, 192, 192), // 3D light
    qRgb(0, 0, 0),       // tooltip text
    qRgb(255, 255, 225), // tooltip background
    qRgb(0, 0, 0),       // unused
    qRgb(0, 0, 128),     // hot-tracked item
    qRgb(16, 132, 208),  // active caption gradient
    qRgb(181, 181, 181), // inactive caption gradient
    qRgb(0, 0, 128),     // menu highlight
    qRgb(192, 192, 192), // menu bar
};

struct PaletteSlot {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// Captions have no palette role; the inactive group's highlight is the nearest thing an editor shows.
std::optional<PaletteSlot> PaletteSlotOf(int index) {
  constexpr QPalette::ColorGroup active = QPalette::Active;
  switch (index) {
  case COLOR_WINDOW: return PaletteSlot{active, QPalette::Base};
  case COLOR_WINDOWTEXT: return PaletteSlot{active, QPalette::Text};
  case COLOR_HIGHLIGHT: return PaletteSlot{active, QPalette::Highlight};
  case COLOR_HIGHLIGHTTEXT: return PaletteSlot{active, QPalette::HighlightedText};
  case COLOR_BTNFACE: return PaletteSlot{active, QPalette::Button};
  case COLOR_BTNTEXT: return PaletteSlot{active, QPalette::ButtonText};
  case COLOR_BTNSHADOW: return PaletteSlot{active, QPalette::Dark};
  case COLOR_BTNHIGHLIGHT: return PaletteSlot{active, QPalette::Light};
  case COLOR_3DDKSHADOW: return PaletteSlot{active, QPalette::Shadow};
  case COLOR_3DLIGHT: return PaletteSlot{active, QPalette::Midlight};
  case COLOR_GRAYTEXT: return PaletteSlot{QPalette::Disabled, QPalette::Text};
  case COLOR_MENU: return PaletteSlot{active, QPalette::Window};
  case COLOR_MENUTEXT: return PaletteSlot{active, QPalette::WindowText};
  case COLOR_INFOTEXT: return PaletteSlot{active, QPalette::ToolTipText};
  case COLOR_INFOBK: return PaletteSlot{active, QPalette::ToolTipBase};
  case COLOR_HOTLIGHT: return PaletteSlot{active, QPalette::Link};
  case COLOR_INACTIVECAPTION: return PaletteSlot{QPalette::Inactive, QPalette::Highlight};
  case COLOR_INACTIVECAPTIONTEXT: return PaletteSlot{QPalette::Inactive, QPalette::HighlightedText};
  default: return std::nullopt;
  }
}

QColor ClassicColor(int index) {
  return index < SystemColorCount ? QColor(kClassicColors[static_cast<std::size_t>(index)]) : QColor(Qt::black);
}

} // namespace

void SetSystemColorSource(TSystemColorSource source) { gSource = source; }

TSystemColorSource SystemColorSource() { return gSource; }

QColor ColorToQColor(TColor color) {
  if (color == clNoColor)
    return {};
  if (!IsSystemColor(color))
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
  const int index = SystemColorIndex(color);
  if (gSource == TSystemColorSource::ApplicationPalette) {
    if (const auto slot = PaletteSlotOf(index))
      return QGuiApplication::palette().color(slot->Group, slot->Role);
  }
  return ClassicColor(index);
}
