// Looking for one UTF-16 unit in a text, eight units at a time where the processor allows.
#pragma once

#include <cstddef>
#include <string_view>

// The index of the first unit equal to unit; npos when there is none.
std::size_t FindUnit(std::u16string_view text, char16_t unit);
