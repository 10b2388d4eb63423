// The editor's open of a whole file, as the open benchmarks time it.
#include "bench/support/OpenedDocument.h"

#include <cstdlib>

#include "bench/support/SamplePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "text/source/EasyEditSource.h"
#include "text/syntax/EasyParser.h"

TEasyParser& ProgramParser() {
  // The function-local static is initialised once, even when called from several threads. The
  // parser is never deleted, so it lives until exit.
  static TEasyParser* parser = [] {
    auto* p = new TEasyParser;
    p->LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    return p;
  }();
  return *parser;
}

std::unique_ptr<TEasyEditSource> OpenAndColourAll(const std::string& fileName) {
  auto source = std::make_unique<TEasyEditSource>();
  source->SetParser(&ProgramParser());
  source->LoadFromFile(fileName);
  // Parsing to EasyToEndOfText colours every line before the source is returned, so the caller
  // gets a fully coloured document.
  source->ParseToLine(EasyToEndOfText);
  return source;
}

std::string WriteSampleFile(const std::string& baseName) {
  const std::string name = GetTempFolder() + baseName;
  if (!WriteStringToFile(name, SampleUtf8(kSampleFileBytes)))
    std::abort();
  return name;
}
