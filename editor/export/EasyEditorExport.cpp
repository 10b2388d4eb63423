// The editor's export driver: walks the lines or the selection, cuts each line into runs of equal style and
// hands runs and line ends to an exporter; and the two places an export goes, a file and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <climits>
#include <sstream>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "editor/commands/EasySelStrings.h"
#include "platform/core/CodePages.h"
#include "platform/core/SafeFile.h"

namespace {

constexpr int EasyExportToEnd = INT_MAX;
constexpr char16_t ParamMarkChar = 1;
constexpr std::uint16_t NoStyle = 0xFFFF;

TEasyTextFont TextFontOf(const FontDescription& font) {
  TEasyTextFont result;
  result.Name = font.Name.toStdU16String();
  result.Size = PixelsToPoints(font.PixelSize);
  result.Style = font.Style;
  result.Pitch = static_cast<std::uint8_t>(font.Pitch);
  return result;
}

// Clears the current exporter however the export ends.
class TCurrentExporter {
public:
  TCurrentExporter(TCustomEasyExporter*& slot, TCustomEasyExporter* exporter) : FSlot(slot) { FSlot = exporter; }
  ~TCurrentExporter() { FSlot = nullptr; }
  TCurrentExporter(const TCurrentExporter&) = delete;
  TCurrentExporter& operator=(const TCurrentExporter&) = delete;

private:
  TCustomEasyExporter*& FSlot;
};

} // namespace

std::unique_ptr<TCustomEasyExporter> TCustomEasyEdit::CreateExporter(const TEasyExporterClass& exporterClass,
                                                                     std::ostream& stream, const TEasyTextFont& font) {
  return exporterClass(stream, font);
}

void TCustomEasyEdit::Export(std::ostream& stream, bool selectionOnly, const TEasyExporterClass& exporterClass,
                             const std::string& exportFileName) {
  TCustomEasyEditSource& source = EditSource();
  const int count = Lines().GetCount();
  // Every character gets its style before the first run is cut.
  if (source.Parser() && count > 0)
    source.ParseToLine(count - 1);
  std::unique_ptr<TCustomEasyExporter> exporter = CreateExporter(exporterClass, stream, TextFontOf(FFont));
  TCurrentExporter current(FExporter, exporter.get());
  exporter->SetFileName(exportFileName.empty() ? source.FileName() : exportFileName);
  bool first = true;
  WideString scratch;
  if (!selectionOnly) {
    if (OnFileSave)
      exporter->OnProgress = [this](TCustomEasyExporter&, int position, int maximum) {
        OnFileSave(*this, position, maximum);
      };
    exporter->SetProgressMaximum(count);
    for (int line = 0; line < count; ++line)
      ExportLine(*exporter, line, 1, EasyExportToEnd, line == count - 1, first, scratch);
  } else if (FView.Selection().Mode == smStream) {
    const TEasySelection& sel = FView.Selection();
    for (int line = sel.Start.Y; line <= sel.End.Y; ++line) {
      const int from = line == sel.Start.Y ? sel.Start.X + 1 : 1;
      const int to = line == sel.End.Y ? sel.End.X + 1 : EasyExportToEnd;
      ExportLine(*exporter, line, from, to, line == sel.End.Y, first, scratch);
    }
  }
  exporter->Finish();
}

