// Every text the user reads passes through here with its identifier, so a language table can go behind it.
#pragma once

#include <string>
#include <string_view>

// The default text; the identifier names the text for a future translation.
std::string GetLangString(std::string_view identifier, std::string_view defaultText);
std::u16string GetLangString(std::string_view identifier, std::u16string_view defaultText);
