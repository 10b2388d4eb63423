// Printing a PHP file to PDF and reading it back with poppler's tools; the print copy, the settings dialog
// and the preview widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDate>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPrint.h"
#include "editor/print/EasyPrintCopy.h"
#include "editor/print/EasyPrintDlg.h"
#include "editor/print/EasyPrintPreview.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/settings/EasyPlatformState.h"
#include "text/settings/EasySettings.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Counts the "<?php" and "?>" lines, so rows 1 to 198 sit between them.
constexpr int kLines = 200;

// Zero-padded to four digits, so Row(42) is "row 0042" and every row's text has the same width.
QString Row(int i) { return QStringLiteral("row %1").arg(i, 4, 10, QLatin1Char('0')); }

// A PHP script of kLines lines, each naming its own index ("row 0042").
std::string WritePhpFile(const std::string& folder) {
  const std::string name = folder + "/sample.php";
  std::ofstream out(name);
  out << "<?php\n";
  for (int i = 1; i < kLines - 1; ++i)
    out << (i % 10 == 0 ? "// " : "  echo \"") << Row(i).toStdString() << (i % 10 == 0 ? "\n" : "\";\n");
  out << "?>\n";
  return name;
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // The wait is capped at 60 s. A hang is recorded as a failure, but whatever output arrived is
  // still returned.
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, as pdftotext lays it out.
QStringList PdfPages(const QString& pdf) {
  // pdftotext separates pages with form feeds and ends the last page with one too, leaving an
  // empty trailing piece that is dropped here.
  QStringList pages = Run("pdftotext", {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
    pages.removeLast();
  return pages;
}

QString PdfInfo(const QString& pdf, const QString& field) {
  // pdfinfo prints one "Field: value" per line; MultilineOption lets ^ and $ match each line.
  const QRegularExpression line("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
  return line.match(Run("pdfinfo", {pdf})).captured(1).trimmed();
}

// The layout line of a page that holds the text, or an empty string.
QString LineWith(const QString& page, const QString& text) {
  for (const QString& line : page.split(QLatin1Char('\n')))
    if (line.contains(text))
      return line;
  return {};
}

class PrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::MakeScratchDir("print");
    parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
    editor.EditSource().LoadFromFile(WritePhpFile(folder));
    editor.SetParser(&parser);
    // An A4 page, and numbering from 1, so a line at index i prints with number i + 1.
    editor.DefaultPage().SetPageSize(psA4);
    editor.LineNumbers().SetStartFrom(1);
    PreparePrintSettings(editor, settings);
  }

  QString PrintToPdf(const std::string& name) {
    const QString pdf = QString::fromStdString(folder + "/" + name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer's paper is taken from the editor's default page before printing, so the PDF's
    // page size matches the page the copy was laid out on.
    SetPrinterPaper(printer, editor.DefaultPage());
    PrintEditor(editor, printer, settings);
    return pdf;
  }

  std::string folder;
  TEasyEditorParser parser;
  TEasyEdit editor;
  TEasyPrintSettings settings;
};

TEST_F(PrintTest, EveryPageCarriesItsHeaderAndFooterWithTheMacrosExpanded) {
  // The header is expected to hold today's date in the system locale's short format.
  const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
  struct Case {
    const char* label;
    bool pageNumbers;
  };
  // The page-numbers option makes the footer the bare page number. Without it, the page's own
  // footer is used, expected to expand to "page N of M".
  for (const Case c : {Case{"footer is the page number", true}, Case{"page's own footer, page of pages", false}}) {
    SCOPED_TRACE(c.label);
    settings.SetOption(prPageNumbers, c.pageNumbers);
    // The expected count comes from laying out a print copy with the same editor and settings,
    // independent of the PDF. Requiring more than two pages gives distinct first, middle and last
    // pages.
    const int expectedPages = TEasyPrintCopy(editor, settings).PageCount();
    ASSERT_GT(expectedPages, 2);
    const QString pdf = PrintToPdf(c.pageNumbers ? "numbers.pdf" : "pages.pdf");
    EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), expectedPages);
    EXPECT_TRUE(PdfInfo(pdf, "Page size").endsWith("(A4)")) << PdfInfo(pdf, "Page size").toStdString();
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), expectedPages);
    for (int i = 0; i < expectedPages; ++i) {
      const QString& page = pages[i];
      SCOPED_TRACE(page.toStdString());
      const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      // Empty lines are skipped, so front and back are the first and last printed lines, the
      // header and footer.
      EXPECT_TRUE(lines.front().contains("sample.php")) << "header holds the file name";
      EXPECT_TRUE(lines.front().contains(date)) << "header holds the date";
      const QString footer = lines.back().trimmed();
      if (c.pageNumbers)
        EXPECT_EQ(footer, QString::number(i + 1));
      else
        EXPECT_EQ(footer, QStringLiteral("page %1 of %2").arg(i + 1).arg(expectedPages));
    }
    EXPECT_TRUE(pages.front().contains(Row(1)));
    EXPECT_TRUE(pages.back().contains(Row(kLines - 2)));
  }
}

