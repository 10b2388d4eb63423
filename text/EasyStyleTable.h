// Styles kept as a data file: one style a line, "name; font colour; background; [font styles];
// description", colours by name or as "$00BBGGRR", lines starting with "//" ignored. The main window's
// parser takes its first-start styles from such a file.
#pragma once

#include <string>
#include <string_view>

#include "text/EasyParserStyles.h"

// Replaces the styles with the table's, in one update bracket. Raises EEasyError naming the line of the
// first entry it cannot read; the styles are then left as they were.
void ReadStyleTable(TEasyParserStyles& styles, std::u16string_view text);
// The same from a UTF-8 file; raises EEasyError when it cannot be read.
void LoadStyleTableFromFile(TEasyParserStyles& styles, const std::string& fileName);
