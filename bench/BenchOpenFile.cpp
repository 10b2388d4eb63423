// Opening a large file as the editor does, phase by phase: read, detect and decode, split into the line
// store, the first screen coloured, the rest coloured, and the whole open with all its colouring in one timing;
// then counting the lines that hold a word (beside grep -c on the same file) and exporting the coloured
// document as HTML.
//   BenchOpenFile [benchmark flags] [file]
// Without a file it writes an 11 MB PHP document of repeated sample pages to a temporary file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/OpenedDocument.h"
#include "editor/export/EasyHtmlExport.h"
#include "platform/core/Paths.h"
#include "text/source/EasyEditSource.h"
#include "text/syntax/EasyParser.h"
#include "text/search/EasySearchSettings.h"
#include "text/encodings/EasyTextCodec.h"
#include "text/encodings/EasyTextFile.h"

extern char** environ;

namespace {

constexpr int kScreenLines = 60;

std::string& FileName() {
  static std::string name;
  return name;
}

TEasyParser& Parser() { return ProgramParser(); }

void SetFileBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ReadFileBytes(FileName()).Size));
}

void BM_Read(benchmark::State& state) {
  for (auto _ : state) {
    const TEasyFileBytes bytes = ReadFileBytes(FileName());
    benchmark::DoNotOptimize(bytes.Data.get());
  }
  SetFileBytes(state);
}

void BM_DetectAndDecode(benchmark::State& state) {
  const TEasyFileBytes bytes = ReadFileBytes(FileName());
  for (auto _ : state) {
    TEasyDecodedText text = DecodeText(bytes.View(), false);
    benchmark::DoNotOptimize(text.Text.data());
  }
  SetFileBytes(state);
}

void BM_SplitIntoLineStore(benchmark::State& state) {
  const TEasyDecodedText text = DecodeText(ReadFileBytes(FileName()).View(), false);
  for (auto _ : state) {
    auto lines = std::make_unique<TEasyStrings>();
    lines->SetTextStr(text.Text);
    benchmark::DoNotOptimize(lines->GetCount());
    state.PauseTiming();
    lines.reset();
    state.ResumeTiming();
  }
  SetFileBytes(state);
}

