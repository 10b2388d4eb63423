// The generic operations of a wide-string list, written over its virtual Get, Put, Insert and Delete.
#include "text/lines/EasyWideStrings.h"

#include <utility>

// lbCRLF, and any value outside the enum, give CR LF.
std::u16string_view LineBreakChars(TEasyLineBreak lineBreak) {
  switch (lineBreak) {
  case lbCR:
    return u"\r";
  case lbLF:
    return u"\n";
  case lbCRLF:
    break;
  }
  return u"\r\n";
}

bool FirstLineBreak(std::u16string_view text, TEasyLineBreak& lineBreak) {
  const std::size_t at = text.find_first_of(u"\r\n");
  if (at == std::u16string_view::npos)
    return false;
  if (text[at] == u'\n')
    lineBreak = lbLF;
  else
    lineBreak = at + 1 < text.size() && text[at + 1] == u'\n' ? lbCRLF : lbCR;
  return true;
}

int TEasyWideStrings::Add(WideString s) {
  // Adding goes through the virtual Insert at the end, so a list that overrides Insert also sees
  // every Add.
  const int index = GetCount();
  Insert(index, std::move(s));
  return index;
}

int TEasyWideStrings::AddObject(WideString s, void* object) {
  const int index = Add(std::move(s));
  // The object is set after the insert; the default PutObject ignores it.
  PutObject(index, object);
  return index;
}

void TEasyWideStrings::InsertObject(int index, WideString s, void* object) {
  Insert(index, std::move(s));
  PutObject(index, object);
}

void TEasyWideStrings::Move(int current, int target) {
  if (current == target)
    return;
  BeginUpdate();
  // The stored text travels, so a view's form of it (tabs expanded) never replaces it.
  WideString text = GetRaw(current);
  void* object = GetObject(current);
  // target counts in the list with the line already removed: Move(0, 2) on a, b, c gives b, c, a.
  Delete(current);
  InsertObject(target, std::move(text), object);
  EndUpdate();
}

void TEasyWideStrings::AddStrings(const TEasyWideStrings& source) {
  BeginUpdate();
  // The count is taken first, so a list added to itself copies only its lines from before the
  // call.
  const int count = source.GetCount(); // adding a list to itself doubles it once
  for (int i = 0; i < count; ++i)
    AddObject(source.Get(i), source.GetObject(i));
  EndUpdate();
}

void TEasyWideStrings::Assign(const TEasyWideStrings& source) {
  // Without this check, Clear would empty the source before it is copied.
  if (&source == this)
    return;
  BeginUpdate();
  Clear();
  AddStrings(source);
  EndUpdate();
}

WideString TEasyWideStrings::JoinLines(std::u16string_view lineBreak, bool raw) const {
  WideString text;
  // The raw form joins the stored texts; the other form joins the lines as views see them.
  if (raw) {
    AppendRawLines(text, lineBreak);
    return text;
  }
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    text += Get(i);
    text += lineBreak;
  }
  return text;
}

void TEasyWideStrings::AppendRawLines(WideString& text, std::u16string_view lineBreak) const {
  const int count = GetCount();
  std::size_t length = text.size();
  // A first pass sums the lengths, so text is reserved once before the appends.
  for (int i = 0; i < count; ++i)
    length += static_cast<std::size_t>(GetRawLength(i)) + lineBreak.size();
  text.reserve(length);
  for (int i = 0; i < count; ++i) {
    AppendRaw(i, text);
    text += lineBreak;
  }
}

WideString TEasyWideStrings::GetTextStr() const { return JoinLines(u"\r\n", false); }
WideString TEasyWideStrings::GetRawTextStr() const { return JoinLines(u"\r\n", true); }
WideString TEasyWideStrings::GetRawTextStr(std::u16string_view lineBreak) const { return JoinLines(lineBreak, true); }

void TEasyWideStrings::SetTextStr(std::u16string_view text) {
  BeginUpdate();
  Clear();
  // Each line goes through the virtual Add, inside one update bracket.
  SplitTextLines(text, [this](std::u16string_view line) { Add(WideString(line)); });
  EndUpdate();
}

int TEasyWideStrings::IndexOf(std::u16string_view s) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (Get(i) == s)
      return i;
  return -1;
}

bool TEasyWideStrings::Equals(const TEasyWideStrings& other) const {
  const int count = GetCount();
  if (count != other.GetCount())
    return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != other.Get(i))
      return false;
  return true;
}

void TEasyWideStrings::BeginUpdate() {
  // Only the step from 0 to 1 calls SetUpdateState; nested brackets just count.
  if (FUpdateCount == 0)
    SetUpdateState(true);
  ++FUpdateCount;
}

void TEasyWideStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    SetUpdateState(false);
}
