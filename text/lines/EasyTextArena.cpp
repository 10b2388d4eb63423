// Line texts in 8 or 16 bits a unit and the arena that lends their cells.
#include "text/lines/EasyTextArena.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/search/EasyUnitFind.h"

namespace {

// Plain loops over units, which the compiler turns into vector code.
void Widen(const unsigned char* from, std::size_t length, char16_t* to) {
  // Each 8-bit unit is zero-extended to the same UTF-16 unit.
  for (std::size_t i = 0; i < length; ++i)
    to[i] = from[i];
}

// Keeps the low byte only; callers pass texts that FitsIn8Bits, so nothing is lost.
void Narrow(const char16_t* from, std::size_t length, unsigned char* to) {
  for (std::size_t i = 0; i < length; ++i)
    to[i] = static_cast<unsigned char>(from[i]);
}

} // namespace

std::u16string_view TEasyLineText::View(WideString& scratch) const {
  if (FWide)
    return {Units16(), FLength};
  // The returned view points into scratch, not into the line's cells.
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
  // The text grows first and the units are widened straight into its new tail, with no temporary
  // string.
  const std::size_t at = text.size();
  text.resize(at + FLength);
  Widen(Units8(), FLength, text.data() + at);
}

char16_t* TEasyLineText::CopyTo(char16_t* out) const {
  // Bytes() is two per unit for a wide line, so the copy moves the whole text.
  if (FWide)
    std::memcpy(out, FData, Bytes());
  else
    Widen(Units8(), FLength, out);
  return out + FLength;
}

std::size_t TEasyLineText::Find(char16_t unit) const {
  if (FWide)
    return FindUnit({Units16(), FLength}, unit);
  // An 8-bit line cannot hold a unit from 0x100 up; the length check keeps an empty line's null
  // pointer away from memchr.
  if (unit >= 0x100 || FLength == 0)
    return std::u16string_view::npos;
  const void* found = std::memchr(FData, unit, FLength);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - FData)
                          : std::u16string_view::npos;
}

// Only ASCII units of the line can equal an ASCII unit of the text when case is folded: no unit from 0x80
// to 0xFF has an ASCII letter for its other case. Candidates are the places where the text's first and last
// units both stand, sixteen places at a time where the processor allows.
bool TEasyLineText::MayHold(std::u16string_view text, bool foldCase) const {
  // A wide line or an empty text cannot be ruled out here.
  if (FWide || text.empty())
    return true;
  const std::size_t length = text.size();
  if (length > FLength)
    return false;
  const char16_t first = text[0];
  const char16_t last = text[length - 1];
  // Without foldCase a unit from 0x100 up cannot occur in an 8-bit line, so false. With foldCase a
  // first or last unit from 0x80 up matches anything, leaving nothing to filter by, so true.
  if (foldCase ? first >= 0x80 || last >= 0x80 : !TEasyTextArena::FitsIn8Bits(text))
    return foldCase;
  const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  // For an ASCII letter under foldCase, flipping bit 0x20 gives its other case ('a' 0x61 to 'A'
  // 0x41); otherwise the unit itself, so both candidates are equal.
  const auto otherCase = [&](char16_t c) { return static_cast<unsigned char>(foldCase && isLetter(c) ? c ^ 0x20 : c); };
  const auto matchesAt = [&](const unsigned char* at) {
    for (std::size_t k = 1; k < length; ++k) {
      const char16_t unit = at[k];
      const char16_t wanted = text[k];
      // Unit 0 was matched by the filter, so the loop starts at 1; under foldCase a wanted unit
      // from 0x80 up matches whatever is there.
      if (unit == wanted || (foldCase && (wanted >= 0x80 || (isLetter(wanted) && unit == (wanted ^ 0x20)))))
        continue;
      return false;
    }
    return true;
  };
  const auto a1 = static_cast<unsigned char>(first);
  const unsigned char a2 = otherCase(first);
  const auto l1 = static_cast<unsigned char>(last);
  const unsigned char l2 = otherCase(last);
  // Every start where the whole text fits: a line of 10 units and a text of 3 give places 0
  // through 7.
  const std::size_t places = FLength - length + 1;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i firsts1 = _mm_set1_epi8(static_cast<char>(a1));
  const __m128i firsts2 = _mm_set1_epi8(static_cast<char>(a2));
  const __m128i lasts1 = _mm_set1_epi8(static_cast<char>(l1));
  const __m128i lasts2 = _mm_set1_epi8(static_cast<char>(l2));
  // Both loads end at or before the line's last unit.
  for (; i + 16 <= places; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FData + i));
    // y holds, for each of the 16 places, the unit where the text's last unit would stand. With i
    // + 16 <= places, the last byte read is FData[i + 15 + length - 1], at most FLength - 1.
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FData + i + length - 1));
    const __m128i atFirst = _mm_or_si128(_mm_cmpeq_epi8(x, firsts1), _mm_cmpeq_epi8(x, firsts2));
    const __m128i atLast = _mm_or_si128(_mm_cmpeq_epi8(y, lasts1), _mm_cmpeq_epi8(y, lasts2));
    // Bit j is set where place i + j has both ends matching; ctz picks the lowest such place and
    // mask &= mask - 1 clears it.
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(atFirst, atLast))); mask != 0;
         mask &= mask - 1)
      if (matchesAt(FData + i + static_cast<std::size_t>(__builtin_ctz(mask))))
        return true;
  }