// Where a word first stands on the first page, in points from the paper's left edge.
double WordLeft(const QString& pdf, const QString& word) {
  // -bbox writes each word as an HTML <word xMin=...> element with special characters escaped,
  // which is why callers search for "&lt;?php". A missing word gives -1, which callers reject.
  const QRegularExpression box(R"re(<word xMin="([0-9.]+)"[^>]*>)re" + QRegularExpression::escape(word) + "</word>");
  const QRegularExpressionMatch match = box.match(Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// Page setup opens with the page's own margins (a page starts with 24 pixels on each side), and the paper and
// margins it leaves are the ones printed on; the printer adds no margin of its own.
TEST_F(PrintTest, PageSetupShowsThePagesMarginsAndWhatItLeavesIsPrinted) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  SetPrinterPaper(printer, editor.DefaultPage());
  const TEasyScreenInfo& screen = ScreenInfo();
  const QMarginsF shown = printer.pageLayout().margins(QPageLayout::Millimeter);
  // 24 screen pixels converted to millimetres. At 96 pixels per inch that is 24 * 25.4 / 96 = 6.35
  // mm.
  EXPECT_NEAR(shown.left(), 24 * 25.4 / screen.PixelsPerInchX, 0.01);
  EXPECT_NEAR(shown.top(), 24 * 25.4 / screen.PixelsPerInchY, 0.01);
  EXPECT_NEAR(shown.right(), 24 * 25.4 / screen.PixelsPerInchX, 0.01);
  EXPECT_NEAR(shown.bottom(), 24 * 25.4 / screen.PixelsPerInchY, 0.01);

  double dialogLeft = -1;
  {
    TFrmPrintDlg dialog(editor, settings, printer);
    // The page setup dialog runs modally. A zero-delay timer fires inside its event loop, reads
    // the left margin box and rejects, so click() returns.
    QTimer::singleShot(0, [&] {
      auto* setup = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(setup, nullptr);
      if (auto* left = setup->findChild<QDoubleSpinBox*>("leftMargin"))
        dialogLeft = left->value();
      setup->reject();
    });
    dialog.findChild<QPushButton*>("SetupBut")->click();
  }
  EXPECT_GT(dialogLeft, 0) << "the dialog's left margin box";

  // The setup dialog was rejected, so taking the paper back leaves the 24-pixel indent as it was.
  TakePrinterPaper(printer, editor.Pages());
  EXPECT_EQ(editor.DefaultPage().LeftIndent(), 24) << "taken back unchanged";
  EXPECT_EQ(editor.DefaultPage().PageSize(), psA4);
  const QString narrow = PrintToPdf("narrow.pdf");
  printer.setPageMargins(QMarginsF(40, 20, 10, 20), QPageLayout::Millimeter);
  TakePrinterPaper(printer, editor.Pages());
  const QString wide = PrintToPdf("wide.pdf");
  const double narrowLeft = WordLeft(narrow, "&lt;?php");
  const double wideLeft = WordLeft(wide, "&lt;?php");
  ASSERT_GT(narrowLeft, 0);
  ASSERT_GT(wideLeft, 0);
  // Counted once: a printer that added the margins again would move the text twice as far.
  EXPECT_NEAR(wideLeft - narrowLeft, (40 - 24 * 25.4 / screen.PixelsPerInchX) * 72 / 25.4, 2.0);

  printer.setPageOrientation(QPageLayout::Landscape);
  TakePrinterPaper(printer, editor.Pages());
  EXPECT_EQ(editor.DefaultPage().Orientation(), pgLandscape);
  const QString landscape = PrintToPdf("landscape.pdf");
  // A4 in landscape is 842 x 595 points.
  EXPECT_TRUE(PdfInfo(landscape, "Page size").startsWith("842 x 595")) << PdfInfo(landscape, "Page size").toStdString();
}

TEST_F(PrintTest, LineNumbersPrintOnlyWhenAsked) {
  for (const bool numbers : {true, false}) {
    SCOPED_TRACE(numbers ? "with line numbers" : "without");
    settings.SetOption(prLineNumbers, numbers);
    const QStringList pages = PdfPages(PrintToPdf("numbers.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    // Line index 41 holds "row 0041" and is numbered 42; the last line's number has three digits, all on paper.
    const QString early = LineWith(pages.join(""), Row(41)).trimmed();
    const QString late = LineWith(pages.join(""), Row(kLines - 2)).trimmed();
    if (numbers) {
      EXPECT_TRUE(early.startsWith("42 ")) << early.toStdString();
      EXPECT_TRUE(late.startsWith(QString::number(kLines - 1) + " ")) << late.toStdString();
      // The widest numbers stand apart from a line that starts at the left edge.
      for (const int index : {10, 190}) {
        const QString flush = LineWith(pages.join(""), Row(index)).trimmed();
        EXPECT_TRUE(flush.contains(QRegularExpression(QStringLiteral("^%1\\s+//").arg(index + 1)))) << flush.toStdString();
      }
    } else {
      // Without numbers, the trimmed line starts with the statement itself.
      EXPECT_TRUE(early.startsWith("echo")) << early.toStdString();
      EXPECT_TRUE(late.startsWith("echo")) << late.toStdString();
    }
  }
}

// A wrapped row is as wide as the paper leaves beside the number column: no character runs off its right edge.
TEST_F(PrintTest, WrappedRowsLeaveRoomForTheNumberColumn) {
  QStringList words;
  for (int i = 0; i < 60; ++i)
    words << QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
  // Two tabs, then 60 words "w00" to "w59" and "end", long enough to wrap several times.
  const std::string longLine = "\t\t$text = \"" + words.join(' ').toStdString() + " end\";";
  for (const char* stops : {"4", "8"}) {
    SCOPED_TRACE(std::string("tab stops ") + stops);
    {
      std::ofstream out(folder + "/long.php");
      out << "<?php\n";
      for (int i = 0; i < 1650; ++i)
        out << "\t$a" << i << " = " << i << ";\n";
      out << "\tif ($a) {\n" << longLine << "\n\t}\n?>\n";
    }
    editor.EditSource().LoadFromFile(folder + "/long.php");
    // Tab stops of 4 and 8 change how far the leading tabs push the text, and so where each wrap
    // falls.
    editor.EditSource().SetTabStops(stops);
    settings.SetOption(prLineNumbers, true);
    settings.SetOption(prWrapLines, true);
    const QString text = PdfPages(PrintToPdf("wrapped.pdf")).join("");
    for (const QString& word : words)
      EXPECT_TRUE(text.contains(word)) << word.toStdString() << " is missing from\n" << text.toStdString();
    EXPECT_TRUE(text.contains("end\"")) << text.toStdString();
  }
}

// A word longer than a row is cut where the row is full: every character of it reaches the paper, with the
// number column beside the rows or without it.
TEST_F(PrintTest, WrappedRowsCutInsideALongWordLoseNoCharacter) {
  int total = 0;
  {
    std::ofstream out(folder + "/runs.php");
    out << "<?php\n";
    for (int i = 0; i < 80; ++i) {
      // The run is 30 + (i * 37) % 260, since % binds before +, so it ranges from 30 to 289. For
      // example, i = 10 gives 370 % 260 = 110, so 140 x's. Lines start with one to three tabs.
      const int run = 30 + i * 37 % 260;
      out << std::string(static_cast<std::size_t>(i % 3 + 1), '\t') << "$v" << i << " = '" << std::string(run, 'x')
          << "';\n";
      total += run;
    }
  }
  for (const char* stops : {"4", "8"})
    for (const bool numbers : {true, false}) {
      SCOPED_TRACE(std::string("tab stops ") + stops + (numbers ? ", line numbers" : ""));
      editor.EditSource().LoadFromFile(folder + "/runs.php");
      editor.EditSource().SetTabStops(stops);
      settings.SetOption(prLineNumbers, numbers);
      settings.SetOption(prWrapLines, true);
      // The header names the file's folder, which may hold an x of its own.
      settings.SetOption(prPrintHeader, false);
      const QString text = PdfPages(PrintToPdf("runs.pdf")).join("");
      // The x count must equal the total written: none lost or repeated where a run is cut between
      // rows.
      EXPECT_EQ(text.count(QLatin1Char('x')), total);
    }
}

TEST_F(PrintTest, SelectionOnlyPrintHoldsOnlyTheSelection) {
  editor.View().SetSelection({{4, 101}, {0, 111}, smStream});
  settings.SetScope(psSelectedText);
  const QStringList pages = PdfPages(PrintToPdf("selection.pdf"));
  ASSERT_EQ(pages.size(), 1);
  const QString text = pages.front();
  for (int i = 101; i <= 110; ++i)
    EXPECT_TRUE(text.contains(Row(i))) << i;
  EXPECT_TRUE(text.contains("ho \"row 0101")) << "from the selection's start column";
  EXPECT_FALSE(text.contains("echo \"row 0101"));
  EXPECT_FALSE(text.contains(Row(100)));
  EXPECT_FALSE(text.contains(Row(111)));

  // Without a selection the scope prints everything.
  editor.View().ClearSelection();
  // With the selection cleared, selected-text scope gives the same page count as default settings.
  EXPECT_EQ(TEasyPrintCopy(editor, settings).PageCount(), TEasyPrintCopy(editor, TEasyPrintSettings()).PageCount());
}

TEST_F(PrintTest, CopiesOfAPdfGoIntoOneDocument) {
  TEasyPrintCopy copy(editor, settings);
  const QString pdf = QString::fromStdString(folder + "/copies.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  SetPrinterPaper(printer, editor.DefaultPage());
  std::vector<int> states;
  SetPrintProgressHook([&](int state, int, int) {
    states.push_back(state);
    return true;
  });
  // The footers show "2" on the first and third pages and "3" on the fourth, matching pages 2 and
  // 3 printed twice into one 4-page file. A hook answering true lets every page through.
  PrintPages(copy, printer, 1, 2, 2, true, true);
  SetPrintProgressHook(nullptr);
  EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), 4);
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 4);
  EXPECT_EQ(pages[0].split('\n', Qt::SkipEmptyParts).back().trimmed(), "2");
  EXPECT_EQ(pages[2].split('\n', Qt::SkipEmptyParts).back().trimmed(), "2");
  EXPECT_EQ(pages[3].split('\n', Qt::SkipEmptyParts).back().trimmed(), "3");
  EXPECT_EQ(states, (std::vector<int>{0, 2, 2, 2, 2, 2, 1}));
}

TEST_F(PrintTest, AProgressHookAnsweringStopEndsTheJobEarly) {
  TEasyPrintCopy copy(editor, settings);
  const QString pdf = QString::fromStdString(folder + "/stopped.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // The hook answers false only for state 2 from page 1 on, so the job stops after page 0 and the
  // PDF holds one page.
  SetPrintProgressHook([](int state, int page, int) { return state != 2 || page < 1; });
  PrintPages(copy, printer, 0, 0, 1, false, true);
  SetPrintProgressHook(nullptr);
  EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), 1);
}

