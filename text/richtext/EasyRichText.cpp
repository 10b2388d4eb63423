// Attributes of formatted text.
#include "text/richtext/EasyRichText.h"

// Every setter ends here: the bits are ORed into the mask and Changed runs on every call, even
// when the value is unchanged. Bits only pile up this way; SetScriptPosition and the copying
// Assign are the only places that lower any.
void TCustomEasyEditorAttributes::Mark(TEasyAttributesMask bits) {
  FChangedMask |= bits;
  Changed();
}

void TCustomEasyEditorAttributes::SetCharset(std::uint8_t value) {
  FCharset = value;
  Mark(eamCharset);
}

void TCustomEasyEditorAttributes::SetColor(TColor value) {
  FColor = value;
  Mark(eamColor);
}

void TCustomEasyEditorAttributes::SetBackColor(TColor value) {
  FBackColor = value;
  Mark(eamBackColor);
}

void TCustomEasyEditorAttributes::SetName(const WideString& value) {
  FName = value;
  Mark(eamName);
}

void TCustomEasyEditorAttributes::SetPitch(std::uint8_t value) {
  FPitch = value;
  Mark(eamPitch);
}

void TCustomEasyEditorAttributes::SetSize(int value) {
  FSize = value;
  Mark(eamSize);
}

// The mask records both the whole style and each element it holds. For example, fsBold|fsItalic
// adds eamStyle|eamBold|eamItalic. An element that is absent does not clear its bit, so bold
// marked by an earlier call stays in the mask.
void TCustomEasyEditorAttributes::SetStyle(TFontStyles value) {
  FStyle = value;
  TEasyAttributesMask bits = eamStyle;
  if (value & fsBold)
    bits |= eamBold;
  if (value & fsItalic)
    bits |= eamItalic;
  if (value & fsUnderline)
    bits |= eamUnderline;
  if (value & fsStrikeOut)
    bits |= eamStrikeOut;
  Mark(bits);
}

void TCustomEasyEditorAttributes::SetScriptPosition(TEasyScriptPosition value) {
  FScriptPosition = value;
  // Both position bits are cleared first so only the current position is marked. For spNormal
  // neither bit is left, and only eamScriptPosition shows that a position was given.
  FChangedMask &= ~(eamSubscript | eamSuperscript);
  TEasyAttributesMask bits = eamScriptPosition;
  if (value == spSubscript)
    bits |= eamSubscript;
  else if (value == spSuperscript)
    bits |= eamSuperscript;
  Mark(bits);
}

void TCustomEasyEditorAttributes::SetLinkObject(std::int32_t value) {
  FLinkObject = value;
  Mark(eamLinkObject);
}

void TCustomEasyEditorAttributes::SetHyperlink(const WideString& value) {
  FHyperlink = value;
  Mark(eamHyperlink);
}

void TCustomEasyEditorAttributes::SetExtraFlag(std::uint8_t value) {
  FExtraFlag = value;
  Mark(eamExtraFlag);
}

// Each setter marks its field and calls Changed; the base update hooks are empty, so the bracket
// only matters to a class that overrides them. Afterwards the mask holds colour, name, charset,
// style with its elements, size, pitch and script position. Back colour, link, hyperlink and extra
// flag keep both their values and their bits.
void TCustomEasyEditorAttributes::Assign(const TEasyTextFont& font) {
  BeginUpdate();
  SetColor(font.Color);
  SetName(font.Name);
  SetCharset(font.Charset);
  SetStyle(font.Style);
  SetSize(font.Size);
  SetPitch(font.Pitch);
  SetScriptPosition(spNormal);
  EndUpdate();
}

// Fields are copied directly, not through the setters, so the mask ends up equal to the source's
// instead of ORed with it. Changed then runs once.
void TCustomEasyEditorAttributes::Assign(const TCustomEasyEditorAttributes& source) {
  if (&source == this)
    return;
  BeginUpdate();
  FCharset = source.FCharset;
  FColor = source.FColor;
  FBackColor = source.FBackColor;
  FName = source.FName;
  FPitch = source.FPitch;
  FSize = source.FSize;
  FStyle = source.FStyle;
  FScriptPosition = source.FScriptPosition;
  FChangedMask = source.FChangedMask;
  FLinkObject = source.FLinkObject;
  FHyperlink = source.FHyperlink;
  FExtraFlag = source.FExtraFlag;
  Changed();
  EndUpdate();
}

// Inside a bracket only the flag is set, so any number of changes produce a single Changed when
// EndUpdate closes the outermost bracket.
void TCustomEasyParagraph::NotifyChanged() {
  if (FUpdateCount > 0)
    FChangePending = true;
  else
    Changed();
}

void TCustomEasyParagraph::EndUpdate() {
  // An unmatched EndUpdate is ignored, so the count never goes below zero.
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0 && FChangePending) {
    FChangePending = false;
    Changed();
  }
}

void TCustomEasyParagraph::SetLeftIndent(int value) {
  if (value == FLeftIndent)
    return;
  FLeftIndent = value;
  NotifyChanged();
}

void TCustomEasyParagraph::SetFirstIndent(int value) {
  if (value == FFirstIndent)
    return;
  FFirstIndent = value;
  NotifyChanged();
}

void TCustomEasyParagraph::SetRightIndent(int value) {
  if (value == FRightIndent)
    return;
  FRightIndent = value;
  NotifyChanged();
}

// Setting the same value returns before the bracket, so FNumberingRestart is only reset to 1 on a
// real change.
void TCustomEasyParagraph::SetNumbering(TEasyNumbering value) {
  if (value == FNumbering)
    return;
  const bool switchedOn = FNumbering == nmNone && value != nmNone;
  // The bracket gathers the notices from the nested setters into one Changed. Example: with first
  // indent 10, turning bullets on gives first -24 and left 48. With first indent 0, the indents
  // are left as they were.
  BeginUpdate();
  FNumbering = value;
  FNumberingRestart = 1;
  if (switchedOn) {
    if (FFirstIndent != 0) {
      SetFirstIndent(-24);
      SetLeftIndent(48);
    }
    SetNumberStart(1);
  }
  // This keeps the notice even when every nested setter found its value already in place.
  NotifyChanged();
  EndUpdate();
}

void TCustomEasyParagraph::SetAlignment(TEasyAlignment value) {
  if (value == FAlignment)
    return;
  FAlignment = value;
  NotifyChanged();
}

void TCustomEasyParagraph::SetNumberingStyle(std::uint8_t value) {
  if (value == FNumberingStyle)
    return;
  FNumberingStyle = value;
  NotifyChanged();
}

void TCustomEasyParagraph::SetNumberStart(int value) {
  if (value == FNumberStart)
    return;
  FNumberStart = value;
  NotifyChanged();
}

// The direct copy skips SetNumbering's indent rules, so the source's indents arrive unchanged. The
// update count and pending flag stay this object's own.
void TCustomEasyParagraph::Assign(const TCustomEasyParagraph& source) {
  if (&source == this)
    return;
  BeginUpdate();
  FLeftIndent = source.FLeftIndent;
  FFirstIndent = source.FFirstIndent;
  FRightIndent = source.FRightIndent;
  FNumbering = source.FNumbering;
  FAlignment = source.FAlignment;
  FNumberingStyle = source.FNumberingStyle;
  FNumberStart = source.FNumberStart;
  FNumberingRestart = source.FNumberingRestart;
  NotifyChanged();
  EndUpdate();
}
