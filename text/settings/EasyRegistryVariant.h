// One registry value read or written with the kind its variant holds; the history combo boxes keep their
// lists this way.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/Registry.h"
#include "platform/core/WideString.h"

// The editor family's key in the current user's settings.
inline const std::string EditorSettingsRegKey = std::string(MainRegKey) + "\\Editor Settings";

// A date and time as days since 1899-12-30 with the time as the fraction.
struct TEasyDateTime {
  double Days = 0;
  bool operator==(const TEasyDateTime&) const = default;
};
// A fixed-point amount in ten-thousandths.
struct TEasyCurrency {
  std::int64_t TenThousandths = 0;
  bool operator==(const TEasyCurrency&) const = default;
};

// The empty variant stands for every type the registry cannot hold.
using TEasyVariant = std::variant<std::monostate, bool, WideString, TEasyDateTime, std::int16_t, std::int32_t,
                                  float, double, TEasyCurrency>;

// The stored value of the kind of defaultValue. A missing key or value, a value stored as another kind and
// an empty default all give the default; the key is never created.
TEasyVariant RegistryReadVariant(const std::string& key, const std::string& name, const TEasyVariant& defaultValue);
// Writes the value, creating the key when needed: Booleans and integers as numbers, strings as text, floats,
// dates and currency as their eight bytes. Raises EEasyError "Unknown Registry Type" for the empty variant
// and EPlatformError when the settings cannot be written.
void RegistryWriteVariant(const std::string& key, const std::string& name, const TEasyVariant& value);
