// The print job loop and the Print command.
#include "editor/print/EasyPrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "editor/print/EasyPages.h"
#include "editor/print/EasyPrintCopy.h"
#include "editor/print/EasyPrintDlg.h"
#include "text/base/EasyError.h"
#include "text/settings/EasyPlatformState.h"

namespace {

TEasyPrintProgressHook& ProgressHook() {
  // Created on first use; it stays empty until SetPrintProgressHook installs one.
  static TEasyPrintProgressHook hook;
  return hook;
}

bool Report(bool progress, int state, int page, int count) {
  return !progress || !ProgressHook() || ProgressHook()(state, page, count);
}

double PixelsToMillimetres(int pixels, int pixelsPerInch) {
  // 25.4 millimetres to the inch, so 96 pixels at 96 ppi make 25.4 mm. The max avoids dividing by
  // a resolution of 0.
  return pixels * 25.4 / std::max(pixelsPerInch, 1);
}

int MillimetresToPixels(double millimetres, int pixelsPerInch) {
  // 10 mm at 96 ppi is 37.8, which rounds to 38. Negative results become 0.
  return std::max(static_cast<int>(std::lround(millimetres * pixelsPerInch / 25.4)), 0);
}

} // namespace

void SetPrintProgressHook(TEasyPrintProgressHook hook) { ProgressHook() = std::move(hook); }

void SetPrinterPaper(QPrinter& printer, const TEasyPage& page) {
  const QPageSize size(QSizeF(page.PageWidth(), page.PageHeight()), QPageSize::Millimeter);
  const auto orientation = page.Orientation() == pgLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  const TEasyScreenInfo& screen = ScreenInfo();
  // Indents are screen pixels, converted with the screen's resolution on each axis.
  const QMarginsF margins(PixelsToMillimetres(page.LeftIndent(), screen.PixelsPerInchX),
                          PixelsToMillimetres(page.TopIndent(), screen.PixelsPerInchY),
                          PixelsToMillimetres(page.RightIndent(), screen.PixelsPerInchX),
                          PixelsToMillimetres(page.BottomIndent(), screen.PixelsPerInchY));
  printer.setPageLayout(QPageLayout(size, orientation, margins, QPageLayout::Millimeter));
  // Set after the layout, which would take the mode back to standard.
  printer.setFullPage(true);
}

void TakePrinterPaper(const QPrinter& printer, TEasyPages& pages) {
  const QPageLayout layout = printer.pageLayout();
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
  const TEasyScreenInfo& screen = ScreenInfo();
  for (int i = 0; i < pages.Count(); ++i) {
    TEasyPage& page = pages.Page(i);
    page.BeginUpdate();
    // Whole millimetres, as the page keeps them; a size the page already has keeps its paper name.
    const int width = static_cast<int>(std::lround(paper.width()));
    const int height = static_cast<int>(std::lround(paper.height()));
    if (width != page.PageWidth() || height != page.PageHeight()) {
      page.SetPageWidth(width);
      page.SetPageHeight(height);
    }
    page.SetOrientation(layout.orientation() == QPageLayout::Landscape ? pgLandscape : pgPortrait);
    // A 25.4 mm margin at 96 ppi gives back an indent of 96 pixels.
    page.SetLeftIndent(MillimetresToPixels(margins.left(), screen.PixelsPerInchX));
    page.SetTopIndent(MillimetresToPixels(margins.top(), screen.PixelsPerInchY));
    page.SetRightIndent(MillimetresToPixels(margins.right(), screen.PixelsPerInchX));
    page.SetBottomIndent(MillimetresToPixels(margins.bottom(), screen.PixelsPerInchY));
    page.EndUpdate();
  }
}

void PrintPages(TEasyPrintCopy& copy, QPrinter& printer, int first, int last, int copies, bool range,
                bool progress) {
  const int count = copy.PageCount();
  if (count == 0)
    return;
  if (!range) {
    first = 0;
    last = count - 1;
  }
  // First is clamped into the page range, while Last is only capped at the last page.
  first = std::clamp(first, 0, count - 1);
  last = std::min(last, count - 1);
  // Fewer than one copy prints once: 0 gives max(-1, 0) + 1 = 1, and 3 stays 3.
  copies = std::max(copies - 1, 0) + 1;
  const TEasyScreenInfo& screen = ScreenInfo();
  // For 3 copies, a printer gets 3 jobs of one round each, and PDF output gets 1 job of 3 rounds.
  const bool oneDocument = printer.outputFormat() == QPrinter::PdfFormat;
  const int jobs = oneDocument ? 1 : copies;
  const int rounds = oneDocument ? copies : 1;
  for (int job = 0; job < jobs; ++job) {
    QPainter painter;
    if (!painter.begin(&printer))
      throw EEasyError("Printing failed: the printer could not start the job");
    try {
      // The factor maps screen pixels to printer dots, e.g. 600 dpi over 96 ppi gives 6.25.
      const double sx = static_cast<double>(printer.logicalDpiX()) / screen.PixelsPerInchX;
      const double sy = static_cast<double>(printer.logicalDpiY()) / screen.PixelsPerInchY;
      Report(progress, 0, 0, count);
      // A job's first page needs no newPage call. Every later page, across rounds too, does.
      bool started = false;
      bool stopped = false;
      for (int round = 0; round < rounds && !stopped; ++round)
        for (int i = first; i <= last; ++i) {
          // Asked before the new page, so that stopping leaves no blank page behind.
          if (!Report(progress, 2, i, count)) {
            stopped = true;
            break;
          }
          if (started && !printer.newPage())
            throw EEasyError("Printing failed: the printer could not start a new page");
          started = true;
          // Save and restore keep the scale from piling up from page to page.
          painter.save();
          painter.scale(sx, sy);
          copy.RenderPage(painter, i);
          painter.restore();
        }
      Report(progress, 2, count, count);
    } catch (...) {
      printer.abort();
      throw;
    }
    painter.end();
    Report(progress, 1, 0, count);
  }
}

void PrintEditor(TCustomEasyEdit& editor, QPrinter& printer, const TEasyPrintSettings& settings) {
  TEasyPrintCopy copy(editor, settings);
  PrintPages(copy, printer, 0, copy.PageCount() - 1, 1, false, settings.HasOption(prDisplayProgress));
}

bool ExecutePrintDialog(TCustomEasyEdit& editor, QWidget* parent) {
  TEasyPrintSettings& settings = GetPrintSettings();
  PreparePrintSettings(editor, settings);
  QPrinter printer(QPrinter::HighResolution);
  // The page settings go onto the printer first, so that the dialogs show the editor's paper.
  SetPrinterPaper(printer, editor.DefaultPage());
  TFrmPrintDlg dialog(editor, settings, printer, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  QPrintDialog system(&printer, parent);
  if (system.exec() != QDialog::Accepted)
    return false;
  // The paper chosen in the dialogs becomes every page's size, orientation and indents before
  // printing.
  TakePrinterPaper(printer, editor.Pages());
  // The dialogs may have left the printer adding margins of its own; the pages carry them now.
  SetPrinterPaper(printer, editor.DefaultPage());
  PrintEditor(editor, printer, settings);
  return true;
}