TEST_F(PrintTest, WithoutColourADarkSchemePrintsBlackOnWhite) {
  editor.SetColor(clBlack);
  settings.SetOption(prPrintColor, false);
  TEasyPrintCopy copy(editor, settings);
  const QSize size = copy.PageSize(0);
  QImage image(size, QImage::Format_RGB32);
  // A red fill makes any pixel the page leaves unpainted fail the grey check below.
  image.fill(Qt::red);
  QPainter painter(&image);
  copy.RenderPage(painter, 0);
  painter.end();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A spread of at most 8 between colour channels counts as grey, so every pixel must be grey,
      // black or white.
      ASSERT_LE(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}), 8)
          << "coloured pixel at " << x << "," << y;
      // Lightness under 100 counts as dark. Fewer than a quarter dark pixels means white paper,
      // not the black scheme's background.
      dark += c.lightness() < 100;
    }
  EXPECT_GT(dark, 0) << "the text is there";
  EXPECT_LT(dark, image.width() * image.height() / 4) << "on white paper";
}

TEST(PrintDialogTest, OkStoresTheControlsAndCancelDoesNot) {
  TEasyEdit editor;
  editor.EditSource().SetFileName("/work/site/index.php");
  editor.View().SetSelection({{0, 0}, {0, 0}, smStream});
  TEasyPrintSettings settings;
  settings.SetOption(prWrapLines, false);
  PreparePrintSettings(editor, settings);
  EXPECT_EQ(settings.Header(), u"/work/site/index.php");
  const int indent = settings.Indent();
  QPrinter printer;
  // Cancel runs first and OK second on the same settings, so the cancel pass proves the prepared
  // values survive a rejected dialog.
  for (const bool ok : {false, true}) {
    TFrmPrintDlg dialog(editor, settings, printer);
    auto* lineNumbers = dialog.findChild<QCheckBox*>("chkLineNum");
    auto* selection = dialog.findChild<QCheckBox*>("chkPrintSel");
    ASSERT_TRUE(lineNumbers && selection);
    EXPECT_TRUE(selection->isEnabled() && selection->isChecked());
    EXPECT_FALSE(lineNumbers->isChecked());
    lineNumbers->setChecked(true);
    dialog.findChild<QLineEdit*>("edLeftIndent")->setText("12");
    ok ? dialog.accept() : dialog.reject();
    EXPECT_EQ(settings.HasOption(prLineNumbers), ok);
    EXPECT_EQ(settings.Indent(), ok ? 12 : indent);
    // After cancel the scope stays global, even though the selection box starts checked.
    EXPECT_EQ(settings.Scope(), ok ? psSelectedText : psGlobal);
  }
  EXPECT_TRUE(TFrmPrintDlg(editor, settings, printer).findChild<QLabel*>("lblFileName")->text().startsWith(
      "FileName: /work/site/index.php"));
}

