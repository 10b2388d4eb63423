// Mask matching over a large PHP file: forward search line by line, as Find does, and MatchAt at every
// token start with the PHP scheme's masks, as the syntax colouring does.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/support/SamplePage.h"
#include "text/search/EasyRegExpr.h"

namespace {

constexpr std::size_t kTextBytes = 50'000'000;

const TSampleLines& PhpLines() {
  static const TSampleLines lines = SampleLines(kTextBytes);
  return lines;
}

// Every match of the mask in every line, each search going on after the previous match.
void SearchAllLines(benchmark::State& state, const char16_t* mask) {
  TEasyRegExpr expr(mask, false);
  const auto& lines = PhpLines().Lines;
  for (auto _ : state) {
    int found = 0;
    for (const WideString& line : lines) {
      int pos = 1, len = 0;
      // Search clamps a start beyond the line to its last character, so the caller stops there.
      while (pos <= static_cast<int>(line.size()) && expr.Search(line, pos, len, true)) {
        ++found;
        pos += std::max(len, 1);
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * PhpLines().Utf8Bytes);
}

void BM_MaskSearchLiteralLed(benchmark::State& state) { SearchAllLines(state, u"calculate_[a-z]+"); }
BENCHMARK(BM_MaskSearchLiteralLed)->Unit(benchmark::kMillisecond);

void BM_MaskSearchIdentifiers(benchmark::State& state) { SearchAllLines(state, u"[a-z_]+[0-9]*"); }
BENCHMARK(BM_MaskSearchIdentifiers)->Unit(benchmark::kMillisecond);

// The PHP state's masks filed by first character as the rule compiler files them; the later rule wins.
class TPhpMaskBuckets {
public:
  TPhpMaskBuckets() {
    for (const char16_t* mask : {u"?>", u"%>", u"</script>", u"//", u"\\#", u"/\\*", u"[a-z_A-Z][a-z_A-Z0-9]*",
                                 u"[0-9][0-9]*", u"0x[0-9A-F]+", u"[1-9][0-9]*\\.[0-9]*",
                                 u"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", u"\\'", u"\\\"", u"\\`"}) {
      FMasks.push_back(std::make_unique<TEasyRegExpr>(mask, false));
      const TEasyMaskItem& first = *FMasks.back()->FirstMatchItem();
      for (unsigned c = 0; c < 256; ++c) {
        const bool accepts = first.Kind == mkAny ||
                             (first.Kind == mkSet && first.Set.Contains(static_cast<unsigned char>(c)) != first.Negated) ||
                             ((first.Kind == mkChar || first.Kind == mkEscape) && (first.Ch & 0xFF) == c);
        if (accepts)
          FBuckets[c].push_back(FMasks.back().get());
      }
    }
  }

  // Walks one line token by token; returns the number of tokens.
  int Tokenize(const WideString& line) {
    int tokens = 0;
    for (int pos = 0; pos < static_cast<int>(line.size()); ++tokens) {
      const auto& bucket = FBuckets[UpCaseChar(line[pos]) & 0xFF];
      int len = 1;
      for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
        if ((*it)->MatchAt(line, pos, pos == 0, len))
          break;
      pos += std::max(len, 1);
    }
    return tokens;
  }

private:
  std::vector<std::unique_ptr<TEasyRegExpr>> FMasks;
  std::array<std::vector<TEasyRegExpr*>, 256> FBuckets;
};

void BM_MaskTokenizePhpLines(benchmark::State& state) {
  TPhpMaskBuckets buckets;
  const auto& lines = PhpLines().Lines;
  for (auto _ : state) {
    int tokens = 0;
    for (const WideString& line : lines)
      tokens += buckets.Tokenize(line);
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * PhpLines().Utf8Bytes);
}
BENCHMARK(BM_MaskTokenizePhpLines)->Unit(benchmark::kMillisecond);

} // namespace
