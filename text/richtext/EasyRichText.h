// Attributes of formatted text: character attributes, paragraph attributes and embedded pictures. They
// carry no text; a reader fills them and hands them with runs of text to a painter or an exporter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"

// Which fields of a character-attributes object were set.
using TEasyAttributesMask = std::uint32_t;
inline constexpr TEasyAttributesMask eamColor = 0x1;
inline constexpr TEasyAttributesMask eamBackColor = 0x2;
inline constexpr TEasyAttributesMask eamName = 0x4;
inline constexpr TEasyAttributesMask eamCharset = 0x8;
inline constexpr TEasyAttributesMask eamPitch = 0x10;
inline constexpr TEasyAttributesMask eamSize = 0x20;
inline constexpr TEasyAttributesMask eamBold = 0x40;
inline constexpr TEasyAttributesMask eamItalic = 0x80;
inline constexpr TEasyAttributesMask eamStrikeOut = 0x100;
inline constexpr TEasyAttributesMask eamUnderline = 0x200;
inline constexpr TEasyAttributesMask eamSubscript = 0x400;
inline constexpr TEasyAttributesMask eamSuperscript = 0x800;
inline constexpr TEasyAttributesMask eamStyle = 0x1000;
inline constexpr TEasyAttributesMask eamScriptPosition = 0x2000;
inline constexpr TEasyAttributesMask eamLinkObject = 0x4000;
inline constexpr TEasyAttributesMask eamHyperlink = 0x8000;
inline constexpr TEasyAttributesMask eamExtraFlag = 0x10000;

enum TEasyScriptPosition : std::uint8_t { spNormal, spSubscript, spSuperscript };

// A font as formatted text describes it: size in points, colour -1 when the text's default applies.
struct TEasyTextFont {
  WideString Name;
  std::uint8_t Charset = 0;
  std::uint8_t Pitch = 0;
  int Size = 0;
  TFontStyles Style = 0;
  TColor Color = clNoColor;
};

class TCustomEasyEditorAttributes {
public:
  virtual ~TCustomEasyEditorAttributes() = default;

  std::uint8_t Charset() const { return FCharset; }
  TColor Color() const { return FColor; }
  TColor BackColor() const { return FBackColor; }
  const WideString& Name() const { return FName; }
  std::uint8_t Pitch() const { return FPitch; }
  int Size() const { return FSize; }
  TFontStyles Style() const { return FStyle; }
  TEasyScriptPosition ScriptPosition() const { return FScriptPosition; }
  TEasyAttributesMask ChangedMask() const { return FChangedMask; }
  std::int32_t LinkObject() const { return FLinkObject; }
  const WideString& Hyperlink() const { return FHyperlink; }
  std::uint8_t ExtraFlag() const { return FExtraFlag; }

  // Each setter stores the value even when it is the same, since the mask records that it was given.
  void SetCharset(std::uint8_t value);
  void SetColor(TColor value);
  void SetBackColor(TColor value);
  void SetName(const WideString& value);
  void SetPitch(std::uint8_t value);
  void SetSize(int value);
  // Also marks each style element present (bold, italic, underline, strike-out).
  void SetStyle(TFontStyles value);
  // Marks subscript or superscript, and unmarks the other.
  void SetScriptPosition(TEasyScriptPosition value);
  void SetLinkObject(std::int32_t value);
  void SetHyperlink(const WideString& value);
  void SetExtraFlag(std::uint8_t value);

  // Colour, name, charset, style, size and pitch through the setters; the script position becomes normal.
  void Assign(const TEasyTextFont& font);
  // Every field, the mask included.
  void Assign(const TCustomEasyEditorAttributes& source);

protected:
  virtual void Changed() {}
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}

private:
  void Mark(TEasyAttributesMask bits);

  std::uint8_t FCharset = 0;
  TColor FColor = clNoColor;
  TColor FBackColor = clNoColor;
  WideString FName;
  std::uint8_t FPitch = 0;
  int FSize = 0;
  TFontStyles FStyle = 0;
  TEasyScriptPosition FScriptPosition = spNormal;
  TEasyAttributesMask FChangedMask = 0;
  std::int32_t FLinkObject = 0;
  WideString FHyperlink;
  std::uint8_t FExtraFlag = 0;
};

enum TEasyAlignment : std::uint8_t { algLeft, algCenter, algRight, algJustify };

enum TEasyNumbering : std::uint8_t { nmNone, nmBullets, nmNumbers };

class TCustomEasyParagraph {
public:
  virtual ~TCustomEasyParagraph() = default;

  int LeftIndent() const { return FLeftIndent; }
  int FirstIndent() const { return FFirstIndent; }
  int RightIndent() const { return FRightIndent; }
  TEasyNumbering Numbering() const { return FNumbering; }
  virtual TEasyAlignment Alignment() const { return FAlignment; }
  std::uint8_t NumberingStyle() const { return FNumberingStyle; }
  int NumberStart() const { return FNumberStart; }
  int NumberingRestart() const { return FNumberingRestart; }

  // Setters store a changed value and notify; inside an update bracket the notice waits for its end.
  void SetLeftIndent(int value);
  void SetFirstIndent(int value);
  void SetRightIndent(int value);
  // Switching numbering on restarts it at 1, and turns an existing first-line indent into the list's
  // hanging indent (first -24, left 48).
  void SetNumbering(TEasyNumbering value);
  virtual void SetAlignment(TEasyAlignment value);
  void SetNumberingStyle(std::uint8_t value);
  void SetNumberStart(int value);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // The paragraph values (indents, numbering, alignment), taken as they are stored.
  void Assign(const TCustomEasyParagraph& source);

protected:
  virtual void Changed() {}
  // Calls Changed now, or at the end of the update bracket.
  void NotifyChanged();

private:
  int FLeftIndent = 0;
  int FFirstIndent = 0;
  int FRightIndent = 0;
  TEasyNumbering FNumbering = nmNone;
  TEasyAlignment FAlignment = algLeft;
  std::uint8_t FNumberingStyle = 0;
  int FNumberStart = 1;
  int FNumberingRestart = 0;
  int FUpdateCount = 0;
  bool FChangePending = false;
};

// A picture as the platform's graphic classes hold it; the text engine only asks its size.
class TEasyGraphic {
public:
  virtual ~TEasyGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The picture in its file format, for saving beside an exported page; nothing when it cannot be stored.
  virtual std::optional<std::string> FileData() const { return std::nullopt; }
};

// An embedded picture. The graphic belongs to whoever made it; the object only points at it.
class TCustomEasyEditorObject {
public:
  virtual ~TCustomEasyEditorObject() = default;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Drawn scaled to Width and Height.
  bool Stretch() const { return FStretch; }
  // The picture's file name when exported.
  const WideString& Name() const { return FName; }
  virtual TEasyGraphic* GetGraphic() const { return FGraphic; }

  void SetWidth(int value) { FWidth = value; }
  void SetHeight(int value) { FHeight = value; }
  void SetStretch(bool value) { FStretch = value; }
  void SetName(const WideString& value) { FName = value; }
  void SetGraphic(TEasyGraphic* value) { FGraphic = value; }

private:
  int FWidth = 16;
  int FHeight = 16;
  bool FStretch = false;
  TEasyGraphic* FGraphic = nullptr;
  WideString FName;
};