#endif
  // Takes the places left after the blocks of 16, or every place without SSE2.
  for (; i < places; ++i) {
    const unsigned char u = FData[i];
    const unsigned char v = FData[i + length - 1];
    if ((u == a1 || u == a2) && (v == l1 || v == l2) && matchesAt(FData + i))
      return true;
  }
  return false;
}

bool TEasyTextArena::FitsIn8Bits(std::u16string_view text) {
  // The OR of all units is below 0x100 only when each unit is.
  char16_t all = 0;
  for (const char16_t unit : text)
    all |= unit;
  return all < 0x100;
}

void TEasyTextArena::Assign(TEasyLineText& line, std::u16string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  // wide is also the shift, so a wide text takes two bytes a unit.
  const std::uint32_t wide = FitsIn8Bits(text) ? 0 : 1;
  const std::uint32_t bytes = length << wide;
  const std::uint32_t oldBytes = line.Bytes();
  // Cells of the right size that the text does not overlap are written over in place: typing into a line
  // mostly stays within its class.
  const std::less<const void*> before;
  // std::less gives a total order even for unrelated pointers. When text lies in the line's own
  // cells, writing over them would destroy text while it is read, so such a text always gets new
  // cells.
  const bool overlaps = line.FData != nullptr && before(text.data(), line.FData + oldBytes) &&
                        before(line.FData, text.data() + length);
  // Class cells are reused when the new size has the same class, and a text's own heap block only
  // at exactly the same size. Packed cells hold exactly their old bytes, so they are never written
  // over, and an empty text needs no cells.
  const bool sameCells = line.FData != nullptr && !line.FPacked && bytes > 0 && !overlaps &&
                         (ClassOf(oldBytes) <= kClasses ? ClassOf(oldBytes) == ClassOf(bytes) : oldBytes == bytes);
  unsigned char* cells = sameCells ? line.FData : bytes > 0 ? Take(bytes) : nullptr;
  if (wide)
    std::memcpy(cells, text.data(), bytes);
  else if (length > 0)
    Narrow(text.data(), length, cells);
  // The old cells are freed only after the copy, as text may be a view of them.
  if (!sameCells)
    Free(line);
  line.FData = cells;
  line.FLength = length;
  line.FWide = wide;
  line.FPacked = 0;
}

void TEasyTextArena::AssignPacked(TEasyLineText& line, std::u16string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  // Falls back to Assign for a line that already holds cells, an empty text, one longer than the
  // largest class, or a wide one.
  if (line.FData != nullptr || length == 0 || ClassOf(length) > kClasses || !FitsIn8Bits(text))
    return Assign(line, text);
  // No rounding: a 2-unit text takes 2 bytes instead of a class's 8.
  unsigned char* cells = TakeExactly(length);
  Narrow(text.data(), length, cells);
  line.FData = cells;
  line.FLength = length;
  line.FWide = 0;
  line.FPacked = 1;
}

void TEasyTextArena::Free(TEasyLineText& line) {
  // Packed cells are not a class's size, so ReturnSpan keeps only the aligned whole classes inside
  // them.
  if (line.FData != nullptr && line.FPacked)
    ReturnSpan(line.FData, line.Bytes());
  else if (line.FData != nullptr)
    Return(line.FData, line.Bytes());
  line = TEasyLineText();
}

