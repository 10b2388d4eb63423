// The text the code explorer's worker scans: a document's lines as UTF-8, copied on the user-interface
// thread a slice at a time while the worker reads what is there.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/core/ReservedPages.h"
#include "shell/explorers/Scanner.h"

class TCustomEasyEdit;
class TEasyStrings;

// The text as the scanner reads it: UTF-8, one "\n" after each line but the last.
std::string ScanText(const TEasyStrings& lines);

// The worker's copy of an editor's text, made as the scan comes to need it and given back as the scan
// passes it, so that a large file's copy is never whole: the copy stays about Ahead bytes in front of the
// scan. Its bytes live in pages of their own, reserved for the longest UTF-8 the lines can give: pages never
// written take no memory, and bytes once made stay where they are while more follow.
// The lines are read on the user-interface thread only (Make); the worker reads the copy (More, Passed).
// Should the editor go away or its text change before the copy is made, the feed ends early: Cancelled.
class TScanTextFeed : public TTextSupply {
public:
  // The copy is made slice bytes at a time at least, and kept two slices in front of the scan.
  TScanTextFeed(const TCustomEasyEdit& editor, std::size_t slice);
  ~TScanTextFeed();
  TScanTextFeed(const TScanTextFeed&) = delete;
  TScanTextFeed& operator=(const TScanTextFeed&) = delete;

  // Set before the worker starts: asks the user-interface thread to Make more, without waiting for it.
  std::function<void(std::size_t upTo)> Ask;

  // User-interface thread: the copy up to at least upTo bytes, or to its end.
  void Make(std::size_t upTo);
  // Any thread: the feed ends where it is, and a worker waiting for more goes on.
  void Cancel();
  // The text changed or its editor went away before the copy was whole, or Cancel was called.
  bool Cancelled() const;

  // Worker: waits for the next slice.
  TView More(std::size_t wanted) override;
  // Worker: the text before offset is read no more; its pages go back, and the copy moves on in front.
  void Passed(std::size_t offset);
  // Worker: the scan has ended; all pages go back and no more are made.
  void Read();

private:
  // With FLock held: asks for the copy up to upTo unless that was asked already.
  void Request(std::size_t upTo);
  const char* Data() const;

  const TCustomEasyEdit* FEditor;
  // The lines' stamp when the feed began.
  std::uint64_t FStamp;
  std::size_t FSlice;
  TReservedPages FPages;
  std::string FFallback; // the whole text, where no pages could be reserved

  // The user-interface thread's progress: the next line to copy and the bytes copied.
  int FNextLine = 0;
  std::size_t FWritten = 0;

  mutable std::mutex FLock;
  std::condition_variable FMade;
  // Under FLock: the bytes the worker may read, whether that is all, how far the copy was asked for, and
  // the length of the view given last.
  std::size_t FVisible = 0;
  bool FWhole = false;
  bool FCancelled = false;
  bool FRead = false;
  std::size_t FAsked = 0;
  std::size_t FGiven = 0;
};
