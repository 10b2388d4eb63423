// Small string helpers shared by every layer: paths, lists, URL encoding, message parsing, command display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Trimmed path with a trailing "/" unless it is empty or already ends in one.
std::string IncludeTrailingDelimiter(std::string_view path);
// Trimmed path that ends in "/"; an empty path stays empty.
std::string NormalizeFolderPath(std::string_view path);

std::string ReplaceChar(std::string_view text, char oldChar, char newChar);
// Case-sensitive, left to right; a replacement is never scanned again.
std::string StringReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// Pieces between the delimiters; empty pieces stay, so "" gives one empty item.
std::vector<std::string> SplitToStringList(std::string_view text, std::string_view delimiter);
std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator);
std::string ReplaceSubstrings(std::string_view text, std::string_view oldText, std::string_view newText);
// Every run of the delimiter repeated back to back becomes one delimiter.
std::string CollapseDelimiters(std::string_view text, std::string_view delimiter);
std::string DigitsOnly(std::string_view text);
std::string AlphaNumOnly(std::string_view text);
std::string StripLeadingZeros(std::string_view text);
// Drops the code explorer's special characters: " $ ' ( ) , . / : ; < > ? \ { }
std::string RemoveSpecialChars(std::string_view text);
// Digits and a-z stay, A-Z are lowered, any other character (a UTF-8 sequence counts as one) becomes a blank.
std::string NormalizeToWords(std::string_view text);
// Removes each "<...>" run; an unclosed "<" removes the rest.
std::string StripHtmlTags(std::string_view text);
// The positive number after the first word "line" that has one, as in PHP's error messages; else -1.
int ExtractLineNumber(std::string_view text);
// A-Z a-z 0-9 - . _ stay; a space becomes "+" or "%20"; every other byte becomes %XX (upper-case hex).
std::string UrlEncode(std::string_view text, bool spacesAsPlus);
// Without leading and trailing characters at or below the space and double quotes.
std::string StripQuotesAndBlanks(std::string_view text);
bool HasBlank(std::string_view text);
// For showing a command line only; programs are always started with an argument list.
std::string QuoteIfNeeded(std::string_view argument);
// The trimmed name part of the path; the trimmed path itself when it has no name part.
std::string ExtractFileNameOrSelf(std::string_view path);
// Lower-cases A-Z only, which is how names of settings and profile entries compare.
std::string AsciiLower(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);

// The 8-bit characters (Windows-1252) that count as letters or digits.
bool IsAlphaNumericChar(unsigned char c);

// The value of one hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);
