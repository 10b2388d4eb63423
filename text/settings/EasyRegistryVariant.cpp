// Registry values typed by a variant, over the settings store.
#include "text/settings/EasyRegistryVariant.h"

#include <bit>
#include <optional>

#include "platform/core/SettingsStore.h"
#include "text/base/EasyError.h"

namespace {

// Byte i holds bits 8*i to 8*i+7, low byte first whatever the host order: 0x0102 gives 02 01 00 00
// 00 00 00 00.
std::string EightBytes(std::uint64_t bits) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
  return bytes;
}

// The reverse of EightBytes; any length other than eight gives nothing, and the caller then falls
// back to its default.
std::optional<std::uint64_t> FromEightBytes(const std::string& bytes) {
  if (bytes.size() != 8)
    return std::nullopt;
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= std::uint64_t{static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])} << (8 * i);
  return bits;
}

// Merges the lambdas below into one visitor with an operator() for each alternative.
template <class... F>
struct TOverload : F... {
  using F::operator()...;
};

} // namespace

TEasyVariant RegistryReadVariant(const std::string& key, const std::string& name, const TEasyVariant& defaultValue) {
  // An empty default has no kind to read, so the store is not even consulted.
  if (std::holds_alternative<std::monostate>(defaultValue))
    return defaultValue;
  const std::optional<TRegValue> stored = TSettingsStore::Default().ReadValue(key, name);
  if (!stored)
    return defaultValue;
  const bool isNumber = stored->Type == TRegValueType::Integer;
  // Decoded once for the float, date and currency branches; a binary value of the wrong size gives
  // none, and those branches return the default.
  const std::optional<std::uint64_t> bits =
      stored->Type == TRegValueType::Binary ? FromEightBytes(stored->Bytes) : std::nullopt;
  return std::visit(
      TOverload{
          [&](std::monostate) { return defaultValue; },
          [&](bool) { return isNumber ? TEasyVariant(stored->Number != 0) : defaultValue; },
          [&](const WideString&) {
            return stored->Type == TRegValueType::String ? TEasyVariant(Utf8ToWide(stored->Text)) : defaultValue;
          },
          [&](std::int16_t) {
            // The stored number is narrowed to 16 bits with no range check.
            return isNumber ? TEasyVariant(static_cast<std::int16_t>(stored->Number)) : defaultValue;
          },
          [&](std::int32_t) { return isNumber ? TEasyVariant(std::int32_t{stored->Number}) : defaultValue; },
          [&](TEasyDateTime) {
            // The eight bytes are the raw bits of the day count, as written by the date branch of
            // RegistryWriteVariant.
            return bits ? TEasyVariant(TEasyDateTime{std::bit_cast<double>(*bits)}) : defaultValue;
          },
          [&](float) { return bits ? TEasyVariant(static_cast<float>(std::bit_cast<double>(*bits))) : defaultValue; },
          [&](double) { return bits ? TEasyVariant(std::bit_cast<double>(*bits)) : defaultValue; },
          [&](TEasyCurrency) {
            return bits ? TEasyVariant(TEasyCurrency{static_cast<std::int64_t>(*bits)}) : defaultValue;
          },
      },
      defaultValue);
}

void RegistryWriteVariant(const std::string& key, const std::string& name, const TEasyVariant& value) {
  const TRegValue stored = std::visit(
      TOverload{
          [](std::monostate) -> TRegValue { throw EEasyError("Unknown Registry Type"); },
          [](bool v) { return TRegValue::FromInteger(v ? 1 : 0); },
          [](const WideString& v) { return TRegValue::FromString(WideToUtf8(v)); },
          [](std::int16_t v) { return TRegValue::FromInteger(v); },
          [](std::int32_t v) { return TRegValue::FromInteger(v); },
          [](TEasyDateTime v) { return TRegValue::FromBytes(EightBytes(std::bit_cast<std::uint64_t>(v.Days))); },
          [](float v) {
            // A float is widened to double first, so floats and doubles share one eight-byte form.
            return TRegValue::FromBytes(EightBytes(std::bit_cast<std::uint64_t>(static_cast<double>(v))));
          },
          [](double v) { return TRegValue::FromBytes(EightBytes(std::bit_cast<std::uint64_t>(v))); },
          [](TEasyCurrency v) {
            // The signed amount is stored as its 64-bit pattern; reading casts it back, so
            // negative amounts survive.
            return TRegValue::FromBytes(EightBytes(static_cast<std::uint64_t>(v.TenThousandths)));
          },
      },
      value);
  // The store is written only after the conversion succeeds, so an empty variant throws before
  // anything changes.
  TSettingsStore::Default().WriteValue(key, name, stored);
}
