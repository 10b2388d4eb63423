// The code explorer's refresh on a worker thread, and going to a node's place.
#include "shell/explorers/CodeExplorer.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "editor/control/EasyEditor.h"
#include "shell/explorers/CodeExplorerTree.h"

namespace {

constexpr int InspectorInterval = 500;

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes through a pointer into memory known to be large enough.
struct TCharWriter {
  char* Next;
  TCharWriter& operator+=(char c) {
    *Next++ = c;
    return *this;
  }
};

template <class TOut> void AppendUtf8(TOut& out, const WideString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD; // a lone surrogate
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// The worker's copy of the text, in pages of its own that are reserved for the longest UTF-8 the lines can
// give: pages never written take no memory, and the scan gives back those it has passed, so that the copy
// shrinks while the outline grows. Made on the user-interface thread, then used by the worker alone.
class TScanTextPages {
public:
  explicit TScanTextPages(const TEasyStrings& lines) {
    std::size_t capacity = 1;
    for (int i = 0; i < lines.GetCount(); ++i)
      capacity += 3 * lines.GetRaw(i).size() + 1; // a UTF-16 unit gives 3 bytes at most
    void* pages = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) {
      FFallback = ScanText(lines);
      return;
    }
    FData = static_cast<char*>(pages);
    FCapacity = capacity;
    TCharWriter out{FData};
    for (int i = 0; i < lines.GetCount(); ++i) {
      if (i > 0)
        out += '\n';
      AppendUtf8(out, lines.GetRaw(i));
    }
    FSize = static_cast<std::size_t>(out.Next - FData);
  }
  ~TScanTextPages() {
    if (FData)
      munmap(FData, FCapacity);
  }
  TScanTextPages(const TScanTextPages&) = delete;
  TScanTextPages& operator=(const TScanTextPages&) = delete;

  std::string_view View() const { return FData ? std::string_view(FData, FSize) : std::string_view(FFallback); }

  // The text before offset is read no more: its whole pages go back to the system.
  void Release(std::size_t offset) {
    static const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, FSize) / pageSize * pageSize;
    if (!FData || end <= FReleased)
      return;
    madvise(FData + FReleased, end - FReleased, MADV_DONTNEED);
    FReleased = end;
  }

private:
  char* FData = nullptr;
  std::size_t FCapacity = 0;
  std::size_t FSize = 0;
  std::size_t FReleased = 0;
  std::string FFallback; // where no pages could be mapped
};

} // namespace

std::string ScanText(const TEasyStrings& lines) {
  std::size_t size = 0;
  for (int i = 0; i < lines.GetCount(); ++i)
    size += lines.GetRaw(i).size() + 1;
  std::string text;
  text.reserve(size + size / 8);
  for (int i = 0; i < lines.GetCount(); ++i) {
    if (i > 0)
      text += '\n';
    AppendUtf8(text, lines.GetRaw(i));
  }
  return text;
}

std::uint64_t TextFingerprint(const TEasyStrings& lines) {
  std::uint64_t fingerprint = static_cast<std::uint64_t>(lines.GetCount());
  for (int i = 0; i < lines.GetCount(); ++i) {
    fingerprint ^= std::hash<std::u16string_view>{}(lines.GetRaw(i));
    fingerprint *= 0x9E3779B97F4A7C15u; // the line's place counts
    fingerprint ^= fingerprint >> 29;
  }
  return fingerprint;
}

int DisplayColumnOf(const TCustomEasyEdit& editor, int line, int scanColumn) {
  const WideString& text = editor.Lines().GetRaw(line);
  int bytes = scanColumn - 1;
  int index = 0;
  while (bytes > 0 && index < static_cast<int>(text.size())) {
    char32_t c = text[static_cast<std::size_t>(index)];
    const bool pair = c >= 0xD800 && c < 0xDC00 && index + 1 < static_cast<int>(text.size());
    bytes -= pair ? 4 : Utf8Length(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    index += pair ? 2 : 1;
  }
  const TCustomEasyEditSource& source = editor.EditSource();
  return source.CharIndexToColumn(text, index);
}

TCodeExplorer::TCodeExplorer(TCodeExplorerTree& tree, QObject* parent) : QObject(parent), FTree(tree) {
  FInspectorTimer.setSingleShot(true);
  FInspectorTimer.setInterval(InspectorInterval);
  connect(&FInspectorTimer, &QTimer::timeout, this, [this] { InspectorTimerTimer(); });
  FWorker.setMaxThreadCount(1);
  SetupPhpScanner(FScanner);
  FTree.OnGoTo = [this](TScanPos pos) { GoTo(pos); };
}

TCodeExplorer::~TCodeExplorer() { FWorker.waitForDone(); }

void TCodeExplorer::RestartInspectorTimer() { FInspectorTimer.start(); }

void TCodeExplorer::ExplorerBarClose() {
  FTree.ClearRoots();
  FScanned.reset();
  ++FGeneration; // a scan still running fills nothing
}

// The lines are read on this thread only: one pass gives their fingerprint, and when they changed a second
// makes the worker's own copy of the text. The worker scans that copy in place, gives its pages back as it
// passes them and frees the rest when done.
void TCodeExplorer::InspectorTimerTimer() {
  FInspectorTimer.stop();
  if (FBusy) {
    FPending = true;
    return;
  }
  if (BarVisible && !BarVisible())
    return;
  const TCustomEasyEdit* editor = ActiveEditor ? ActiveEditor() : nullptr;
  const TScannedText scanned{editor, editor ? TextFingerprint(editor->Lines()) : 0};
  if (FScanned == scanned)
    return;
  FScanned = scanned;
  FBusy = true;
  const std::uint64_t generation = ++FGeneration;
  auto text = editor ? std::make_shared<TScanTextPages>(editor->Lines()) : nullptr;
  FWorker.start([this, generation, text]() mutable {
    TScanResults results = ScanPhpSource(FScanner, text ? text->View() : std::string_view(),
                                         [&text](std::size_t passed) { text->Release(passed); });
    text.reset();
    QMetaObject::invokeMethod(
        this, [this, generation, results = std::move(results)]() mutable { ScanDone(generation, std::move(results)); },
        Qt::QueuedConnection);
  });
}

void TCodeExplorer::ScanDone(std::uint64_t generation, TScanResults results) {
  FBusy = false;
  if (generation == FGeneration)
    FTree.Fill(std::move(results));
  results = {};
  // The text, the worker's lists and the outline the tree let go are free now, but the allocator would keep
  // their pages for the program's life: give them back.
  malloc_trim(0);
  if (FPending) {
    FPending = false;
    InspectorTimerTimer();
  }
}

void TCodeExplorer::GoTo(TScanPos pos) {
  TCustomEasyEdit* editor = ActiveEditor ? ActiveEditor() : nullptr;
  if (!editor || editor->Lines().GetCount() == 0)
    return;
  const int line = std::clamp(pos.Line - 1, 0, editor->Lines().GetCount() - 1);
  editor->SetCaretPos(TPoint{DisplayColumnOf(*editor, line, pos.Column), line});
  if (FocusEditor)
    FocusEditor();
  editor->CenterCaretLine(true);
  editor->InvalidateAll();
}