// Like the search dialogs, the print dialog opens again where it was closed, under its own name.
TEST(PrintDialogTest, OpensWhereItWasLastClosed) {
  TEasyEdit editor;
  TEasyPrintSettings settings;
  QPrinter printer;
  QRect closedAt;
  {
    TFrmPrintDlg dialog(editor, settings, printer);
    dialog.setGeometry(dialog.geometry().translated(31, 17));
    closedAt = dialog.geometry();
  }
  // Closing the dialog stores its geometry under "DialogSettings\PrintDlg" in the settings file,
  // which the reopened dialog reads.
  EXPECT_NE(TEasyIniFile(EasySettingsFileName()).ReadString("DialogSettings\\PrintDlg", ""), "");
  TFrmPrintDlg reopened(editor, settings, printer);
  EXPECT_EQ(reopened.geometry(), closedAt);
}

TEST(PrintDialogTest, IndentTextThatIsNotANumberGivesZero) {
  // The whole text, after trimming, must be an integer: " 16 " gives 16, but "12px" gives 0. A
  // minus sign is kept.
  const std::pair<const char*, int> cases[] = {{"abc", 0}, {"", 0}, {" 16 ", 16}, {"12px", 0}, {"-3", -3}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ParsePrintIndent(text), expected) << text;
}

