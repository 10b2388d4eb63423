// The exception family of the platform layer.
#pragma once

#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
