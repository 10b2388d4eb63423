// Dialog placements in the settings file.
#include "text/settings/EasyDialogSettings.h"

#include "text/base/EasyError.h"
#include "text/settings/EasySettings.h"
#include "text/base/EasyUtils.h"

namespace {

// Little-endian, low byte first, so 44 is written as 2C 00 00 00.
void PutInt(std::string& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Reads four bytes at at and advances it. The caller must ensure four remain; FromBytes does this
// by requiring exactly 44 bytes, eleven fields of four.
std::int32_t GetInt(std::string_view in, std::size_t& at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(in[at++])} << (8 * i);
  return static_cast<std::int32_t>(value);
}

} // namespace

// Writes eleven integers: size, flags, show command, the minimised and maximised positions, then
// the normal rectangle.
std::string TEasyWindowPlacement::ToBytes() const {
  std::string bytes;
  bytes.reserve(Size);
  PutInt(bytes, static_cast<std::int32_t>(Size));
  PutInt(bytes, static_cast<std::int32_t>(Flags));
  PutInt(bytes, static_cast<std::int32_t>(ShowCmd));
  for (const TPoint& p : {MinPosition, MaxPosition}) {
    PutInt(bytes, p.X);
    PutInt(bytes, p.Y);
  }
  PutInt(bytes, NormalPosition.Left);
  PutInt(bytes, NormalPosition.Top);
  PutInt(bytes, NormalPosition.Right);
  PutInt(bytes, NormalPosition.Bottom);
  return bytes;
}

std::optional<TEasyWindowPlacement> TEasyWindowPlacement::FromBytes(std::string_view bytes) {
  if (bytes.size() != Size)
    return std::nullopt;
  std::size_t at = 4; // the length field says nothing the size does not
  TEasyWindowPlacement p;
  p.Flags = static_cast<std::uint32_t>(GetInt(bytes, at));
  p.ShowCmd = static_cast<std::uint32_t>(GetInt(bytes, at));
  p.MinPosition.X = GetInt(bytes, at);
  p.MinPosition.Y = GetInt(bytes, at);
  p.MaxPosition.X = GetInt(bytes, at);
  p.MaxPosition.Y = GetInt(bytes, at);
  p.NormalPosition.Left = GetInt(bytes, at);
  p.NormalPosition.Top = GetInt(bytes, at);
  p.NormalPosition.Right = GetInt(bytes, at);
  p.NormalPosition.Bottom = GetInt(bytes, at);
  return p;
}

// The placement is restored here, so the form's window must already exist when the settings object
// is built.
TEasyDialogSettings::TEasyDialogSettings(TEasyDialogForm& owner, std::string dialogName)
    : FOwner(owner), FDialogName(std::move(dialogName)) {
  RestorePlacement();
}

// Saving in the destructor ties the stored placement to the end of this object's life; nothing is
// saved if the window is already gone by then.
TEasyDialogSettings::~TEasyDialogSettings() { SavePlacement(); }

const std::string& TEasyDialogSettings::FileName() const {
  return FSettingsFileName.empty() ? EasySettingsFileName() : FSettingsFileName;
}

// An empty, non-hex or wrong-length value all leave placement empty. The form is then centred: a
// form 800 wide on a screen 1920 wide gets left (1920 - 800) / 2 = 560.
void TEasyDialogSettings::RestorePlacement() {
  if (FDialogName.empty() || !FOwner.WindowExists())
    return;
  std::optional<TEasyWindowPlacement> placement;
  try {
    placement = TEasyWindowPlacement::FromBytes(HexToStr(TEasyIniFile(FileName()).ReadString(ValueName(), "")));
  } catch (const EEasyError&) {
    // A damaged value is no placement: the dialog is centred and the value replaced when it closes.
  }
  if (placement) {
    const TRect& r = placement->NormalPosition;
    FOwner.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  } else {
    const int width = FOwner.Width();
    const int height = FOwner.Height();
    FOwner.SetBounds((FOwner.ScreenWidth() - width) / 2, (FOwner.ScreenHeight() - height) / 2, width, height);
  }
}

// Overwrites the value with 88 hex digits, two per byte of the 44-byte placement.
void TEasyDialogSettings::SavePlacement() {
  if (FDialogName.empty() || !FOwner.WindowExists())
    return;
  TEasyIniFile file(FileName());
  file.WriteString(ValueName(), StrToHex(FOwner.GetPlacement().ToBytes()));
}
