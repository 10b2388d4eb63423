// Line texts in 8 or 16 bits a unit and the arena that lends their cells.
#include "text/lines/EasyTextArena.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "text/search/EasyUnitFind.h"

namespace {

// Plain loops over units, which the compiler turns into vector code.
void Widen(const unsigned char* from, std::size_t length, char16_t* to) {
  for (std::size_t i = 0; i < length; ++i)
    to[i] = from[i];
}

void Narrow(const char16_t* from, std::size_t length, unsigned char* to) {
  for (std::size_t i = 0; i < length; ++i)
    to[i] = static_cast<unsigned char>(from[i]);
}

} // namespace

std::u16string_view TEasyLineText::View(WideString& scratch) const {
  if (FWide)
    return {Units16(), FLength};
  scratch.resize(FLength);
  Widen(Units8(), FLength, scratch.data());
  return scratch;
}

WideString TEasyLineText::Str() const {
  WideString text;
  AppendTo(text);
  return text;
}

void TEasyLineText::AppendTo(WideString& text) const {
  if (FWide) {
    text.append(Units16(), FLength);
    return;
  }
  const std::size_t at = text.size();
  text.resize(at + FLength);
  Widen(Units8(), FLength, text.data() + at);
}

char16_t* TEasyLineText::CopyTo(char16_t* out) const {
  if (FWide)
    std::memcpy(out, FData, Bytes());
  else
    Widen(Units8(), FLength, out);
  return out + FLength;
}

std::size_t TEasyLineText::Find(char16_t unit) const {
  if (FWide)
    return FindUnit({Units16(), FLength}, unit);
  if (unit >= 0x100 || FLength == 0)
    return std::u16string_view::npos;
  const void* found = std::memchr(FData, unit, FLength);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - FData)
                          : std::u16string_view::npos;
}

// Only ASCII units of the line can equal an ASCII unit of the text when case is folded: no unit from 0x80
// to 0xFF has an ASCII letter for its other case.
bool TEasyLineText::MayHold(std::u16string_view text, bool foldCase) const {
  if (FWide || text.empty())
    return true;
  if (text.size() > FLength)
    return false;
  const char16_t first = text[0];
  if (foldCase ? first >= 0x80 : !TEasyTextArena::FitsIn8Bits(text))
    return foldCase;
  const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  const auto matchesAt = [&](const unsigned char* at) {
    for (std::size_t k = 1; k < text.size(); ++k) {
      const char16_t unit = at[k];
      const char16_t wanted = text[k];
      if (unit == wanted || (foldCase && (wanted >= 0x80 || (isLetter(wanted) && unit == (wanted ^ 0x20)))))
        continue;
      return false;
    }
    return true;
  };
  // The first unit in either case, each found by memchr and moved on only once it is passed.
  const unsigned char* const end = FData + (FLength - text.size() + 1);
  const auto next = [end](const unsigned char* from, unsigned char unit) {
    const void* found = std::memchr(from, unit, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const unsigned char*>(found) : end;
  };
  const auto a = static_cast<unsigned char>(first);
  const auto b = static_cast<unsigned char>(foldCase && isLetter(first) ? first ^ 0x20 : first);
  const unsigned char* nextA = next(FData, a);
  const unsigned char* nextB = a == b ? end : next(FData, b);
  while (nextA != end || nextB != end) {
    const unsigned char* at = std::min(nextA, nextB);
    if (matchesAt(at))
      return true;
    if (at == nextA)
      nextA = next(at + 1, a);
    if (at == nextB)
      nextB = next(at + 1, b);
  }
  return false;
}

bool TEasyTextArena::FitsIn8Bits(std::u16string_view text) {
  char16_t all = 0;
  for (const char16_t unit : text)
    all |= unit;
  return all < 0x100;
}

void TEasyTextArena::Assign(TEasyLineText& line, std::u16string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  const std::uint32_t wide = FitsIn8Bits(text) ? 0 : 1;
  const std::uint32_t bytes = length << wide;
  const std::uint32_t oldBytes = line.Bytes();
  // Cells of the right size that the text does not overlap are written over in place: typing into a line
  // mostly stays within its class.
  const std::less<const void*> before;
  const bool overlaps = line.FData != nullptr && before(text.data(), line.FData + oldBytes) &&
                        before(line.FData, text.data() + length);
  const bool sameCells = line.FData != nullptr && bytes > 0 && !overlaps &&
                         (ClassOf(oldBytes) <= kClasses ? ClassOf(oldBytes) == ClassOf(bytes) : oldBytes == bytes);
  unsigned char* cells = sameCells ? line.FData : bytes > 0 ? Take(bytes) : nullptr;
  if (wide)
    std::memcpy(cells, text.data(), bytes);
  else if (length > 0)
    Narrow(text.data(), length, cells);
  if (!sameCells)
    Free(line);
  line.FData = cells;
  line.FLength = length;
  line.FWide = wide;
}

void TEasyTextArena::Free(TEasyLineText& line) {
  if (line.FData != nullptr)
    Return(line.FData, line.Bytes());
  line = TEasyLineText();
}

void TEasyTextArena::Drop(TEasyLineText& line) {
  if (ClassOf(line.Bytes()) > kClasses)
    Return(line.FData, line.Bytes());
  line = TEasyLineText();
}

void TEasyTextArena::Release() {
  FBlocks.clear();
  FUsedInLast = FLastSize = 0;
  FFree.fill(nullptr);
}

unsigned char* TEasyTextArena::Take(std::uint32_t bytes) {
  const std::uint32_t classIndex = ClassOf(bytes);
  return classIndex <= kClasses ? TakeCells(classIndex) : new unsigned char[bytes];
}

void TEasyTextArena::Return(unsigned char* cells, std::uint32_t bytes) {
  const std::uint32_t classIndex = ClassOf(bytes);
  if (classIndex <= kClasses)
    ReturnCells(cells, classIndex);
  else
    delete[] cells;
}

unsigned char* TEasyTextArena::TakeCells(std::uint32_t classIndex) {
  unsigned char*& head = FFree[classIndex];
  if (head != nullptr) {
    unsigned char* cells = head;
    std::memcpy(&head, cells, sizeof head);
    return cells;
  }
  const std::uint32_t bytes = classIndex * kClassBytes;
  if (FLastSize - FUsedInLast < bytes) {
    // The rest of the full block is still good for a shorter line.
    if (FLastSize > FUsedInLast)
      ReturnCells(FBlocks.back().get() + FUsedInLast, (FLastSize - FUsedInLast) / kClassBytes);
    FLastSize = FBlocks.empty() ? kFirstBlockBytes : std::min(FLastSize * 2, kBlockBytes);
    FBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(FLastSize));
    FUsedInLast = 0;
  }
  unsigned char* cells = FBlocks.back().get() + FUsedInLast;
  FUsedInLast += bytes;
  return cells;
}

void TEasyTextArena::ReturnCells(unsigned char* cells, std::uint32_t classIndex) {
  unsigned char*& head = FFree[classIndex];
  std::memcpy(cells, &head, sizeof head);
  head = cells;
}
