// Measuring and drawing run chains.
#include "editor/popups/EasyRtfPainter.h"

#include <algorithm>
#include <cstdint>

#include <QString>

#include "platform/qt/EasyFontManager.h"
#include "platform/qt/SystemColors.h"
#include "text/base/EasyError.h"

namespace {

// WideString is a UTF-16 buffer, so its data and length are copied as they are, with no terminator
// needed.
QString ToQString(const WideString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The upper bound of LayoutRtfColumns' preferred width, in pixels.
constexpr int MaxPreferredListWidth = 300;

} // namespace

// Fonts are cached by name, pixel size, style and colour. try_emplace builds the entry only the
// first time a key is seen.
const TEasyRtfFont& TEasyRtfFontManager::GetFont(const WideString& name, int pixelSize, TFontStyles style,
                                                 TColor color) {
  auto [it, added] = FFonts.try_emplace(std::make_tuple(name, pixelSize, style, color));
  if (added)
    it->second = TEasyRtfFont{FontDescription{ToQString(name), pixelSize, style}, color};
  return it->second;
}

// The importer reports each piece of text with its attributes through OnText, and AddRun appends
// it to the chain being parsed. Pieces without attributes are dropped.
TEasyRtfPainter::TEasyRtfPainter() {
  FImporter.OnText = [this](TCustomEasyImporter&, const WideString& text, TCustomEasyEditorObject*,
                            TCustomEasyParagraph*, TCustomEasyEditorAttributes* attributes) {
    if (attributes)
      AddRun(text, *attributes);
  };
  SetDefaultFont(FontDescription{});
}

// The importer works in points and the list in pixels. FDefaultPoints is kept so that AddRun can
// recognise the default size.
void TEasyRtfPainter::SetDefaultFont(const FontDescription& font) {
  FDefaultFont = font;
  FDefaultPoints = PixelsToPoints(font.PixelSize);
  TEasyTextFont textFont;
  textFont.Name = font.Name.toStdU16String();
  textFont.Size = FDefaultPoints;
  textFont.Style = font.Style;
  FImporter.SetDefaultFont(textFont);
}

// The head record holds no text. It carries the item's total width, its tallest run and its data,
// and the runs follow through Next. FHead is reset afterwards so that AddRun ignores text reported
// outside a parse.
TEasyRtfInfo* TEasyRtfPainter::ParseText(const WideString& text) {
  FRecords.push_back(std::make_unique<TEasyRtfInfo>());
  FHead = FLast = FRecords.back().get();
  try {
    FImporter.Import(text);
  } catch (const EEasyError&) {
    // The runs read so far stand.
  }
  FHeads.push_back(FHead);
  TEasyRtfInfo* head = FHead;
  FHead = FLast = nullptr;
  return head;
}

void TEasyRtfPainter::AddRun(const WideString& text, const TCustomEasyEditorAttributes& attributes) {
  if (!FHead)
    return;
  // The default size maps back to the default font's own pixels, so plain text measures as the list draws.
  const int pixels = attributes.Size() == FDefaultPoints && attributes.Name() == FImporter.DefaultFont().Name
                         ? FDefaultFont.PixelSize
                         : std::max(1, PointsToPixels(attributes.Size()));
  const TEasyRtfFont& font = FFonts.GetFont(attributes.Name(), pixels, attributes.Style(), attributes.Color());
  const TEasyFontMetrics* metrics = nullptr;
  const int width = EasyFontManager().GetFontTextWidth(font.Description, text.data(), text.size(), &metrics);
  auto run = std::make_unique<TEasyRtfInfo>();
  // Empty text takes no width, whatever the font manager reports.
  run->Width = text.empty() ? 0 : width;
  run->Height = metrics ? metrics->Height : EasyFontManager().GetFontMetrics(font.Description).Height;
  run->Color = font.Color;
  run->Style = font.Description.Style;
  run->Text = text;
  // The sum is formed in 64 bits and capped at INT32_MAX, so a very long item cannot overflow.
  FHead->Width = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(FHead->Width) + run->Width, INT32_MAX));
  FHead->Height = std::max(FHead->Height, run->Height);
  // The chain only links the records; FRecords owns them all.
  FLast->Next = run.get();
  FLast = run.get();
  FRecords.push_back(std::move(run));
}

