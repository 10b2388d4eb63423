// The code explorer's outline of a PHP text: its includes, functions, variables and classes, each with its
// place, found in the token scanner's list. Free of widgets, so that it can run on a worker thread.
#pragma once

#include <string>
#include <vector>

#include "shell/Scanner.h"

// Scanner co-ordinates: both from 1, the column in bytes of the scanned text.
struct TScanPos {
  int Column = 1;
  int Line = 1;
  bool operator==(const TScanPos&) const = default;
};

struct TScanEntry {
  // The include's text, or the name of the function, the variable (without "$") or the class.
  std::string Name;
  TScanPos Pos;
  // The class that owns a function or variable, or that encloses a class; empty at the top level.
  std::string Owner;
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
  bool operator==(const TScanResults&) const = default;
};

// The walk over the tokens of a scanner set up for PHP; only tokens inside PHP blocks count. Interfaces,
// traits and enums are listed with the classes.
TScanResults ScanTokens(const std::vector<TToken>& tokens);
// Each list by name in byte order; equal names keep their scan order.
void SortScanResults(TScanResults& results);
// Scans the text with a scanner set up for PHP and returns the sorted outline. The scanner keeps its token
// list's memory for the next scan, which spares a large file most of its cost.
TScanResults ScanPhpSource(TScanner& scanner, std::string text);
TScanResults ScanPhpSource(std::string text);
