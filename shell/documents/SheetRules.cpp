// The document sheets' decisions.
#include "shell/documents/SheetRules.h"

#include <algorithm>

#include "editor/control/EasyEditor.h"

bool IsStartScriptImage(int image) {
  return image == tiStartScript || image == tiStartScriptModified;
}

// The modified flag picks the variant and the start-script mark is kept: tiStartScript becomes
// tiStartScriptModified, tiPlain becomes tiModified.
int TabImageForSource(int image, bool modified) {
  if (modified)
    return IsStartScriptImage(image) ? tiStartScriptModified : tiModified;
  return IsStartScriptImage(image) ? tiStartScript : tiPlain;
}

std::vector<int> ToggleStartScript(std::vector<int> images, int activeIndex) {
  // An active index out of range returns the images unchanged.
  if (activeIndex < 0 || activeIndex >= static_cast<int>(images.size()))
    return images;
  int& active = images[static_cast<std::size_t>(activeIndex)];
  // The active sheet already has the mark, so it is cleared and its modified state kept.
  if (IsStartScriptImage(active)) {
    active = active == tiStartScriptModified ? tiModified : tiPlain;
    return images;
  }
  // Every sheet loses the mark but keeps its modified state, then the active one gains it: [24, 0,
  // 23] with active 1 gives [23, 19, 23].
  for (int& image : images)
    image = (image == tiModified || image == tiStartScriptModified) ? tiModified : tiPlain;
  active = active == tiModified ? tiStartScriptModified : tiStartScript;
  return images;
}

QString UntitledCaption(int sheetNumber) {
  return QString("%1-%2").arg("untitled").arg(sheetNumber);
}

QString SheetComponentName(const char* prefix, int sheetNumber) {
  return QString::fromLatin1(prefix) + QString::number(sheetNumber);
}

int NextSheetIndex(int activeIndex, int count) {
  if (count <= 0)
    return -1;
  // Wraps from the last sheet to 0; an active index of -1 also gives 0.
  return activeIndex + 1 >= count ? 0 : activeIndex + 1;
}

int PreviousSheetIndex(int activeIndex, int count) {
  if (count <= 0)
    return -1;
  // Wraps from 0 to count - 1; an active index of -1 also gives count - 1.
  return activeIndex <= 0 ? count - 1 : activeIndex - 1;
}

std::optional<TEasyLineBreak> LineBreakFromTicks(bool windows, bool unix, bool mac) {
  std::optional<TEasyLineBreak> lineBreak;
  // Later checks overwrite earlier ones, so Windows and Unix both ticked gives lbLF, and Mac beats
  // both.
  if (windows)
    lineBreak = lbCRLF;
  if (unix)
    lineBreak = lbLF;
  if (mac)
    lineBreak = lbCR;
  return lineBreak;
}

int MessagesPanelHeight(int remembered, int sheetClientHeight) {
  // Remembered 250 on a 200-high sheet gives min(250, 300, 168) = 168; a sheet 20 high gives -12,
  // raised to 0.
  return std::max(0, std::min({remembered, 300, sheetClientHeight - 32}));
}

QString CaretPosText(TPoint caret) {
  // The zero-based caret shows one-based, line right-aligned in 6 and column in 4: X 4, Y 9 gives
  // "    10:   5".
  return QString::asprintf("%6d:%4d", caret.Y + 1, caret.X + 1);
}

QString StatusEncodingName(int encoding) {
  static const char* const names[] = {"ANSI", "UTF-8", "UTF-8-BOM", "UTF-16", "Shift-JIS", "EUC-JP"};
  // An encoding with no entry in the table gives an empty text.
  if (encoding < 0 || encoding >= static_cast<int>(std::size(names)))
    return QString();
  return QString::fromLatin1(names[encoding]);
}

QString OpenedFileNote(const QString& fileName, const TEasyWideStrings& lines) {
  // The note appears only for a file that fell back to ANSI on loading.
  if (!lines.LoadedAsFallback() || lines.Encoding() != teAnsi)
    return QString();
  return QStringLiteral("%1 was opened as ANSI (Windows-1252): no other encoding reads it back to the same bytes")
      .arg(fileName);
}

void UpdateStatusPanels(TCustomEasyEdit& editor, TEasyEditSourceStates states, QStringList& panels) {
  const qsizetype count = panels.size();
  // The caret panel is rewritten only when the caret moved; the other panels are recomputed on
  // every call.
  if (count >= 1 && (states & csPositionChanged))
    panels[0] = CaretPosText(editor.CaretPos());
  // The encoding panel is written only on a bar with more than three panels.
  if (count > 3)
    panels[1] = StatusEncodingName(editor.Lines().Encoding());
  // Only a bar that has a fourth panel gets the overwrite text.
  if (count > 3)
    panels[3] = TCustomEasyEdit::OverwriteFlag() ? QStringLiteral("Overwrite") : QString();
  if (count > 1) {
    // Read-only wins over modified; an editable unmodified document gives an empty text.
    const QString mode = editor.ReadOnly() ? QStringLiteral("ReadOnly")
                         : editor.Modified() ? QStringLiteral("Modified")
                                             : QString();
    if (panels[2] != mode)
      panels[2] = mode;
  }
}

bool HintStays(THintAnchor anchor, TPoint caret) {
  // Strictly right: the caret back on the anchor column closes the hint.
  return caret.Y == anchor.Line && caret.X > anchor.Column;
}

THintTrigger HintTriggerAtCaret(TPoint caret, const WideString* caretLine) {
  // caret.X counts the characters left of the caret, so X 0 or past the line's length has no
  // character to check and gives None.
  if (!caretLine || caret.X < 1 || static_cast<int>(caretLine->size()) < caret.X)
    return THintTrigger::None;
  switch ((*caretLine)[static_cast<std::size_t>(caret.X - 1)]) {
  case u'(': return THintTrigger::Show;
  case u')': return THintTrigger::Hide;
  default: return THintTrigger::None;
  }
}
