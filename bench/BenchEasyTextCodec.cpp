// Detecting, decoding and encoding a 50 MB document, and loading and saving it through a real file, alone
// and into the line store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench/support/SamplePage.h"
#include "platform/core/CodePages.h"
#include "text/lines/EasyStrings.h"
#include "text/encodings/EasyTextCodec.h"
#include "text/encodings/EasyTextFile.h"

namespace {

// Target size in characters. One character is one byte for the 8-bit encoding.
constexpr std::size_t kBytes = 50u << 20;

// PHP in HTML with some accented letters and signs, as a European project's files are.
const WideString& LargeText() {
  static const WideString text = SampleText(kBytes);
  return text;
}

// Encoded once and cached. It feeds the decode benchmark and the byte count of the file round
// trip.
const AnsiString& Utf8Bytes() {
  static const AnsiString bytes = EncodeText(LargeText(), teUtf8);
  return bytes;
}

const AnsiString& AnsiBytes() {
  static const AnsiString bytes = EncodeText(LargeText(), teAnsi);
  return bytes;
}

// Only the Shift JIS benchmark passes true for the japanese flag of DecodeText.
void Decode(benchmark::State& state, const AnsiString& bytes, bool japanese) {
  for (auto _ : state) {
    TEasyDecodedText text = DecodeText(bytes, japanese);
    benchmark::DoNotOptimize(text.Text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_DetectAndDecodeUtf8(benchmark::State& state) { Decode(state, Utf8Bytes(), false); }
BENCHMARK(BM_DetectAndDecodeUtf8)->Unit(benchmark::kMillisecond);

void BM_DetectAndDecodeWindows1252(benchmark::State& state) { Decode(state, AnsiBytes(), false); }
BENCHMARK(BM_DetectAndDecodeWindows1252)->Unit(benchmark::kMillisecond);

void BM_DetectAndDecodeShiftJis(benchmark::State& state) {
  // Repeats two lines until the text holds at least kBytes / 2 characters. Most of them take two
  // bytes in Shift JIS, so the byte string comes close in size to the other inputs.
  static const AnsiString bytes = [] {
    WideString text;
    while (text.size() < kBytes / 2)
      text += u"// \u65E5\u672C\u8A9E\u306E\u30B3\u30E1\u30F3\u30C8\r\n$x = \"\u3053\u3093\u306B\u3061\u306F\";\r\n";
    return WideToCodePage(text, CodePageShiftJis);
  }();
  Decode(state, bytes, true);
}
BENCHMARK(BM_DetectAndDecodeShiftJis)->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state, TEasyTextEncoding encoding) {
  const WideString& text = LargeText();
  // The encoded size is the same every iteration, so the last one stands for all.
  std::size_t size = 0;
  for (auto _ : state) {
    const AnsiString bytes = EncodeText(text, encoding);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  // Throughput counts output bytes, which differ between UTF-8 and the 8-bit encoding for the same
  // text.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_EncodeUtf8(benchmark::State& state) { Encode(state, teUtf8); }
BENCHMARK(BM_EncodeUtf8)->Unit(benchmark::kMillisecond);

void BM_EncodeWindows1252(benchmark::State& state) { Encode(state, teAnsi); }
BENCHMARK(BM_EncodeWindows1252)->Unit(benchmark::kMillisecond);

// mkdtemp fills in the Xs and creates the folder once, and the program aborts if that fails. Every
// file benchmark shares this one path. Each removes its file at the end, but the folder stays.
std::string ScratchFile() {
  static const std::string name = [] {
    std::string folder = "/tmp/azarod-bench-XXXXXX";
    if (!mkdtemp(folder.data()))
      std::abort();
    return folder.append("/big.php");
  }();
  return name;
}

void BM_SaveAndLoadFileUtf8(benchmark::State& state) {
  const std::string file = ScratchFile();
  for (auto _ : state) {
    SaveTextFile(file, LargeText(), teUtf8);
    TEasyDecodedText text = LoadTextFile(file, false);
    benchmark::DoNotOptimize(text.Text.data());
  }
  unlink(file.c_str());
  // Doubled because each iteration writes the UTF-8 bytes once and reads them back once.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Bytes().size() * 2));
}
BENCHMARK(BM_SaveAndLoadFileUtf8)->Unit(benchmark::kMillisecond);

// The whole open of a document (read, detect, decode, split into lines) and its save (join, encode, write
// to a temporary file, sync, rename).
void LoadLineStore(benchmark::State& state, TEasyTextEncoding encoding) {
  const std::string file = ScratchFile();
  // Written once before the loop, so only loading is timed. The size is encoded again to match the
  // bytes on disk.
  SaveTextFile(file, LargeText(), encoding);
  const std::size_t size = EncodeText(LargeText(), encoding).size();
  for (auto _ : state) {
    TEasyStrings lines;
    // A new store each iteration. The previous lines are freed at the end of the loop body, inside
    // timing.
    lines.LoadFromFile(file);
    benchmark::DoNotOptimize(lines.GetCount());
  }
  unlink(file.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void SaveLineStore(benchmark::State& state, TEasyTextEncoding encoding) {
  const std::string file = ScratchFile();
  TEasyStrings lines;
  lines.SetTextStr(LargeText());
  // Sets the encoding SaveToFile writes in. Every iteration overwrites the same file.
  lines.SetEncoding(encoding);
  const std::size_t size = EncodeText(LargeText(), encoding).size();
  for (auto _ : state)
    lines.SaveToFile(file);
  // Only the file is removed here, while the scratch folder remains.
  unlink(file.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_LineStoreLoadUtf8(benchmark::State& state) { LoadLineStore(state, teUtf8); }
BENCHMARK(BM_LineStoreLoadUtf8)->Unit(benchmark::kMillisecond);

void BM_LineStoreLoadWindows1252(benchmark::State& state) { LoadLineStore(state, teAnsi); }
BENCHMARK(BM_LineStoreLoadWindows1252)->Unit(benchmark::kMillisecond);

void BM_LineStoreSaveUtf8(benchmark::State& state) { SaveLineStore(state, teUtf8); }
BENCHMARK(BM_LineStoreSaveUtf8)->Unit(benchmark::kMillisecond);

void BM_LineStoreSaveWindows1252(benchmark::State& state) { SaveLineStore(state, teAnsi); }
BENCHMARK(BM_LineStoreSaveWindows1252)->Unit(benchmark::kMillisecond);

} // namespace
