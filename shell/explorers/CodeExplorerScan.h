// The code explorer's outline of a PHP text: its includes, functions, variables and classes, each with its
// place, found in the token scanner's tokens. Free of widgets, so that it can run on a worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/explorers/Scanner.h"

// Scanner co-ordinates: both from 1, the column in bytes of the scanned text.
struct TScanPos {
  int Column = 1;
  int Line = 1;
  bool operator==(const TScanPos&) const = default;
};

// One entry of the outline, small because a large file has hundreds of thousands of variable uses.
struct TScanEntry {
  // The include's text, or the name of the function, the variable (without "$") or the class: its number in
  // the results' names.
  std::uint32_t Name = 0;
  TScanPos Pos;
  // Classes are numbered in the order they are declared; members name their class by its number, so that
  // two classes of one name each keep their own members. -1 at the top level.
  int Id = -1;
  int OwnerId = -1;
  bool operator==(const TScanEntry&) const = default;
};

struct TScanResults {
  std::vector<TScanEntry> Includes;
  std::vector<TScanEntry> Functions;
  std::vector<TScanEntry> Variables;
  std::vector<TScanEntry> Classes;
  // Each distinct text once.
  std::vector<std::string> Names;
  // Each class's name by its number.
  std::vector<std::uint32_t> ClassNames;

  const std::string& NameOf(const TScanEntry& entry) const { return Names[entry.Name]; }
  // The class that owns a function or variable, or that encloses a class; empty at the top level.
  const std::string& OwnerOf(const TScanEntry& entry) const;
  bool operator==(const TScanResults&) const = default;
};

// The walk over the tokens of a scanner set up for PHP, a few at a time; only tokens inside PHP blocks count.
// Interfaces, traits and enums are listed with the classes. passed, when given, is told now and then the
// offset before which the text is read no more.
TScanResults ScanTokens(TTokenStream& tokens, std::function<void(std::size_t offset)> passed = {});
// Each list by name in byte order; equal names keep their scan order, which is their order in the text.
void SortScanResults(TScanResults& results);
// Scans the text in place with a scanner set up for PHP and returns the sorted outline; no token list is made.
TScanResults ScanPhpSource(const TScanner& scanner, std::string_view text,
                           std::function<void(std::size_t offset)> passed = {});
TScanResults ScanPhpSource(std::string_view text);
// The same for a text that arrives while it is scanned.
TScanResults ScanPhpSource(const TScanner& scanner, TTextSupply& text,
                           std::function<void(std::size_t offset)> passed = {});
