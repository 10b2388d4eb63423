// libFuzzer target: the RTF reader on any text, each byte one character.
#include "text/base/EasyError.h"
#include "text/richtext/EasyRtfImporter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(data, data + size);
  TEasyRtfImporter importer;
  importer.OnText = [](auto&&...) {};
  try {
    importer.Import(text);
  } catch (const EEasyError&) {
    // A picture the loader refused; there is no loader here, so this should not happen, but it is allowed.
  }
  return 0;
}
