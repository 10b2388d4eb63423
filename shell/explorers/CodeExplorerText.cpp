// The code explorer's copy of a document's text, whole or made a slice at a time for the worker.
#include "shell/explorers/CodeExplorerText.h"

#include <algorithm>
#include <string_view>

#include "editor/control/EasyEditor.h"

namespace {

// Writes through a pointer into memory known to be large enough.
struct TCharWriter {
  // Has no bounds check: the feed's constructor reserves room for the worst case of MaxUtf8PerUnit
  // bytes per unit plus each line break.
  char* Next;
  TCharWriter& operator+=(char c) {
    *Next++ = c;
    return *this;
  }
};

// A UTF-16 unit gives 3 bytes of UTF-8 at most, a pair 4 for its two units.
constexpr std::size_t MaxUtf8PerUnit = 3;

// Works on a std::string or a TCharWriter alike. A valid pair combines, for example D83D DE00 into
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes. A high surrogate with no low
// one after it, or a lone low one, is written as U+FFFD in three bytes.
template <class TOut> void AppendUtf8(TOut& out, std::u16string_view text) {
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

// The feed keeps a raw pointer to its editor, so it is looked up in the editor list before it is
// used.
bool IsLiveEditor(const TCustomEasyEdit* editor) {
  const std::vector<TCustomEasyEdit*>& editors = TCustomEasyEdit::EditorList();
  return std::find(editors.begin(), editors.end(), editor) != editors.end();
}

} // namespace

// Joins the lines with '\n' and no break after the last. The reserve counts each line's units plus
// a break, and an eighth more for multibyte characters.
std::string ScanText(const TEasyStrings& lines) {
  std::size_t size = 0;
  for (int i = 0; i < lines.GetCount(); ++i)
    size += lines.GetRawLength(i) + 1;
  std::string text;
  text.reserve(size + size / 8);
  WideString scratch;
  for (int i = 0; i < lines.GetCount(); ++i) {
    if (i > 0)
      text += '\n';
    AppendUtf8(text, lines.GetRawView(i, scratch));
  }
  return text;
}

TScanTextFeed::TScanTextFeed(const TCustomEasyEdit& editor, std::size_t slice)
    : FEditor(&editor), FStamp(editor.Lines().ChangeStamp()), FSlice(std::max<std::size_t>(slice, 1)) {
  const TEasyStrings& lines = editor.Lines();
  // Starts at 1 so that a text of no lines still reserves something.
  std::size_t capacity = 1;
  for (int i = 0; i < lines.GetCount(); ++i)
    capacity += MaxUtf8PerUnit * lines.GetRawLength(i) + 1;
  FPages = TReservedPages(capacity);
  if (FPages.Data())
    return;
  // When the pages cannot be reserved, the whole text is copied at once and marked whole, so
  // Request never asks for more and Make returns at once.
  FFallback = ScanText(lines);
  FNextLine = lines.GetCount();
  FVisible = FWritten = FFallback.size();
  FWhole = true;
}

TScanTextFeed::~TScanTextFeed() = default;

const char* TScanTextFeed::Data() const { return FPages.Data() ? FPages.Data() : FFallback.data(); }

// The bytes past FVisible are the worker's to read only once they are published under the lock.
void TScanTextFeed::Make(std::size_t upTo) {
  {
    const std::lock_guard lock(FLock);
    if (FCancelled || FRead || !FPages.Data())
      return;
  }
  // A closed editor or a changed text cancels the feed; the worker's wait then ends and its
  // results are marked incomplete.
  if (!IsLiveEditor(FEditor) || FEditor->Lines().ChangeStamp() != FStamp) {
    Cancel();
    return;
  }
  const TEasyStrings& lines = FEditor->Lines();
  char* const pages = FPages.Data();
  TCharWriter out{pages + FWritten};
  WideString scratch;
  // Whole lines only, so a slice may pass upTo by up to one line.
  while (FNextLine < lines.GetCount() && static_cast<std::size_t>(out.Next - pages) < upTo) {
    if (FNextLine > 0)
      out += '\n';
    AppendUtf8(out, lines.GetRawView(FNextLine++, scratch));
  }
  FWritten = static_cast<std::size_t>(out.Next - pages);
  // The bytes are written without the lock, since only this thread writes past FVisible and the
  // worker reads below it; publishing them needs the lock.
  const std::lock_guard lock(FLock);
  FVisible = FWritten;
  FWhole = FNextLine == lines.GetCount();
  FMade.notify_all();
}

void TScanTextFeed::Cancel() {
  const std::lock_guard lock(FLock);
  FCancelled = true;
  FMade.notify_all();
}

bool TScanTextFeed::Cancelled() const {
  const std::lock_guard lock(FLock);
  return FCancelled;
}

void TScanTextFeed::Request(std::size_t upTo) {
  // Called with the lock held; FAsked forwards each larger offset once, and Ask posts it to the
  // owning thread.
  if (FWhole || FCancelled || upTo <= FAsked || !Ask)
    return;
  FAsked = upTo;
  Ask(upTo);
}

TTextSupply::TView TScanTextFeed::More(std::size_t wanted) {
  std::unique_lock lock(FLock);
  // Asks for at least one slice beyond what is visible, then waits for new bytes, the end of the
  // text or a cancel.
  Request(std::max(wanted, FVisible + FSlice));
  FMade.wait(lock, [this] { return FVisible > FGiven || FWhole || FCancelled; });
  FGiven = FVisible;
  return {std::string_view(Data(), FVisible), FWhole || FCancelled};
}

void TScanTextFeed::Passed(std::size_t offset) {
  {
    const std::lock_guard lock(FLock);
    Request(offset + 2 * FSlice);
    // Clamped to FGiven, so pages the worker has not yet been handed are never released.
    offset = std::min(offset, FGiven);
  }
  FPages.ReleaseBefore(offset);
}

void TScanTextFeed::Read() {
  {
    const std::lock_guard lock(FLock);
    // Once set, a Make still queued returns without writing.
    FRead = true;
  }
  // A slice the other thread was making just now may bring some pages back; they go with the feed.
  FPages.ReleaseBefore(FPages.Size());
}
