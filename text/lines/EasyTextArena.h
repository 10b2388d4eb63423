// The text of a line as the line store keeps it, 8 bits a character when every UTF-16 unit of the line is
// below 0x100 (nearly all source code) and 16 otherwise, and the arena those texts come from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"

// A handle to cells the arena lent; copying it copies the handle, not the text. Only the arena that
// stored the text frees it.
class TEasyLineText {
public:
  int Length() const { return static_cast<int>(FLength); }
  bool Empty() const { return FLength == 0; }
  // Held with 16 bits a unit.
  bool Wide() const { return FWide != 0; }
  // The unit at the 0-based pos, which must be below Length.
  char16_t At(int pos) const {
    return FWide ? Units16()[pos] : static_cast<char16_t>(Units8()[pos]);
  }
  // The text as UTF-16: a view of the stored units, or the text widened into scratch. Valid until the
  // text or scratch changes.
  std::u16string_view View(WideString& scratch) const;
  WideString Str() const;
  void AppendTo(WideString& text) const;
  // Writes the units as UTF-16 to out, which has room for them; returns the end of what it wrote.
  char16_t* CopyTo(char16_t* out) const;
  // The index of the first unit equal to unit; npos when there is none.
  std::size_t Find(char16_t unit) const;
  // False only where the text cannot hold text; with foldCase ASCII letters match either case, and a unit
  // from 0x80 up matches anything. A search passes over an 8-bit line so, without widening it.
  bool MayHold(std::u16string_view text, bool foldCase) const;

private:
  friend class TEasyTextArena;
  const unsigned char* Units8() const { return FData; }
  const char16_t* Units16() const { return reinterpret_cast<const char16_t*>(FData); }
  std::uint32_t Bytes() const { return FLength << FWide; }

  unsigned char* FData = nullptr;
  std::uint32_t FLength : 30 = 0;
  std::uint32_t FWide : 1 = 0;
  // Its cells hold exactly its bytes, not a class's.
  std::uint32_t FPacked : 1 = 0;
};

// Lends the cells of line texts from blocks, in sizes rounded up to a class of kClassBytes, so that a
// document of a million lines costs a few hundred allocations; texts longer than the largest class take a
// heap block of their own. Freed cells are reused first. Release drops the blocks: every text still held
// must have been freed or dropped by then.
class TEasyTextArena {
public:
  TEasyTextArena() = default;
  TEasyTextArena(const TEasyTextArena&) = delete;
  TEasyTextArena& operator=(const TEasyTextArena&) = delete;
  ~TEasyTextArena() { Release(); }

  // Stores text in line, replacing what it held; text may be a view of the line's own units.
  void Assign(TEasyLineText& line, std::u16string_view text);
  // Stores text in a line that holds none, in cells of exactly its size where it fits in 8 bits: for a
  // document being loaded, whose lines mostly stay as they are. A line edited later moves to cells of its
  // class, and its packed cells go to the class below.
  void AssignPacked(TEasyLineText& line, std::u16string_view text);
  void Free(TEasyLineText& line);
  // Frees only what Release would not: a text's own heap block. For a store about to Release.
  void Drop(TEasyLineText& line);
  void Release();

  static bool FitsIn8Bits(std::u16string_view text);

private:
  // Classes of 8 bytes hold the link of a free run; a line edited since the load wastes 3.5 bytes on
  // average.
  static constexpr std::uint32_t kClassBytes = 8;
  static constexpr std::uint32_t kClasses = 256;
  static constexpr std::uint32_t kFirstBlockBytes = 4096;
  static constexpr std::uint32_t kBlockBytes = 65536;

  static std::uint32_t ClassOf(std::uint32_t bytes) { return (bytes + kClassBytes - 1) / kClassBytes; }
  unsigned char* Take(std::uint32_t bytes);
  void Return(unsigned char* cells, std::uint32_t bytes);
  unsigned char* TakeCells(std::uint32_t classIndex);
  void ReturnCells(unsigned char* cells, std::uint32_t classIndex);
  // Cut from the last block as they are, or from a new one.
  unsigned char* TakeExactly(std::uint32_t bytes);
  void NewBlock();
  // Gives the aligned cells within a span that holds no text to the largest class they fill.
  void ReturnSpan(unsigned char* begin, std::uint32_t bytes);

  std::vector<std::unique_ptr<unsigned char[]>> FBlocks;
  std::uint32_t FUsedInLast = 0;
  std::uint32_t FLastSize = 0;
  // Free cells of each class, linked through their first bytes.
  std::array<unsigned char*, kClasses + 1> FFree{};
};
