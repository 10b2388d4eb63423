// The header and footer of a page: three texts in one font, the macros they may hold ("\[page]"), and how
// the texts are fitted side by side and drawn between the paper's edge and the text.
#pragma once

#include <functional>
#include <optional>

#include "editor/paint/EasyFont.h"
#include "platform/core/WideString.h"
#include "text/settings/EasyPersistent.h"
#include "text/base/EasyTypes.h"

class Canvas;
class TEasyRegExpr;

class TEasyHeader : public TEasyPersistent {
public:
  // Starts with the given texts, which are also the values not stored; the font is drawn in clBtnShadow
  // until set otherwise.
  TEasyHeader(WideString leftText = {}, WideString centerText = {}, WideString rightText = {});
  TEasyHeader(const TEasyHeader&) = delete;
  TEasyHeader& operator=(const TEasyHeader&) = delete;

  const WideString& LeftText() const { return FLeftText; }
  const WideString& CenterText() const { return FCenterText; }
  const WideString& RightText() const { return FRightText; }
  void SetLeftText(const WideString& value);
  void SetCenterText(const WideString& value);
  void SetRightText(const WideString& value);
  TEasyFont& Font() { return FFont; }
  const TEasyFont& Font() const { return FFont; }
  void Assign(const TEasyHeader& source);

  // LeftText, CenterText, RightText, Font.
  void GetProperties(TEasyPropertyList& list) override;

  // Raised after each change; the owning page repaints.
  std::function<void()> OnChange;

private:
  void Store(WideString& field, const WideString& value);
  void Changed();

  WideString FLeftText;
  WideString FCenterText;
  WideString FRightText;
  WideString FDefaults[3];
  TEasyFont FFont;
};

// Macros

// What each macro stands for on one page.
struct TEasyMacroValues {
  WideString Page;
  WideString Pages;
  WideString Date;
  WideString Time;
  WideString UserName;
};

// A backslash, then a name of letters, digits and underscores in square brackets, in the mask dialect.
inline constexpr const char16_t* EasyPageMacroMask = u"\\\\\\[[a-zA-Z_0-9]+\\]";

// Page numbers are 1-based; today's date in the short and the time in the long format of the system's
// locale; the logged-on user's name, empty when it cannot be read.
TEasyMacroValues CurrentMacroValues(int pageIndex, int pageCount);

// Replaces every match of Mask (compiled from EasyPageMacroMask) left to right; names are compared without
// case, unknown ones stay as written, and a replacement is never expanded again.
WideString ExpandPageMacros(const WideString& text, TEasyRegExpr& mask, const TEasyMacroValues& values);

// Fitting and drawing

using TEasyTextMeasure = std::function<int(const WideString&)>;

// Text no wider than MaxWidth: the text itself when it fits, else shortened with "..." in its middle; in a
// path, the part after the last separator is kept as long as the rest can give way.
WideString ShortenWithEllipsis(const WideString& text, int maxWidth, const TEasyTextMeasure& measure);

// Widths the three texts may take in a text width of W, from the measured widths of those present.
struct TEasyHeaderWidths {
  int Left = 0;
  int Center = 0;
  int Right = 0;
};
TEasyHeaderWidths HeaderAvailableWidths(int width, std::optional<int> left, std::optional<int> center,
                                        std::optional<int> right);

// Draws a header above the text rectangle (Footer false) or a footer below it, centred vertically in the
// space between Text and the Paper's edge; Expand turns each text's macros into their values.
void PaintHeaderText(Canvas& canvas, const TEasyHeader& header, const TRect& paper, const TRect& text, bool footer,
                     const std::function<WideString(const WideString&)>& expand);
