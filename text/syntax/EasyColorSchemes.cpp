// The built-in colour scheme tables.
#include "text/syntax/EasyColorSchemes.h"

#include <algorithm>

namespace {

// An empty set of font style flags, for the rows that draw their text plain.
constexpr TFontStyles fsNone = 0;
// Both flags at once. Only the default scheme uses it, for its two Resword rows.
constexpr TFontStyles fsBoldItalic = fsBold | fsItalic;

using Scheme = std::array<TEasyStyleRecord, ColorSchemeSize>;

// Every table lists the same 18 names in the same order. The 13 token names come first, with
// "tnone" at index 0, whose BackColor serves as the scheme's background. The five special names
// follow, in the order of SpecialStyleNames. In this scheme every token row draws on clWindow, and
// only the text colour and font style change.
constexpr Scheme kDefault{{
    {u"tnone", clBlack, clWindow, fsNone, u"None"},
    {u"tstring", clMaroon, clWindow, fsNone, u"String"},
    {u"tcomment", clNavy, clWindow, fsItalic, u"Comment"},
    {u"tident", clBlack, clWindow, fsNone, u"Ident"},
    {u"tinteger", clBlack, clWindow, fsNone, u"Integer"},
    {u"tfloat", clBlack, clWindow, fsNone, u"Float"},
    {u"tresword", clBlack, clWindow, fsBold, u"Resword"},
    {u"tresword1", clTeal, clWindow, fsBoldItalic, u"Resword 1"},
    {u"tresword2", clBlack, clWindow, fsBoldItalic, u"Resword 2"},
    {u"tassembler", clGreen, clWindow, fsNone, u"Assembler"},
    {u"turl", clBlue, clWindow, fsUnderline, u"URL"},
    {u"twhitespace", clBlack, clWindow, fsNone, u"White Space"},
    {u"tdirective", clGreen, clWindow, fsNone, u"Directive"},
    {u"Active Selection", clHighlightText, clHighlight, fsNone, u"Active Selection"},
    {u"Inactive Selection", clWindowText, clBtnFace, fsNone, u"Inactive Selection"},
    {u"Search Match", clLime, clBlack, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// Every token row draws on clNavy. Apart from "turl", which keeps its underline, no token row here
// has a font style.
constexpr Scheme kClassic{{
    {u"tnone", clYellow, clNavy, fsNone, u"None"},
    {u"tstring", clYellow, clNavy, fsNone, u"String"},
    {u"tcomment", clSilver, clNavy, fsNone, u"Comment"},
    {u"tident", clYellow, clNavy, fsNone, u"Ident"},
    {u"tinteger", clYellow, clNavy, fsNone, u"Integer"},
    {u"tfloat", clYellow, clNavy, fsNone, u"Float"},
    {u"tresword", clWhite, clNavy, fsNone, u"Resword"},
    {u"tresword1", clWhite, clNavy, fsNone, u"Resword 1"},
    {u"tresword2", clWhite, clNavy, fsNone, u"Resword 2"},
    {u"tassembler", clLime, clNavy, fsNone, u"Assembler"},
    {u"turl", clLime, clNavy, fsUnderline, u"URL"},
    {u"twhitespace", clBlack, clNavy, fsNone, u"White Space"},
    {u"tdirective", clYellow, clNavy, fsNone, u"Directive"},
    {u"Active Selection", clHighlight, clBtnFace, fsNone, u"Active Selection"},
    {u"Inactive Selection", clWindowText, clBtnFace, fsNone, u"Inactive Selection"},
    {u"Search Match", clBlack, clAqua, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// Every token row draws on clAqua. The selection swaps the two colours, drawing clAqua text on
// clBlue.
constexpr Scheme kOcean{{
    {u"tnone", clBlack, clAqua, fsNone, u"None"},
    {u"tstring", clPurple, clAqua, fsNone, u"String"},
    {u"tcomment", clTeal, clAqua, fsItalic, u"Comment"},
    {u"tident", clBlue, clAqua, fsNone, u"Ident"},
    {u"tinteger", clOlive, clAqua, fsNone, u"Integer"},
    {u"tfloat", clOlive, clAqua, fsNone, u"Float"},
    {u"tresword", clBlack, clAqua, fsBold, u"Resword"},
    {u"tresword1", clTeal, clAqua, fsBold, u"Resword 1"},
    {u"tresword2", clBlack, clAqua, fsBold, u"Resword 2"},
    {u"tassembler", clBlue, clAqua, fsNone, u"Assembler"},
    {u"turl", clBlue, clAqua, fsUnderline, u"URL"},
    {u"twhitespace", clBlack, clAqua, fsNone, u"White Space"},
    {u"tdirective", clWindowText, clAqua, fsNone, u"Directive"},
    {u"Active Selection", clAqua, clBlue, fsNone, u"Active Selection"},
    {u"Inactive Selection", clWindowText, clBtnFace, fsNone, u"Inactive Selection"},
    {u"Search Match", clAqua, clGray, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// The token rows use clWindowText as their back colour and light text colours on top of it. The
// active selection turns the two system colours round to clWindowText on clWindow.
constexpr Scheme kTwilight{{
    {u"tnone", clWhite, clWindowText, fsNone, u"None"},
    {u"tstring", clYellow, clWindowText, fsNone, u"String"},
    {u"tcomment", clSilver, clWindowText, fsItalic, u"Comment"},
    {u"tident", clWhite, clWindowText, fsNone, u"Ident"},
    {u"tinteger", clFuchsia, clWindowText, fsNone, u"Integer"},
    {u"tfloat", clFuchsia, clWindowText, fsNone, u"Float"},
    {u"tresword", clAqua, clWindowText, fsBold, u"Resword"},
    {u"tresword1", clAqua, clWindowText, fsBold, u"Resword 1"},
    {u"tresword2", clAqua, clWindowText, fsBold, u"Resword 2"},
    {u"tassembler", clLime, clWindowText, fsNone, u"Assembler"},
    {u"turl", clTeal, clWindowText, fsUnderline, u"URL"},
    {u"twhitespace", clWhite, clWindowText, fsNone, u"White Space"},
    {u"tdirective", clGreen, clWindowText, fsNone, u"Directive"},
    {u"Active Selection", clWindowText, clWindow, fsNone, u"Active Selection"},
    {u"Inactive Selection", clWindowText, clBtnFace, fsNone, u"Inactive Selection"},
    {u"Search Match", clBlue, clTeal, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// This table and the next one differ only in four rows: Assembler, Directive, Inactive Selection
// and Search Match.
constexpr Scheme kVisualStudio{{
    {u"tnone", clBlack, clWindow, fsNone, u"None"},
    {u"tstring", clBlack, clWindow, fsNone, u"String"},
    {u"tcomment", clGreen, clWindow, fsNone, u"Comment"},
    {u"tident", clBlack, clWindow, fsNone, u"Ident"},
    {u"tinteger", clBlack, clWindow, fsNone, u"Integer"},
    {u"tfloat", clBlack, clWindow, fsNone, u"Float"},
    {u"tresword", clBlue, clWindow, fsNone, u"Resword"},
    {u"tresword1", clTeal, clWindow, fsItalic, u"Resword 1"},
    {u"tresword2", clBlue, clWindow, fsItalic, u"Resword 2"},
    {u"tassembler", clBlack, clWindow, fsNone, u"Assembler"},
    {u"turl", clBlue, clWindow, fsUnderline, u"URL"},
    {u"twhitespace", clBlack, clWindow, fsNone, u"White Space"},
    {u"tdirective", clGreen, clWindow, fsNone, u"Directive"},
    {u"Active Selection", clHighlightText, clHighlight, fsNone, u"Active Selection"},
    {u"Inactive Selection", clWindowText, clBtnFace, fsNone, u"Inactive Selection"},
    {u"Search Match", clWhite, clBlack, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// Here the inactive selection uses the inactive caption colours, and a search match looks the same
// as the active selection.
constexpr Scheme kVisualStudioNET{{
    {u"tnone", clBlack, clWindow, fsNone, u"None"},
    {u"tstring", clBlack, clWindow, fsNone, u"String"},
    {u"tcomment", clGreen, clWindow, fsNone, u"Comment"},
    {u"tident", clBlack, clWindow, fsNone, u"Ident"},
    {u"tinteger", clBlack, clWindow, fsNone, u"Integer"},
    {u"tfloat", clBlack, clWindow, fsNone, u"Float"},
    {u"tresword", clBlue, clWindow, fsNone, u"Resword"},
    {u"tresword1", clTeal, clWindow, fsItalic, u"Resword 1"},
    {u"tresword2", clBlue, clWindow, fsItalic, u"Resword 2"},
    {u"tassembler", clBlue, clWindow, fsNone, u"Assembler"},
    {u"turl", clBlue, clWindow, fsUnderline, u"URL"},
    {u"twhitespace", clBlack, clWindow, fsNone, u"White Space"},
    {u"tdirective", clBlue, clWindow, fsNone, u"Directive"},
    {u"Active Selection", clHighlightText, clHighlight, fsNone, u"Active Selection"},
    {u"Inactive Selection", clInactiveCaptionText, clInactiveCaption, fsNone, u"Inactive Selection"},
    {u"Search Match", clHighlightText, clHighlight, fsNone, u"Search Match"},
    {u"Disabled Color", clBtnFace, clNoColor, fsNone, u"Disabled Color"},
    {u"ReadOnly Color", clBtnFace, clNoColor, fsNone, u"ReadOnly Color"},
}};

// Indexed by the numeric value of TEasyColorMapping, so the order must match the enum, from
// cmDefault to cmVisualStudioNET. The tables are static constexpr, so pointers and spans into them
// stay valid for the whole run.
constexpr std::array<const Scheme*, ColorMappingCount> kSchemes{&kDefault,  &kClassic,       &kOcean,
                                                                &kTwilight, &kVisualStudio, &kVisualStudioNET};

// Only 'a' to 'z' are shifted, so 'q' becomes 'Q'. Every other character, including letters
// outside ASCII, comes back unchanged.
char16_t UpCaseAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; }

} // namespace

// The length test runs first, which keeps std::equal from reading past the end of b. For example,
// "TString" matches "tstring", but "tstring " does not, because of its trailing space.
bool SameStyleName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return UpCaseAscii(x) == UpCaseAscii(y); });
}

// A linear scan over the five names, using the same case rule as SameStyleName.
bool IsSpecialStyleName(std::u16string_view name) {
  return std::any_of(SpecialStyleNames.begin(), SpecialStyleNames.end(),
                     [&](std::u16string_view special) { return SameStyleName(special, name); });
}

// A value outside 0 to ColorMappingCount-1, such as a stored 7, falls back to the cmDefault table
// rather than indexing past kSchemes.
std::span<const TEasyStyleRecord, ColorSchemeSize> ColorScheme(TEasyColorMapping mapping) {
  const int index = mapping >= 0 && mapping < ColorMappingCount ? mapping : cmDefault;
  return *kSchemes[static_cast<std::size_t>(index)];
}

// Scans the rows in table order and returns the first match. The pointer goes into static storage,
// so callers may keep it. A token name that no table uses, such as "tkeyword", gives nullptr, and
// the caller must handle that.
const TEasyStyleRecord* FindSchemeRecord(TEasyColorMapping mapping, std::u16string_view name) {
  for (const TEasyStyleRecord& record : ColorScheme(mapping))
    if (SameStyleName(record.Name, name))
      return &record;
  return nullptr;
}
