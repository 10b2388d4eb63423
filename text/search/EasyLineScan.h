// Finding a text inside one line where it is stored, without copying the line: exactly, or with every
// UTF-16 unit compared in upper case.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/WideString.h"

// The simple (length-keeping) Unicode upper case of every UTF-16 unit, built once from the C library's tables.
const std::array<char16_t, 0x10000>& WideUpCaseTable();

class TEasyLineScanner {
public:
  // With foldCase, a line unit matches a pattern unit when their upper cases are equal. The pattern must
  // outlive the scanner unless it is folded.
  TEasyLineScanner(std::u16string_view pattern, bool foldCase);
  TEasyLineScanner(const TEasyLineScanner&) = delete;
  TEasyLineScanner& operator=(const TEasyLineScanner&) = delete;

  // The 1-based position of the first occurrence starting at or after from, or (backward) of the last one
  // starting at or before it; 0 when there is none. The same answers as PosFrom and RPosFrom give on the
  // upper-cased line and pattern.
  int Find(std::u16string_view line, int from, bool forward) const;

  // At most this many line units match one pattern unit where starts are looked for in blocks.
  static constexpr std::size_t MaxForms = 4;
  // The line units that match one pattern unit; where there are fewer, the first fills the other places.
  using TUnitForms = std::array<char16_t, MaxForms>;

private:
  bool FormsOf(char16_t unit, TUnitForms& forms, std::size_t& count) const;
  bool MatchesAt(const char16_t* at) const;
  bool ProbesMatchAt(const char16_t* at) const;
  std::size_t FindForward(std::u16string_view line, std::size_t start) const;

  std::u16string_view FPattern; // upper-cased when folding, then held by one of the two below
  std::array<char16_t, 16> FShortFolded;
  WideString FLongFolded;
  bool FFold;
  const std::array<char16_t, 0x10000>* FUpCase;
  // A start is tested first for the units at the pattern's two ends (the same one twice for one unit, or
  // where the other's forms cannot be listed): few starts pass both. FFormCount is 1, 2 or MaxForms, the
  // forms' number rounded up; 0 when neither end's forms can be listed.
  std::array<std::size_t, 2> FProbeOffsets{};
  std::array<TUnitForms, 2> FProbeForms{};
  std::size_t FFormCount = 0;
};