TEST(PrintSettingsTest, StoredSettingsReadBack) {
  const std::string file = testsupport::MakeScratchDir("printsettings") + "/EasySettings.txt";
  TEasyPrintSettings stored;
  stored.SetSettingsFileName(file);
  // Options are a bit mask built from PrintOptionBit for each option.
  stored.SetOptions(PrintOptionBit(prLineNumbers) | PrintOptionBit(prUsePrinterFont));
  stored.SetScope(psSelectedText);
  stored.SetIndent(7);
  // A non-ASCII header checks that the text survives a save and load unchanged.
  stored.SetHeader(u"Kopfzeile \u00e4");
  stored.Font().SetSize(12);
  ASSERT_TRUE(stored.Save());
  TEasyPrintSettings read;
  read.SetSettingsFileName(file);
  read.Load();
  EXPECT_EQ(read.Options(), stored.Options());
  EXPECT_EQ(read.Scope(), psSelectedText);
  EXPECT_EQ(read.Indent(), 7);
  EXPECT_EQ(read.Header(), stored.Header());
  EXPECT_EQ(read.Font().Description(), stored.Font().Description());
}

TEST_F(PrintTest, PreviewShowsThePrintedPagesAndMovesBetweenThem) {
  TEasyPrintPreview preview(nullptr, &settings);
  preview.resize(900, 700);
  int changes = 0;
  // OnChange is counted so the test can tell how many key presses actually moved the page.
  preview.OnChange = [&](TEasyPrintPreview&) { ++changes; };
  preview.SetEditor(&editor);
  const int count = preview.PageCount();
  EXPECT_EQ(count, TEasyPrintCopy(editor, settings).PageCount());
  EXPECT_EQ(PdfInfo(PrintToPdf("preview.pdf"), "Pages").toInt(), count);

  const auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&preview, &event);
  };
  press(Qt::Key_PageDown);
  press(Qt::Key_PageDown);
  EXPECT_EQ(preview.PageIndex(), 2);
  press(Qt::Key_PageUp);
  EXPECT_EQ(preview.PageIndex(), 1);
  // Three presses changed the page three times. The clamped calls below are not counted here.
  EXPECT_EQ(changes, 3);
  // An index past the end clamps to the last page, and PageDown on the last page stays there.
  preview.SetPageIndex(count + 5);
  EXPECT_EQ(preview.PageIndex(), count - 1);
  press(Qt::Key_PageDown);
  EXPECT_EQ(preview.PageIndex(), count - 1);
  EXPECT_FALSE(preview.grab().isNull());
}

