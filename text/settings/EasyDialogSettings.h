// Dialog positions kept in the settings file: each dialog's window placement under
// "DialogSettings\<dialog name>", restored when the dialog opens and saved when it closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/base/EasyTypes.h"

// The window placement as the settings file stores it: 44 bytes, little-endian, in this order.
struct TEasyWindowPlacement {
  static constexpr std::uint32_t Size = 44;
  static constexpr std::uint32_t SW_SHOWNORMAL = 1;
  static constexpr std::uint32_t SW_SHOWMAXIMIZED = 3;

  std::uint32_t Flags = 0;
  std::uint32_t ShowCmd = SW_SHOWNORMAL;
  TPoint MinPosition{-1, -1};
  TPoint MaxPosition{-1, -1};
  TRect NormalPosition;

  // With the length field set to 44.
  std::string ToBytes() const;
  // Only exactly 44 bytes are a placement.
  static std::optional<TEasyWindowPlacement> FromBytes(std::string_view bytes);
  bool operator==(const TEasyWindowPlacement&) const = default;
};

// What the dialog settings need of their dialog; the widget layer implements it for a real form.
class TEasyDialogForm {
public:
  virtual ~TEasyDialogForm() = default;
  // False before the form's window exists (or after it is gone); nothing is restored or saved then.
  virtual bool WindowExists() const = 0;
  // The form's placement, its normal rectangle being its bounds when not maximised.
  virtual TEasyWindowPlacement GetPlacement() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  // The size of the screen the form opens on.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
};

class TEasyDialogSettings {
public:
  // Restores the dialog's placement at once (nothing with an empty name).
  TEasyDialogSettings(TEasyDialogForm& owner, std::string dialogName);
  // Saves the placement.
  ~TEasyDialogSettings();
  TEasyDialogSettings(const TEasyDialogSettings&) = delete;
  TEasyDialogSettings& operator=(const TEasyDialogSettings&) = delete;

  const std::string& DialogName() const { return FDialogName; }
  void SetDialogName(std::string name) { FDialogName = std::move(name); }
  // The settings file used; the shared one unless set.
  void SetSettingsFileName(std::string fileName) { FSettingsFileName = std::move(fileName); }

  // A stored 44-byte placement moves and sizes the form to its normal rectangle; anything else centres the
  // form on the screen at its own size.
  void RestorePlacement();
  void SavePlacement();

private:
  std::string ValueName() const { return "DialogSettings\\" + FDialogName; }
  const std::string& FileName() const;

  TEasyDialogForm& FOwner;
  std::string FDialogName;
  std::string FSettingsFileName;
};
