// The language-text lookup.
#include "platform/core/LangStrings.h"

// The identifier is not used: each overload returns a copy of the default text unchanged.
std::string GetLangString(std::string_view, std::string_view defaultText) {
  return std::string(defaultText);
}

std::u16string GetLangString(std::string_view, std::u16string_view defaultText) {
  return std::u16string(defaultText);
}
