// Builds the fixed texts of the list errors.
#include "text/base/EasyError.h"

#include <cstdio>

void RaiseListIndexError(long long index) {
  throw EEasyListError("List Index out of bounds Index: " + std::to_string(index));
}

void RaiseDuplicateError(std::uintmax_t itemValue) {
  char text[64];
  std::snprintf(text, sizeof text, "List does not allow duplicates ($0%jx)", itemValue);
  throw EEasyListError(text);
}
