// Printing an editor: its print copy's pages drawn on a QPrinter page by page, scaled from screen pixels to
// the printer's, so the paper prints at its size in millimetres; and the entry the Print command calls.
#pragma once

#include <functional>

#include "editor/print/EasyPrintSettings.h"

class QPrinter;
class QWidget;
class TCustomEasyEdit;
class TEasyPage;
class TEasyPages;
class TEasyPrintCopy;

// Told of a print job's progress: state 0 at the start, 2 before each page (page, count) and once more at
// the end (count, count), 1 when the job has ended. False before a page stops the job there.
using TEasyPrintProgressHook = std::function<bool(int state, int page, int count)>;
// None is installed unless set; without one every call answers "continue".
void SetPrintProgressHook(TEasyPrintProgressHook hook);

// The printer's paper becomes the page's size and orientation, its margins the page's indents, so that the
// page setup dialog shows and edits them. The printer adds no margin of its own (full page): the pages that
// print carry their indents.
void SetPrinterPaper(QPrinter& printer, const TEasyPage& page);
// The paper, orientation and margins the page setup dialog left on the printer become every page's size,
// orientation and indents.
void TakePrinterPaper(const QPrinter& printer, TEasyPages& pages);

// Prints pages First..Last (all pages without Range) Copies times: each copy a job of its own on a printer,
// one after the other in the same document for PDF output, which would otherwise overwrite itself.
// Printer errors raise EEasyError with the printer's message; a job that fails half-way is aborted.
void PrintPages(TEasyPrintCopy& copy, QPrinter& printer, int first, int last, int copies, bool range,
                bool progress);

// Prints all pages of the editor once with the settings.
void PrintEditor(TCustomEasyEdit& editor, QPrinter& printer, const TEasyPrintSettings& settings = GetPrintSettings());

// The Print command: the print settings dialog, then the desktop's print dialog (a printer, or a PDF file),
// then the printout. False when the user cancelled.
bool ExecutePrintDialog(TCustomEasyEdit& editor, QWidget* parent);
