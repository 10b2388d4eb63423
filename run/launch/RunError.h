// The exception family of the run-and-preview layer.
#pragma once

#include <stdexcept>
#include <string>

class ERunError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