void TEasyTextArena::Drop(TEasyLineText& line) {
  // Cells from blocks go away with Release; only a text longer than the largest class owns a heap
  // block, which is deleted here. An empty line has class 0 and frees nothing.
  if (!line.FPacked && ClassOf(line.Bytes()) > kClasses)
    Return(line.FData, line.Bytes());
  line = TEasyLineText();
}

void TEasyTextArena::Release() {
  // The free lists point into the blocks, so they are cleared together with them.
  FBlocks.clear();
  FUsedInLast = FLastSize = 0;
  FFree.fill(nullptr);
}

unsigned char* TEasyTextArena::Take(std::uint32_t bytes) {
  const std::uint32_t classIndex = ClassOf(bytes);
  // Classes 1 to 256 come from the blocks in classIndex * 8 bytes (13 bytes use class 2, 16
  // bytes); a larger text takes its own heap array.
  return classIndex <= kClasses ? TakeCells(classIndex) : new unsigned char[bytes];
}

void TEasyTextArena::Return(unsigned char* cells, std::uint32_t bytes) {
  const std::uint32_t classIndex = ClassOf(bytes);
  // Return must be given the byte count the cells were taken with, or the cells land in the wrong
  // class or reach delete[].
  if (classIndex <= kClasses)
    ReturnCells(cells, classIndex);
  else
    delete[] cells;
}

unsigned char* TEasyTextArena::TakeCells(std::uint32_t classIndex) {
  unsigned char*& head = FFree[classIndex];
  if (head != nullptr) {
    unsigned char* cells = head;
    // A free cell's first bytes hold the next link; memcpy reads it without needing the cell to be
    // aligned for a pointer.
    std::memcpy(&head, cells, sizeof head);
    return cells;
  }
  // Cells of a class start on its boundary, which packed texts before them may have left; blocks are sized in
  // whole classes, so the boundary is still inside the block.
  FUsedInLast = (FUsedInLast + kClassBytes - 1) / kClassBytes * kClassBytes;
  // The largest class, 2048 bytes, fits in the first block's 4096, so a fresh block always has
  // room.
  return TakeExactly(classIndex * kClassBytes);
}

unsigned char* TEasyTextArena::TakeExactly(std::uint32_t bytes) {
  // When the last block lacks room, NewBlock first hands its remainder to ReturnSpan.
  if (FBlocks.empty() || FLastSize - FUsedInLast < bytes)
    NewBlock();
  unsigned char* cells = FBlocks.back().get() + FUsedInLast;
  FUsedInLast += bytes;
  return cells;
}

void TEasyTextArena::NewBlock() {
  // The rest of the full block is still good for a shorter line.
  if (FLastSize > FUsedInLast)
    ReturnSpan(FBlocks.back().get() + FUsedInLast, FLastSize - FUsedInLast);
  // Sizes double from 4096 bytes up to 65536 and stay there.
  FLastSize = FBlocks.empty() ? kFirstBlockBytes : std::min(FLastSize * 2, kBlockBytes);
  // The bytes are left uninitialised; every cell is written before it is read.
  FBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(FLastSize));
  FUsedInLast = 0;
}

void TEasyTextArena::ReturnSpan(unsigned char* begin, std::uint32_t bytes) {
  // Alignment is taken from the address itself, so the skip leads to the next address that is a
  // multiple of 8.
  const auto misalignment = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(begin) % kClassBytes);
  const std::uint32_t skip = misalignment == 0 ? 0 : kClassBytes - misalignment;
  // A span too short for one aligned class after the skip is left unused.
  if (bytes < skip + kClassBytes)
    return;
  // The whole aligned part becomes one cell of the largest class it fills, at most 256: 30 bytes
  // at an aligned address make one class-3 cell of 24 bytes, and the other 6 stay unused.
  ReturnCells(begin + skip, std::min((bytes - skip) / kClassBytes, kClasses));
}

void TEasyTextArena::ReturnCells(unsigned char* cells, std::uint32_t classIndex) {
  unsigned char*& head = FFree[classIndex];
  // Pushes the cell, storing the old head in its first bytes.
  std::memcpy(cells, &head, sizeof head);
  head = cells;
}
