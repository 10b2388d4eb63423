// Small routines shared by the whole editor family: integers and rectangles, string trimming, padding and
// searching from a position, quoting, and byte data as hexadecimal text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/WideString.h"
#include "text/base/EasyCharSets.h"
#include "text/base/EasyTypes.h"

// Integers and rectangles

inline void SwapInt(int& a, int& b) { std::swap(a, b); }
// Orders the pair so that a <= b.
inline void SortPair(int& a, int& b) {
  if (a > b)
    std::swap(a, b);
}
// Exchanges the top-left and bottom-right corners.
inline void SwapRectPoints(TRect& r) {
  std::swap(r.Left, r.Right);
  std::swap(r.Top, r.Bottom);
}
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }
constexpr bool IsZeroRect(const TRect& r) { return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0; }

// Searching from a position; positions count from 1 and 0 means not found.

// The first occurrence of sub in s that starts at or after from; 0 when either is empty or sub is longer.
int PosFrom(std::string_view sub, std::string_view s, int from);
int PosFrom(std::u16string_view sub, std::u16string_view s, int from);
// The last occurrence of sub in s that starts at or before from.
int RPosFrom(std::string_view sub, std::string_view s, int from);
int RPosFrom(std::u16string_view sub, std::u16string_view s, int from);

// Wide characters

// Writes value into count consecutive characters (style numbers of a run).
void FillWideChars(WideChar value, WideChar* chars, std::ptrdiff_t count);
// Swaps the two bytes of each character up to the first NUL, never past length characters.
void SwapByteOrder(WideChar* chars, std::size_t length);

// Trimming, padding, indentation

// Without up to two trailing CR or LF characters.
std::string RemoveTrailingLineBreak(std::string_view s);
WideString RemoveTrailingLineBreak(std::u16string_view s);
// Appends spaces until s has length characters.
void PadWithSpaces(WideString& s, int length);
// 1-based position of the first character that is not a space (tabs are not spaces); length + 1 when the
// line holds only spaces.
int GetIndentPos(std::u16string_view s);
std::string RemoveCharsInSet(std::string_view s, const TEasyCharSet& set);
// The word without the blanks, punctuation and apostrophes around it; empty when nothing remains.
WideString TrimWordForSpelling(std::u16string_view s);
// Without trailing blanks and control characters; character #1 (a marker) stops the trimming.
WideString TrimRightW(std::u16string_view s);

// Quoting; a quote is ' or ".

// Without the first and last character when both are quotes, of either kind.
std::string UnquoteString(std::string_view s);
WideString UnquoteString(std::u16string_view s);
// In double quotes, unless s is empty or already starts or ends with a quote.
std::string QuoteString(std::string_view s);
WideString QuoteString(std::u16string_view s);

// Byte data as text

// Every byte as two upper-case hexadecimal digits.
std::string StrToHex(std::string_view bytes);
// The bytes back from pairs of hexadecimal digits of either case; raises EEasyError for an odd number of
// digits or a character that is not one, so a damaged value is never read as data.
std::string HexToStr(std::string_view hex);
