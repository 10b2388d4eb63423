// The exception family of the text engine and the fixed texts of its list errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class EEasyError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A bad index or a refused duplicate in one of the engine's lists.
class EEasyListError : public EEasyError {
public:
  using EEasyError::EEasyError;
};

// Raises "List Index out of bounds Index: %d".
[[noreturn]] void RaiseListIndexError(long long index);

// Raises "List does not allow duplicates ($0%x)" with the item's value in hexadecimal.
[[noreturn]] void RaiseDuplicateError(std::uintmax_t itemValue);
