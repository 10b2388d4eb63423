// The one global set of find and replace options, and the search that finds the next occurrence of a
// text or a mask in a document's lines, forwards or backwards from a position.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/WideString.h"
#include "text/base/EasyCharSets.h"
#include "text/settings/EasySettings.h"
#include "text/base/EasyTypes.h"
#include "text/lines/EasyWideStrings.h"

enum TEasySearchDirection { srForward, srBackward };
enum TEasySearchScope { scGlobal, scSelectedText };
enum TEasySearchOrigin { sgFromCursor, sgEntireScope };
enum TEasySearchTarget { stProjectDocs, stOpenedDocs, stDirectories };

// Option bits of FindTextInLines.
enum TEasySearchOption : int { soCaseSensitive = 1, soWholeWords = 2, soForward = 4 };

// Matches one line in place of the plain comparison: from the 1-based pos, forwards or backwards; on
// success pos and len are the match (len may be 0).
using TEasyLineMatcher = std::function<bool(std::u16string_view line, int& pos, int& len, bool forward)>;

// Per UTF-16 unit, with the simple (length-keeping) Unicode upper-case mapping.
char16_t WideUpCaseChar(char16_t c);
void WideUpperCaseInPlace(WideString& text);

// Finds text in the lines from pos (X a 1-based character position, Y a line index), reading each line as
// it holds its characters (GetRaw: a tab is one character that only a tab matches) without its trailing
// blanks (unless the list cut the line there: CutsLine). With soWholeWords a hit counts only where it neither
// continues nor is continued by a word (delimiters end words; characters above 255 never do). True when
// found: pos is the occurrence and foundLen its length; false otherwise, with pos.X 0. An empty text or no
// lines finds nothing and leaves pos alone. A matcher sees an empty line once, at position 1.
bool FindTextInLines(std::u16string_view text, const TEasyWideStrings& lines, int options,
                     const TEasyCharSet& delimiters, TPoint& pos, int& foundLen,
                     const TEasyLineMatcher& matcher = nullptr);

class TEasySearchSettings : public TEasySettings {
public:
  TEasySearchSettings() { SetDefaults(); }

  std::string GetName() const override { return "SearchSettings"; }
  void SetDefaults() override;
  void GetProperties(TEasyPropertyList& list) override;
  // Copies every option, inside one update.
  void Assign(const TEasySearchSettings& source);

  // Finds the next occurrence of TextToFind with these options (see FindTextInLines). A regular
  // expression search raises EEasyMaskError for an invalid mask. True when something was found.
  bool Search(const TEasyWideStrings& lines, const TEasyCharSet& delimiters, TPoint& pos, int& foundLen);

  bool CaseSensitive = false;
  bool WholeWordsOnly = false;
  bool RegularExpr = false;
  TEasySearchDirection Direction = srForward;
  TEasySearchScope Scope = scGlobal;
  TEasySearchOrigin Origin = sgEntireScope;
  bool PromptOnReplace = true;
  WideString TextToFind;
  WideString ReplaceWith;
  bool FirstSearch = false;
  bool InReplace = false;
  bool ReplaceAll = false;
  bool ShowNotFound = true;
  int GotoLineNumber = 0;
  TEasySearchTarget Target = stDirectories;
  WideString FileMask;
  bool IncludeSubDirs = false;
};

// The global search settings, made on first use (defaults, then what the settings file holds) and saved
// when the program ends.
TEasySearchSettings& GetSearchSettings();