void TCustomEasyEdit::ExportLine(TCustomEasyExporter& exporter, int line, int fromColumn, int toColumn, bool last,
                                 bool& first, WideString& scratch) {
  TCustomEasyEditSource& source = EditSource();
  const TEasyStrings& lines = source.Lines();
  const std::u16string_view text = lines.GetRawView(line, scratch);
  const int length = static_cast<int>(text.size());
  // Columns are display columns; a line that keeps its tabs is indexed by characters.
  const auto toChar = [&](int column) {
    if (column == EasyExportToEnd || !source.KeepsTabs())
      return column;
    int offset = 0;
    int width = 0;
    return source.TabStops().ColumnToCharPos(text, column - 1, offset, width) + 1;
  };
  const int from = toChar(fromColumn);
  const int to = toChar(toColumn);
  if (!first || toColumn == EasyExportToEnd)
    ExportLineEnd(exporter, line, last && toColumn == 1, first);
  first = false;
  if (line >= lines.GetCount() || length == 0)
    return;
  const std::span<const std::uint16_t> styles = lines.GetLineStyles(line);
  const auto styleAt = [&](int index) { return index < static_cast<int>(styles.size()) ? styles[index] : NoStyle; };
  const int begin = std::max(from, 1) - 1;
  const int end = std::min(to == EasyExportToEnd ? length : to - 1, length);
  // A page has no tab stops and merges or drops blanks beside other blanks and at a line's end. Tabs go out
  // as the blanks up to the document's next stop, and every blank a browser would not show as a non-breaking
  // space, so the page shows the indentation and alignment the editor shows.
  const TTabStopList& tabStops = source.TabStops();
  const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  int column = tabStops.CharPosToColumn(text, begin);
  bool afterBlank = true;
  WideString shown;
  const auto writeRun = [&](int start, int stop) {
    const std::u16string_view run = text.substr(start, stop - start);
    if (run.find_first_of(u" \t") == std::u16string_view::npos) {
      column += stop - start;
      afterBlank = false;
      ExportStyledText(exporter, run, styleAt(start));
      return;
    }
    shown.clear();
    for (int i = start; i < stop; ++i) {
      const char16_t c = text[static_cast<std::size_t>(i)];
      const int next = c == u'\t' ? tabStops.GetTabPos(column) : column + 1;
      if (isBlank(c)) {
        const bool beforeBlank = i + 1 >= end || isBlank(text[static_cast<std::size_t>(i) + 1]);
        const bool shownAsItIs = !afterBlank && !beforeBlank && next - column == 1;
        shown.append(static_cast<std::size_t>(next - column), shownAsItIs ? u' ' : u'\u00A0');
        afterBlank = true;
      } else {
        shown += c;
        afterBlank = false;
      }
      column = next;
    }
    ExportStyledText(exporter, shown, styleAt(start));
  };
  int runStart = begin;
  for (int i = begin; i < end; ++i) {
    if (text[static_cast<std::size_t>(i)] == ParamMarkChar) {
      if (i > runStart)
        writeRun(runStart, i);
      ExportParamMark(exporter, styleAt(i));
      ++column;
      runStart = i + 1;
    } else if (i > runStart && styleAt(i) != styleAt(runStart)) {
      writeRun(runStart, i);
      runStart = i;
    }
  }
  if (end > runStart)
    writeRun(runStart, end);
}

void TCustomEasyEdit::ExportLineEnd(TCustomEasyExporter& exporter, int /*line*/, bool /*endsAtStart*/, bool first) {
  exporter.NewParagraph(nullptr, !first);
}

void TCustomEasyEdit::ExportStyledText(TCustomEasyExporter& exporter, std::u16string_view text, int style) {
  if (text.empty())
    return;
  if (!FExportAttributes)
    FExportAttributes = std::make_unique<TCustomEasyEditorAttributes>();
  TCustomEasyEditorAttributes& attrs = *FExportAttributes;
  attrs.Assign(TextFontOf(FFont));
  const TEasyStyleColors colors = Painter().GetStyleColors(style);
  attrs.SetColor(colors.Color);
  attrs.SetBackColor(colors.BackColor == FColor ? clNoColor : colors.BackColor);
  attrs.SetStyle(colors.FontStyle);
  exporter.AddText(text, &attrs, nullptr);
}

void TCustomEasyEdit::ExportToFile(const std::string& fileName, const TEasyExporterClass& exporterClass) {
  std::ostringstream page;
  Export(page, false, exporterClass, fileName);
  WriteFileAtomically(fileName, page.view());
}

void TCustomEasyEdit::ExportToClipboard(bool selectionOnly) {
  std::ostringstream page;
  Export(page, selectionOnly, TEasyHtmlExporter::Create);
  QString plain;
  if (!selectionOnly) {
    const TEasyStrings& lines = Lines();
    for (int i = 0; i < lines.GetCount(); ++i) {
      if (i > 0)
        plain += QLatin1Char('\n');
      plain += QString::fromStdU16String(lines.Get(i));
    }
  } else if (FView.Selection().Mode == smStream) {
    const TEasySelStrings& selection = SelStrings();
    for (int i = 0; i < selection.GetCount(); ++i) {
      if (i > 0)
        plain += QLatin1Char('\n');
      plain += QString::fromStdU16String(selection.Get(i));
    }
  }
  auto* data = new QMimeData;
  // The page is 8-bit text whose other characters are references, so reading it back loses nothing. The
  // clipboard carries it as Unicode text, which the page's code page statement would misdescribe; the text
  // itself is escaped, so the first "<meta " is that statement.
  std::string html = std::move(page).str();
  if (const std::size_t at = html.find("<meta "); at != std::string::npos)
    html.erase(at, html.find('>', at) + 1 - at);
  data->setHtml(QString::fromStdU16String(CodePageToWide(html, CodePageAnsi)));
  data->setText(plain);
  QApplication::clipboard()->setMimeData(data);
}
