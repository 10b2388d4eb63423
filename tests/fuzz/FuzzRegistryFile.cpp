// libFuzzer target: the settings file. Whatever it reads, it writes in a form that reads back the same.
#include "platform/core/RegistryData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  const std::string written =
      TRegistryData::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &errors).Serialize();
  errors.clear();
  if (TRegistryData::Parse(written, &errors).Serialize() != written || !errors.empty())
    std::abort();
  return 0;
}
