// Searching a 50 MB document for a text that is not there, so every line is read: plain, case-folded, whole
// words (a word part found often, never whole) and a mask; and grep -c on the same text as a file.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/SamplePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyStrings.h"

// Passed to posix_spawnp so grep gets this process's environment.
extern char** environ;

namespace {

// 50 MiB, that is 52,428,800 bytes.
constexpr std::size_t kDocumentBytes = 50u << 20;

struct TDocument {
  TEasyStrings Lines;
  std::size_t Bytes = 0;
  std::string FileName;
};

// Built once on the heap and never freed, so the exit handler can still reach FileName. Bytes is
// the UTF-8 size written to the file, so every search benchmark and grep report throughput over
// the same byte count.
const TDocument& Document() {
  static const TDocument* document = [] {
    auto* d = new TDocument;
    const WideString text = SampleText(kDocumentBytes, u"\n");
    d->Lines.SetTextStr(text);
    const std::string file = WideToUtf8(text);
    d->Bytes = file.size();
    d->FileName = GetTempFolder() + "bench-search.txt";
    WriteStringToFile(d->FileName, file);
    // Removes the scratch file on normal exit.
    std::atexit([] { std::remove(Document().FileName.c_str()); });
    return d;
  }();
  return *document;
}

// Characters 0 and 2 through 32 plus ASCII punctuation. Underscore is not in the list, so
// whole-word search treats it as part of a word.
const TEasyCharSet kDelimiters = TEasyCharSet().Include(0).Include(2, 32).Include("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~");

void SearchMissing(benchmark::State& state, const WideString& text, bool caseSensitive, bool wholeWords, bool mask) {
  const TDocument& document = Document();
  TEasySearchSettings settings;
  settings.TextToFind = text;
  settings.CaseSensitive = caseSensitive;
  settings.WholeWordsOnly = wholeWords;
  settings.RegularExpr = mask;
  for (auto _ : state) {
    // A new start position each iteration, so every search scans from the first line again.
    TPoint pos{1, 0};
    int len = 0;
    benchmark::DoNotOptimize(settings.Search(document.Lines, kDelimiters, pos, len));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.Bytes));
}

void BM_SearchPlainCaseSensitive(benchmark::State& state) { SearchMissing(state, u"customerName", true, false, false); }
void BM_SearchPlainAnyCase(benchmark::State& state) { SearchMissing(state, u"customerName", false, false, false); }
void BM_SearchWholeWords(benchmark::State& state) { SearchMissing(state, u"custome", true, true, false); }
void BM_SearchMask(benchmark::State& state) { SearchMissing(state, u"cust[0-9]+Name", true, false, true); }

// grep -c over the same text as a file.
void BM_GrepCount(benchmark::State& state) {
  const TDocument& document = Document();
  for (auto _ : state) {
    pid_t pid = 0;
    const char* argv[] = {"grep", "-c", "customerName", document.FileName.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // grep's count goes to /dev/null instead of mixing into the benchmark output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "grep", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      state.SkipWithError("grep cannot be started");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting for grep to exit puts its whole run inside the iteration.
    waitpid(pid, &status, 0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.Bytes));
}

} // namespace

BENCHMARK(BM_SearchPlainCaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPlainAnyCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWholeWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMask)->Unit(benchmark::kMillisecond);
// Real time, because grep's work happens in a child process whose CPU time this process does not
// see.
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime();
