// The code explorer's refresh: a pause after the last change, a scan of the active document on a worker
// thread, and the tree filled from its outline; and the way from a node back to its place in the text.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "shell/explorers/CodeExplorerScan.h"
#include "shell/explorers/CodeExplorerText.h"

class TCodeExplorerTree;
class TCustomEasyEdit;

// A scanner column (bytes from 1) on a line as the display column (from 0) of the editor's caret.
int DisplayColumnOf(const TCustomEasyEdit& editor, int line, int scanColumn);

class TCodeExplorer : public QObject {
  Q_OBJECT

public:
  explicit TCodeExplorer(TCodeExplorerTree& tree, QObject* parent = nullptr);
  // Ends a scan still running and waits for it.
  ~TCodeExplorer() override;

  // The editor to scan; the form gives the template editor when no sheet is open.
  std::function<TCustomEasyEdit*()> ActiveEditor;
  // Scans happen only while the explorer bar shows.
  std::function<bool()> BarVisible;
  // Gives the active editor's window the focus after a go-to.
  std::function<void()> FocusEditor;

  // Starts the pause over: called on every change of the text, a switch of sheets and showing the bar.
  void RestartInspectorTimer();
  QTimer& InspectorTimer() { return FInspectorTimer; }
  // How many bytes of the text the worker's copy is made in at a time.
  void SetFeedSlice(std::size_t bytes) { FFeedSlice = bytes; }
  // A scan runs on the worker.
  bool Busy() const { return FBusy; }
  // The bar was hidden: the roots lose their nodes, and the next scan fills them whatever the text.
  void ExplorerBarClose();
  // Caret to the place, the editor focused and its line centred when it was out of view.
  void GoTo(TScanPos pos);

private:
  void InspectorTimerTimer();
  void ScanDone(std::uint64_t generation, bool complete, TScanResults results);

  TCodeExplorerTree& FTree;
  QTimer FInspectorTimer;
  QThreadPool FWorker;
  // Used by the worker only, one scan at a time.
  TScanner FScanner;
  std::size_t FFeedSlice = std::size_t{512} << 10;
  // The text of the scan that runs.
  std::shared_ptr<TScanTextFeed> FFeed;
  bool FBusy = false;
  // A change came while a scan ran: scan again when it ends.
  bool FPending = false;
  std::uint64_t FGeneration = 0;
  // What the tree shows, so that a pause without a change of the text (caret moves) scans nothing: the
  // lines' change stamp, which costs no pass over a large text.
  struct TScannedText {
    const TCustomEasyEdit* Editor = nullptr;
    std::uint64_t Stamp = 0;
    bool operator==(const TScannedText&) const = default;
  };
  std::optional<TScannedText> FScanned;
};
