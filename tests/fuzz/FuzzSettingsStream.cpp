// libFuzzer target: the component stream, binary and text forms. What reads must write a stream that reads
// back to the same bytes (bytes, not values: a NaN never equals itself).
#include "text/settings/EasyComponentStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckRoundTrip(const TEasyStreamObject& object) {
  const std::string written = WriteComponentStream(object);
  if (WriteComponentStream(ReadComponentStream(written)) != written)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    CheckRoundTrip(ReadComponentStream(bytes));
  } catch (const EEasyStreamError&) {
  }
  try {
    CheckRoundTrip(TextToComponentStream(bytes));
  } catch (const EEasyStreamError&) {
  }
  return 0;
}
