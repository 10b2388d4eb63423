// The code explorer's refresh on a worker thread, and going to a node's place.
#include "shell/explorers/CodeExplorer.h"

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "editor/control/EasyEditor.h"
#include "shell/explorers/CodeExplorerTree.h"

namespace {

constexpr int InspectorInterval = 500;

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

} // namespace

int DisplayColumnOf(const TCustomEasyEdit& editor, int line, int scanColumn) {
  const WideString text = editor.Lines().GetRaw(line);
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

TCodeExplorer::~TCodeExplorer() {
  // The worker may wait for this thread to copy more of the text, which it will not any more.
  if (FFeed)
    FFeed->Cancel();
  FWorker.waitForDone();
}

void TCodeExplorer::RestartInspectorTimer() { FInspectorTimer.start(); }

void TCodeExplorer::ExplorerBarClose() {
  FTree.ClearRoots();
  FScanned.reset();
  ++FGeneration; // a scan still running fills nothing
  if (FFeed)
    FFeed->Cancel();
}

// The lines are read on this thread only. When their stamp changed since the last scan, the worker scans a
// copy of the text that this thread makes a slice at a time as the scan needs it; the worker gives the copy's
// pages back as it passes them and the rest when done.
void TCodeExplorer::InspectorTimerTimer() {
  FInspectorTimer.stop();
  if (FBusy) {
    FPending = true;
    return;
  }
  if (BarVisible && !BarVisible())
    return;
  const TCustomEasyEdit* editor = ActiveEditor ? ActiveEditor() : nullptr;
  const TScannedText scanned{editor, editor ? editor->Lines().ChangeStamp() : 0};
  if (FScanned == scanned)
    return;
  FScanned = scanned;
  FBusy = true;
  const std::uint64_t generation = ++FGeneration;
  std::shared_ptr<TScanTextFeed> feed;
  if (editor) {
    feed = std::make_shared<TScanTextFeed>(*editor, FFeedSlice);
    feed->Ask = [this, weak = std::weak_ptr<TScanTextFeed>(feed)](std::size_t upTo) {
      QMetaObject::invokeMethod(
          this,
          [weak, upTo] {
            if (const auto alive = weak.lock())
              alive->Make(upTo);
          },
          Qt::QueuedConnection);
    };
    feed->Make(2 * FFeedSlice);
  }
  FFeed = feed;
  FWorker.start([this, generation, feed]() mutable {
    TScanResults results = feed ? ScanPhpSource(FScanner, *feed, [&feed](std::size_t passed) { feed->Passed(passed); })
                                : ScanPhpSource(FScanner, std::string_view());
    const bool complete = !feed || !feed->Cancelled();
    if (feed)
      feed->Read();
    feed.reset();
    QMetaObject::invokeMethod(
        this,
        [this, generation, complete, results = std::move(results)]() mutable {
          ScanDone(generation, complete, std::move(results));
        },
        Qt::QueuedConnection);
  });
}

void TCodeExplorer::ScanDone(std::uint64_t generation, bool complete, TScanResults results) {
  FBusy = false;
  FFeed.reset();
  if (generation == FGeneration && complete)
    FTree.Fill(std::move(results));
  results = {};
  // The text, the worker's lists and the outline the tree let go are free now, but the allocator would keep
  // their pages for the program's life: give them back.
  malloc_trim(0);
  if (!complete && generation == FGeneration) {
    // The text changed or its editor went away while it was copied: what the tree shows was not scanned.
    FScanned.reset();
    if (!FInspectorTimer.isActive())
      FInspectorTimer.start();
  }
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
  const TPoint target{DisplayColumnOf(*editor, line, pos.Column), line};
  // Moving the caret scrolls it just into view, so whether it was out of view is asked first.
  const bool wasInView = editor->PosInView(target);
  editor->SetCaretPos(target);
  if (FocusEditor)
    FocusEditor();
  if (!wasInView)
    editor->CenterCaretLine(false);
  editor->InvalidateAll();
}
