// Exporting coloured text: the exporter interface the editor feeds run by run, and the HTML exporter that
// turns runs, paragraphs, lists, tables and pictures into an HTML page written as 8-bit text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/base/EasyError.h"
#include "text/richtext/EasyRichTable.h"
#include "text/richtext/EasyRichText.h"

// A picture of an export that could not be saved beside the page.
class EEasyGraphicError : public EEasyError {
public:
  using EEasyError::EEasyError;
};

class TCustomEasyExporter;

// Fired after each paragraph with the paragraphs done so far and the progress maximum.
using TEasyExportProgressEvent = std::function<void(TCustomEasyExporter& sender, int position, int maximum)>;

// Receives the text of an export as runs with their attributes and paragraph ends, and writes it in its
// format to a stream that the caller owns. Write errors of the stream raise EEasyStreamError
// "Stream write error", from the call that hands the text over (output is gathered in large pieces).
class TCustomEasyExporter {
public:
  TCustomEasyExporter(std::ostream& target, const TEasyTextFont& font) : FTarget(target), FFont(font) {}
  TCustomEasyExporter(const TCustomEasyExporter&) = delete;
  TCustomEasyExporter& operator=(const TCustomEasyExporter&) = delete;
  virtual ~TCustomEasyExporter() = default;

  // The target file's path: the page's title and the folder for pictures come from it.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& value) { FFileName = value; }
  int ProgressMaximum() const { return FProgressMaximum; }
  void SetProgressMaximum(int value) { FProgressMaximum = value; }

  // Ends the current line or paragraph; Break puts a line break before what follows. Para, when given,
  // describes the paragraph that starts.
  virtual void NewParagraph(const TCustomEasyParagraph* para, bool isBreak) = 0;
  // One run of text with its attributes (nil: written plain), or a picture when Obj is given.
  virtual void AddText(std::u16string_view text, const TCustomEasyEditorAttributes* attrs,
                       const TCustomEasyEditorObject* obj) = 0;
  // Closes what is open and ends the document.
  virtual void Finish() = 0;

  TEasyExportProgressEvent OnProgress;

protected:
  std::ostream& Target() const { return FTarget; }
  const TEasyTextFont& Font() const { return FFont; }

private:
  std::ostream& FTarget;
  TEasyTextFont FFont;
  int FProgressMaximum = 0;
  std::string FFileName;
};

// How the editor makes the exporter of the kind the user chose.
using TEasyExporterClass = std::function<std::unique_ptr<TCustomEasyExporter>(std::ostream&, const TEasyTextFont&)>;

// The page is written in the ANSI code page; characters it has no byte for become numeric character
// references, so no text is lost. Every text and attribute value is escaped, links keep only safe schemes
// and pictures are saved only inside the page's folder.
class TEasyHtmlExporter : public TCustomEasyExporter {
public:
  TEasyHtmlExporter(std::ostream& target, const TEasyTextFont& font);
  static std::unique_ptr<TCustomEasyExporter> Create(std::ostream& target, const TEasyTextFont& font);

  void NewParagraph(const TCustomEasyParagraph* para, bool isBreak) override;
  void AddText(std::u16string_view text, const TCustomEasyEditorAttributes* attrs,
               const TCustomEasyEditorObject* obj) override;
  void Finish() override;

  const TCustomEasyEditorAttributes& BaseAttributes() const { return FBaseAttributes; }
  // Paragraphs ended so far.
  int ParagraphCount() const { return FParagraphCount; }

private:
  void WriteHeader();
  void StartParagraph(const TCustomEasyParagraph& para, bool isNew);
  void WriteRun(std::u16string_view text, const TCustomEasyEditorAttributes* attrs);
  void WriteImage(const TCustomEasyEditorObject& object);
  void SavePicture(const TEasyGraphic& graphic, const std::string& relativePath);
  void TableStart(const TCustomEasyTable& table);
  void RowStart(const TCustomEasyTableRow& row);
  void OpenCell(const TCustomEasyTableDataCell& cell);
  void CloseRow();
  void CloseTable();
  void CloseList();

  void OpenTag(std::string_view name);
  void EndTag(std::string_view name);
  void BeginTag(std::string_view name) { FOut += '<'; FOut += name; }
  void Attribute(std::string_view name, std::u16string_view value);
  void Attribute(std::string_view name, std::string_view asciiValue);
  void Attribute(std::string_view name, int value);
  void EndTagStart() { FOut += '>'; }
  // Hands what was built to the stream.
  void Flush();
  // The same once it is large, or when nothing was handed over yet.
  void FlushWhenFull();
  // HtmlColor, worked out once per colour of the export.
  const std::string& ColorText(TColor color);

  TCustomEasyEditorAttributes FBaseAttributes;
  int FParagraphCount = 0;
  TEasyNumbering FListType = nmNone;
  const TCustomEasyTableRow* FCurrentRow = nullptr;
  int FCellIndex = 0;
  // A table whose last row has not been written yet; it is closed before other content follows.
  bool FTableOpen = false;
  bool FHeaderWritten = false;
  bool FFinished = false;
  bool FFlushedOnce = false;
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  std::string FOut;
  std::unordered_map<TColor, std::string> FColorTexts;
};

// "#RRGGBB" in upper-case hex; system colours are resolved first.
std::string HtmlColor(TColor color);
// The HTML font size 1-7 for a size in points.
int HtmlFontSize(int points);
// Text as page bytes: markup characters as entities, leading blanks as non-breaking spaces.
std::string HtmlEscape(std::u16string_view s);
// The link as a page may carry it: without the blanks and line breaks a browser would drop, and only when
// it is relative or names a scheme that opens no script (http, https, ftp, gopher, mailto, file).
std::optional<WideString> SafeLinkUrl(std::u16string_view url);