TEST_F(PrintTest, ZoomKeepsTheLayout) {
  TEasyPrintPreview preview(nullptr, &settings);
  preview.resize(1400, 700);
  preview.SetEditor(&editor);
  // Each page's layout is recorded before zooming, to show that zoom only redraws and does not lay
  // out the pages again.
  TEasyPages& pages = preview.Copy()->Copy().Pages();
  std::vector<TEasyPageLayout> before;
  for (int i = 0; i < pages.Count(); ++i)
    before.push_back(pages.Page(i).Layout());
  const QSize page = preview.Copy()->PageSize(0);
  const QImage full = preview.grab().toImage();

  preview.SetUseMagnifier(true);
  preview.ToggleZoom();
  // With the magnifier on, ToggleZoom switches to 50% and back to 100%. At half size, more than
  // one page column fits in the 1400-pixel width.
  EXPECT_EQ(preview.Scale(), 50);
  EXPECT_GT(preview.Columns(), 1) << "as many half-size pages as fit side by side";
  const QImage half = preview.grab().toImage();
  ASSERT_EQ(pages.Count(), static_cast<int>(before.size()));
  for (int i = 0; i < pages.Count(); ++i)
    EXPECT_EQ(pages.Page(i).Layout(), before[i]) << "page " << i;
  EXPECT_NE(full, half);
  EXPECT_EQ(preview.Copy()->PageSize(0), page);

  preview.ToggleZoom();
  EXPECT_EQ(preview.Scale(), 100);
}

} // namespace
