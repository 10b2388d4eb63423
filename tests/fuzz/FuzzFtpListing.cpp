// libFuzzer target: the FTP folder listing parser (UNIX and DOS lines), on text as a server sends it.
#include "ftp/control/FtpListing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const IListEntries entries = IListEntries::Parse(text);
  for (int i = 1; i <= entries.Count(); ++i)
    if (entries.Item(i).Name.isEmpty() || entries.Item(i).Size < 0)
      std::abort();
  return 0;
}
