// Finding a text inside one line where it is stored, without copying the line: exactly, or with every
// UTF-16 unit compared in upper case.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/WideString.h"

// The simple (length-keeping) Unicode upper case of every UTF-16 unit, built once from the C library's tables.
const std::array<char16_t, 0x10000>& WideUpCaseTable();

class TEasyLineScanner {
public:
  // With foldCase, a line unit matches a pattern unit when their upper cases are equal.
  TEasyLineScanner(std::u16string_view pattern, bool foldCase);

  // The 1-based position of the first occurrence starting at or after from, or (backward) of the last one
  // starting at or before it; 0 when there is none. The same answers as PosFrom and RPosFrom give on the
  // upper-cased line and pattern.
  int Find(std::u16string_view line, int from, bool forward) const;

private:
  bool MatchesAt(const char16_t* at) const;
  std::size_t FindForward(std::u16string_view line, std::size_t start) const;

  WideString FPattern; // upper-cased when folding
  bool FFold;
  const std::array<char16_t, 0x10000>* FUpCase;
  // The units that match the pattern's first unit; too many to list makes FFirstCount 0.
  std::array<char16_t, 4> FFirst{};
  int FFirstCount = 0;
};
