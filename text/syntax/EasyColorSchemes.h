// The six built-in colour schemes: for each, the look of the thirteen standard token names and of the
// five special styles.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/core/GraphicsTypes.h"

enum TEasyColorMapping { cmDefault, cmClassic, cmOcean, cmTwilight, cmVisualStudio, cmVisualStudioNET };
inline constexpr int ColorMappingCount = 6;

struct TEasyStyleRecord {
  std::u16string_view Name;
  TColor FontColor;
  TColor BackColor;
  TFontStyles FontStyle;
  std::u16string_view Description;
};

inline constexpr int ColorSchemeSize = 18;

// Styles that belong to the editor rather than to a token; every styles collection of a parser ends with
// them, in this order.
inline constexpr std::array<std::u16string_view, 5> SpecialStyleNames{
    u"Active Selection", u"Inactive Selection", u"Search Match", u"Disabled Color", u"ReadOnly Color"};

// True for one of the special names, ignoring case.
bool IsSpecialStyleName(std::u16string_view name);

// The mapping's 18 records: the token styles first, then the special styles.
std::span<const TEasyStyleRecord, ColorSchemeSize> ColorScheme(TEasyColorMapping mapping);

// The record of that name (ignoring case) in the mapping's table; nullptr when it has none.
const TEasyStyleRecord* FindSchemeRecord(TEasyColorMapping mapping, std::u16string_view name);

// ASCII letters compare without case, as style and token names do.
bool SameStyleName(std::u16string_view a, std::u16string_view b);
