// The decisions behind the document sheets of the main window, apart from any widget: sheet names, tab
// images, status-bar texts, moving between sheets and when the function hint shows or goes.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/core/WideString.h"
#include "text/source/EasyEditSource.h"
#include "text/lines/EasyStrings.h"
#include "text/base/EasyTypes.h"

class TCustomEasyEdit;

// How the lookups tell a sheet's two panels from every other control.
inline constexpr int TopPanelTag = 6830946;
inline constexpr int BottomPanelTag = 5809850;

// Pictures of the main image list that a document's tab shows.
enum TSheetTabImage : int {
  tiPlain = 0,
  tiStartScript = 19,
  tiModified = 23,
  tiStartScriptModified = 24,
};

bool IsStartScriptImage(int image);
// The tab image after the source's modified state was seen; the start-script mark stays.
int TabImageForSource(int image, bool modified);
// Toggles the start-script mark on the active sheet: set on it and cleared everywhere else, or cleared when it
// already had it. At most one sheet carries the mark afterwards.
std::vector<int> ToggleStartScript(std::vector<int> images, int activeIndex);

// "untitled-N": the caption and hint of a new document.
QString UntitledCaption(int sheetNumber);
// The object names of a sheet's parts: prefix and sheet number.
QString SheetComponentName(const char* prefix, int sheetNumber);

// Next and previous sheet, wrapping round; -1 without sheets.
int NextSheetIndex(int activeIndex, int count);
int PreviousSheetIndex(int activeIndex, int count);

// The height the bottom panel takes when the Messages window is shown: the height remembered when it was
// last hidden, at most 300 and at most the sheet's client height less 32, never below 0.
int MessagesPanelHeight(int remembered, int sheetClientHeight);

// The characters after which a document editor corrects a word.
inline constexpr char16_t SheetAutoCorrectDelims[] = u"{}+-*():=,;><$#[]^@&~|%'\"";

// The line break the File Format ticks ask for; a later tick overrides an earlier one; none without a tick.
std::optional<TEasyLineBreak> LineBreakFromTicks(bool windows, bool unix, bool mac);

// Status bar panels: 0 caret, 1 encoding, 2 read-only or modified, 3 overwrite, 4 file name.
inline constexpr int StatusPanelCount = 5;
QString CaretPosText(TPoint caret);
QString StatusEncodingName(int encoding);
// What the status bar says once a file is opened: that it was read as Windows-1252 because no other
// encoding reads it back to the same bytes. Empty when there is nothing to say.
QString OpenedFileNote(const QString& fileName, const TEasyWideStrings& lines);
// Writes into Panels (one text per panel of the bar) what the editor's state shows; a panel the rules leave
// alone keeps its text. The caret panel changes only when States says the caret moved.
void UpdateStatusPanels(TCustomEasyEdit& editor, TEasyEditSourceStates states, QStringList& panels);

// The function hint stays only while the caret is on the line where it opened and right of where it opened.
struct THintAnchor {
  int Line = -1;
  int Column = -1;
};
bool HintStays(THintAnchor anchor, TPoint caret);
// The character just left of the caret asks for the hint ("(") or closes it (")").
enum class THintTrigger { None, Show, Hide };
THintTrigger HintTriggerAtCaret(TPoint caret, const WideString* caretLine);