// Every chain handed out by ParseText dies here, so callers must drop their heads too.
void TEasyRtfPainter::Clear() {
  FHeads.clear();
  FRecords.clear();
}

// With images, a row is a 2-pixel gap, an h-wide image cell, another 2-pixel gap, then the text.
// For h = 16, the fills cover x 0–2 and 18–20, and the text starts at 20. The image cell is left
// for the image. When selected, the gaps take the window colour so the highlight frames only the
// text.
void TEasyRtfPainter::PaintLine(Canvas& canvas, QRect rect, bool hasImages, bool selected, bool fill,
                                const TEasyRtfInfo* head) const {
  if (fill) {
    if (!hasImages) {
      canvas.FillRect(rect);
    } else {
      const QColor entryBrush = canvas.CurrentState().BrushColor;
      const int h = rect.height();
      if (selected)
        canvas.SetBrush(ColorToQColor(clWindow));
      canvas.FillRect(QRect(rect.left(), rect.top(), 2, h));
      canvas.FillRect(QRect(rect.left() + h + 2, rect.top(), 2, h));
      if (selected)
        canvas.SetBrush(entryBrush);
      rect.setLeft(rect.left() + h + 4);
      canvas.FillRect(rect);
    }
  }
  // A head with no runs draws no text.
  if (!head || !head->Next)
    return;
  const FontDescription face = canvas.CurrentState().Font;
  const TBackgroundMode mode = canvas.CurrentState().BackgroundMode;
  canvas.SetBackgroundMode(TBackgroundMode::Transparent);
  int x = rect.left();
  for (const TEasyRtfInfo* run = head->Next; run; run = run->Next) {
    FontDescription font = face;
    font.Style = run->Style;
    canvas.SetFont(font);
    // A selected row keeps the text colour the caller set for the highlight.
    if (!selected)
      canvas.SetTextColor(ColorToQColor(run->Color == clNoColor ? clBlack : run->Color));
    // A "|" run is not drawn, but its width still moves x on. After layout, that width is what
    // pads the first column.
    if (run->Text != u"|")
      canvas.TextOut(QPoint(x, rect.top()), ToQString(run->Text));
    x += run->Width;
  }
  canvas.SetFont(face);
  canvas.SetBackgroundMode(mode);
}

// The first pass splits each item at its "|" runs and sums run widths per column; a "|" run counts
// in the column after it. The image cell (h + 4) is added to the item's last column. The second
// pass sets each item's first "|" to the first column's width minus the text before it. Example:
// "ab"=20 and "abcd"=40 give a first column of 40, so the bars get 20 and 0.
int LayoutRtfColumns(const std::vector<TEasyRtfInfo*>& heads, bool hasImages) {
  std::vector<std::int64_t> columns;
  auto widen = [&columns](std::size_t column, std::int64_t width) {
    if (columns.size() <= column)
      columns.resize(column + 1, 0);
    columns[column] = std::max(columns[column], width);
  };
  for (const TEasyRtfInfo* head : heads) {
    if (!head)
      continue;
    std::int64_t s = 0;
    std::size_t column = 0;
    for (const TEasyRtfInfo* run = head->Next; run; run = run->Next) {
      if (run->Text == u"|") {
        widen(column, s);
        ++column;
        s = 0;
      }
      s += run->Width;
    }
    if (hasImages)
      s += head->Height + 4;
    widen(column, s);
  }
  std::int64_t preferred = 0;
  for (std::int64_t width : columns)
    preferred += width;
  for (TEasyRtfInfo* head : heads) {
    if (!head)
      continue;
    std::int64_t s = 0;
    for (TEasyRtfInfo* run = head->Next; run; run = run->Next) {
      if (run->Text == u"|") {
        // Only the first separator is widened, so only the second column starts at the same x in
        // every item.
        run->Width = static_cast<int>(std::min<std::int64_t>(columns[0] - s, INT32_MAX));
        break;
      }
      s += run->Width;
    }
  }
  // The sum of the column maxima, capped at 300 pixels.
  return static_cast<int>(std::min<std::int64_t>(preferred, MaxPreferredListWidth));
}