// The whole open until the window can paint: an edit source with the parser loads the file and colours the
// lines of the first screen. The source is destroyed outside the timing.
void BM_OpenToFirstScreen(benchmark::State& state) {
  Parser();
  for (auto _ : state) {
    auto source = std::make_unique<TEasyEditSource>();
    source->SetParser(&Parser());
    source->LoadFromFile(FileName());
    source->ParseToLine(kScreenLines);
    benchmark::DoNotOptimize(source->Lines().GetCount());
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
  SetFileBytes(state);
}

// What the open leaves to do: colouring every other line.
void BM_ColourTheRest(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<TEasyEditSource>();
    source->SetParser(&Parser());
    source->LoadFromFile(FileName());
    source->ParseToLine(kScreenLines);
    state.ResumeTiming();
    source->ParseToLine(EasyToEndOfText);
    benchmark::DoNotOptimize(source->Lines().GetLineState(source->Lines().GetCount() - 1));
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
  SetFileBytes(state);
}

// Read, decode, split and colour every line, as the peer benchmark times its editor.
void BM_OpenAndColourAll(benchmark::State& state) {
  Parser();
  for (auto _ : state) {
    auto source = OpenAndColourAll(FileName());
    benchmark::DoNotOptimize(source->Lines().GetLineState(source->Lines().GetCount() - 1));
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
  SetFileBytes(state);
}

TEasyEditSource* LoadSource(TEasySourceOptions options) {
  auto* s = new TEasyEditSource;
  s->SetOptions(options);
  s->SetParser(&Parser());
  s->LoadFromFile(FileName());
  return s;
}

TEasyEditSource& LoadedSource() {
  static TEasyEditSource* source = LoadSource(EasyDefaultSourceOptions);
  return *source;
}

// Tabs kept in the text, as the program's editors keep them: readers see them expanded.
TEasyEditSource& LoadedSourceKeepingTabs() {
  static TEasyEditSource* source = LoadSource(EasyDefaultSourceOptions | srUseTab);
  return *source;
}

// Find as the dialog runs it, again and again from the line after each hit, counting the lines.
void CountLines(benchmark::State& state, const WideString& word, bool caseSensitive,
                TEasyEditSource& source = LoadedSource()) {
  const TEasyStrings& lines = source.Lines();
  const TEasyCharSet delimiters = TEasyCharSet().Include(0).Include(2, 32);
  TEasySearchSettings settings;
  settings.TextToFind = word;
  settings.CaseSensitive = caseSensitive;
  int count = 0;
  for (auto _ : state) {
    count = 0;
    TPoint pos{1, 0};
    int length = 0;
    while (settings.Search(lines, delimiters, pos, length)) {
      ++count;
      pos = {1, pos.Y + 1};
    }
  }
  state.counters["lines"] = count;
  SetFileBytes(state);
}

void BM_FindCountCaseSensitive(benchmark::State& state) { CountLines(state, u"function", true); }
void BM_FindCountAnyCase(benchmark::State& state) { CountLines(state, u"function", false); }
void BM_FindCountKeptTabs(benchmark::State& state) {
  CountLines(state, u"function", true, LoadedSourceKeepingTabs());
}

void Grep(benchmark::State& state, const char* option) {
  for (auto _ : state) {
    pid_t pid = 0;
    std::vector<const char*> argv{"grep", "-c"};
    if (option)
      argv.push_back(option);
    argv.insert(argv.end(), {"function", FileName().c_str(), nullptr});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("grep cannot be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  SetFileBytes(state);
}

void BM_GrepCountCaseSensitive(benchmark::State& state) { Grep(state, nullptr); }
void BM_GrepCountAnyCase(benchmark::State& state) { Grep(state, "-i"); }

// The export driver's work: each run of one style becomes one exporter call with that style's look.
void ExportHtml(TEasyEditSource& source, std::ostream& out) {
  const TEasyTextFont font{u"Courier New", 0, 0, 10, 0, clBlack};
  TEasyParser& parser = Parser();
  std::vector<std::unique_ptr<TCustomEasyEditorAttributes>> looks(static_cast<std::size_t>(parser.StyleCount()));
  const auto look = [&](std::uint16_t style) -> const TCustomEasyEditorAttributes* {
    if (style >= looks.size())
      return nullptr;
    auto& attrs = looks[style];
    if (!attrs) {
      attrs = std::make_unique<TCustomEasyEditorAttributes>();
      attrs->Assign(font);
      TColor color = clBlack;
      TFontStyles fontStyle = 0;
      parser.GetTokenFont(style, color, fontStyle);
      attrs->SetColor(color);
      attrs->SetStyle(fontStyle);
      attrs->SetBackColor(parser.GetTokenBackColor(style));
    }
    return attrs.get();
  };
  const TEasyStrings& lines = source.Lines();
  TEasyHtmlExporter exporter(out, font);
  exporter.SetFileName(FileName());
  exporter.SetProgressMaximum(lines.GetCount());
  WideString scratch;
  for (int y = 0; y < lines.GetCount(); ++y) {
    exporter.NewParagraph(nullptr, y > 0);
    const std::u16string_view text = lines.GetRawView(y, scratch);
    const std::span<const std::uint16_t> styles = lines.GetLineStyles(y);
    for (std::size_t x = 0; x < text.size();) {
      const std::uint16_t style = x < styles.size() ? styles[x] : EasyNoStyle;
      std::size_t end = x + 1;
      while (end < text.size() && (end < styles.size() ? styles[end] : EasyNoStyle) == style)
        ++end;
      exporter.AddText(text.substr(x, end - x), look(style), nullptr);
      x = end;
    }
  }
  exporter.Finish();
}

// Colour every line of the loaded file and write the page to a file.
void BM_ColourAndExportHtml(benchmark::State& state) {
  const std::string page = GetTempFolder() + "bench-open-export.html";
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<TEasyEditSource>();
    source->SetParser(&Parser());
    source->LoadFromFile(FileName());
    state.ResumeTiming();
    source->ParseToLine(EasyToEndOfText);
    std::ofstream out(page, std::ios::binary);
    ExportHtml(*source, out);
    out.close();
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
  std::remove(page.c_str());
  SetFileBytes(state);
}

long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// What a document opened and coloured whole keeps: its resident size once loaded, beside the text's UTF-16 size.
// Measured in a child, so the benchmarks' own documents do not count.
void ReportDocumentMemory() {
  const pid_t child = fork();
  if (child == 0) {
    Parser();
    // Free room the parent left in the heap would take the load without growing the resident size.
    malloc_trim(0);
    const long long before = ResidentBytes();
    auto source = std::make_unique<TEasyEditSource>();
    source->SetParser(&Parser());
    source->LoadFromFile(FileName());
    source->ParseToLine(EasyToEndOfText);
    const long long after = ResidentBytes();
    std::size_t units = 0;
    for (int i = 0; i < source->Lines().GetCount(); ++i)
      units += static_cast<std::size_t>(source->Lines().GetRawLength(i));
    std::printf("document open and coloured: +%.1f MB resident; its text in UTF-16: %.1f MB (%.2fx)\n",
                static_cast<double>(after - before) / 1048576.0, static_cast<double>(units * 2) / 1048576.0,
                static_cast<double>(after - before) / static_cast<double>(units * 2));
    // The buffers the file was read and decoded through are freed but stay in the heap until trimmed.
    malloc_trim(0);
    const long long kept = ResidentBytes();
    std::printf("  of which kept once freed heap is given back: +%.1f MB (%.2fx)\n",
                static_cast<double>(kept - before) / 1048576.0,
                static_cast<double>(kept - before) / static_cast<double>(units * 2));
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bool sample = false;
  if (argc > 1) {
    FileName() = argv[1];
  } else {
    FileName() = WriteSampleFile("bench-open-sample.php");
    sample = true;
  }
  std::cout << "file: " << FileName() << " (" << ReadFileBytes(FileName()).Size << " bytes, "
            << LoadedSource().Lines().GetCount() << " lines)" << std::endl;
  ReportDocumentMemory();
  const auto ms = [](auto* b) { b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime(); };
  ms(benchmark::RegisterBenchmark("Read", BM_Read));
  ms(benchmark::RegisterBenchmark("DetectAndDecode", BM_DetectAndDecode));
  ms(benchmark::RegisterBenchmark("SplitIntoLineStore", BM_SplitIntoLineStore));
  ms(benchmark::RegisterBenchmark("OpenToFirstScreen", BM_OpenToFirstScreen));
  ms(benchmark::RegisterBenchmark("ColourTheRest", BM_ColourTheRest));
  ms(benchmark::RegisterBenchmark("OpenAndColourAll", BM_OpenAndColourAll));
  ms(benchmark::RegisterBenchmark("FindCountCaseSensitive", BM_FindCountCaseSensitive));
  ms(benchmark::RegisterBenchmark("GrepCountCaseSensitive", BM_GrepCountCaseSensitive));
  ms(benchmark::RegisterBenchmark("FindCountAnyCase", BM_FindCountAnyCase));
  ms(benchmark::RegisterBenchmark("GrepCountAnyCase", BM_GrepCountAnyCase));
  ms(benchmark::RegisterBenchmark("FindCountKeptTabs", BM_FindCountKeptTabs));
  ms(benchmark::RegisterBenchmark("ColourAndExportHtml", BM_ColourAndExportHtml));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (sample)
    std::remove(FileName().c_str());
  return 0;
}
