// The editor's export driver: runs and line ends handed to the exporter, the selection, and exports to a
// file and to the clipboard that leave the document as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "tests/support/PythonOracle.h"
#include "tests/support/TestEnvironment.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

// Writes what the driver calls: "|" for a paragraph with a break, "^" for the first one without, and each run
// as [text].
class TRecordingExporter : public TCustomEasyExporter {
public:
  TRecordingExporter(std::ostream& target, const TEasyTextFont& font, std::string& log, std::vector<TColor>& colors)
      : TCustomEasyExporter(target, font), Log(log), Colors(colors) {}
  void NewParagraph(const TCustomEasyParagraph*, bool isBreak) override { Log += isBreak ? "|" : "^"; }
  void AddText(std::u16string_view text, const TCustomEasyEditorAttributes* attrs,
               const TCustomEasyEditorObject*) override {
    Log += "[" + WideToUtf8(WideString(text)) + "]";
    Colors.push_back(attrs ? attrs->Color() : clNoColor);
  }
  void Finish() override { Log += "."; }
  std::string& Log;
  std::vector<TColor>& Colors;
};

struct TRecorder {
  std::string Log;
  std::vector<TColor> Colors;
  std::string Run(TCustomEasyEdit& editor, bool selectionOnly) {
    Log.clear();
    Colors.clear();
    std::ostringstream out;
    editor.Export(out, selectionOnly, [this](std::ostream& target, const TEasyTextFont& font) {
      return std::make_unique<TRecordingExporter>(target, font, Log, Colors);
    });
    EXPECT_EQ(editor.CurrentExporter(), nullptr);
    return Log;
  }
};

void SetText(TCustomEasyEdit& editor, const std::vector<std::u16string>& lines) {
  TEasyStrings strings;
  for (const auto& line : lines)
    strings.Add(line);
  editor.EditSource().SetLines(strings);
}

TEST(EditorExportTest, SelectionsAndLinesBecomeRunsAndBreaks) {
  TEasyEdit editor;
  SetText(editor, {u"abcdef", u"ghij", u"", u"kl"});
  TRecorder recorder;
  struct Case {
    const char* picture;
    TEasySelection selection;
    const char* expected;
  };
  const Case cases[] = {
      {"whole text", {}, "^[abcdef]|[ghij]||[kl]."},
      {"ab[cdef / g]hij", {{2, 0}, {1, 1}, smStream}, "^[cdef]|[g]."},
      {"a[bc]def", {{1, 0}, {3, 0}, smStream}, "[bc]."},
      {"abcdef[ / ]ghij: ends at column 0", {{6, 0}, {0, 1}, smStream}, "^|."},
      {"[ / / ]kl: across an empty line", {{4, 1}, {1, 3}, smStream}, "^||[k]."},
      {"block", {{1, 0}, {3, 1}, smBlock}, "."},
  };
  for (const Case& c : cases) {
    editor.View().SetSelection(c.selection);
    const bool selectionOnly = c.selection.Mode != smNone;
    EXPECT_EQ(recorder.Run(editor, selectionOnly), c.expected) << c.picture;
  }
}

TEST(EditorExportTest, ParamMarksAreNeverWrittenAndSplitRuns) {
  TEasyEdit editor;
  SetText(editor, {u"ab\u0001cd\u0001", u"\u0001"});
  TRecorder recorder;
  EXPECT_EQ(recorder.Run(editor, false), "^[ab][cd]|.");
}

TEST(EditorExportTest, RunsSplitExactlyAtStyleChangesToTheUnparsedEnd) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  TEasyEdit editor;
  std::vector<std::u16string> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back(i == 0 ? u"<?php" : u"  $total = count($rows) + 42; // sum");
  SetText(editor, lines);
  editor.SetParser(&parser);
  ASSERT_LT(editor.EditSource().ParsedUpTo(), 2999) << "the tail is not coloured yet";
  const int last = static_cast<int>(lines.size()) - 1;
  editor.View().SetSelection({{0, last}, {static_cast<int>(lines.back().size()), last}, smStream});
  TRecorder recorder;
  const std::string log = recorder.Run(editor, true);

  // The runs are the maximal spans of equal style of the parsed line, each with its style's colour; the
  // line's leading blanks go out as non-breaking ones.
  const std::u16string shown = u"\u00A0\u00A0" + lines.back().substr(2);
  const std::span<const std::uint16_t> styles = editor.Lines().GetLineStyles(last);
  ASSERT_EQ(styles.size(), lines.back().size());
  std::string expected;
  std::vector<TColor> colors;
  for (std::size_t start = 0; start < styles.size();) {
    std::size_t end = start;
    while (end < styles.size() && styles[end] == styles[start])
      ++end;
    expected += "[" + WideToUtf8(WideString(shown.substr(start, end - start))) + "]";
    colors.push_back(editor.Painter().GetStyleColors(styles[start]).Color);
    start = end;
  }
  EXPECT_EQ(log, expected + ".");
  EXPECT_EQ(recorder.Colors, colors);
  EXPECT_GE(std::set<TColor>(colors.begin(), colors.end()).size(), 2u) << "more than one colour";
}

// A page has no tab stops and merges blanks: each tab goes out as the blanks up to the document's next stop,
// counted from the line's start also when the export starts inside the line or the tab opens a run of its
// own, and blanks that would be merged or dropped as non-breaking ones.
TEST(EditorExportTest, TabsAndBlanksGoOutAsTheEditorShowsThem) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  TEasyEdit editor;
  editor.EditSource().SetOptions(editor.EditSource().Options() | srUseTab);
  editor.EditSource().SetTabStops("4");
  SetText(editor, {u"<?php", u"\tif ($a)\t\t{", u"\t\t$b = 1;\t// x"});
  editor.SetParser(&parser);
  TRecorder recorder;
  struct Case {
    const char* picture;
    TEasySelection selection;
    const char* expected;
  };
  // "~" is a non-breaking space: a blank a browser would merge with another or drop at the line's end. A
  // single blank between two other characters, also a tab one column wide, stays a plain blank.
  const Case cases[] = {
      {"whole text", {}, "^<?php|~~~~if ($a)~~~~~{|~~~~~~~~$b = 1; // x."},
      {"\t[if ($a)\t\t{ / \t\t$]b = 1;", {{4, 1}, {9, 2}, smStream}, "^if ($a)~~~~~{|~~~~~~~~$."},
      {"\tif ($a)\t[\t{]", {{12, 1}, {17, 1}, smStream}, "~~~~{."},
  };
  for (const Case& c : cases) {
    editor.View().SetSelection(c.selection);
    const std::string log = recorder.Run(editor, c.selection.Mode != smNone);
    if (c.selection.Mode == smNone) {
      EXPECT_GT(recorder.Colors.size(), 2u) << "several runs";
    }
    std::string text;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log.compare(i, 2, "\xC2\xA0") == 0) {
        text += '~';
        ++i;
      } else if (log[i] != '[' && log[i] != ']') {
        text += log[i];
      }
    }
    EXPECT_EQ(text, c.expected) << c.picture << "\n" << log;
  }
}

// The body text of a page as a browser shows it: non-breaking spaces read as blanks, <br> as line breaks.
std::string BodyText(const std::string& page) {
  const std::string file = testsupport::MakeScratchDir("export") + "/page.html";
  std::ofstream(file, std::ios::binary) << page;
  return testsupport::RunPython(R"(
import sys
from html.parser import HTMLParser
class Body(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inside, self.text = False, []
    def handle_starttag(self, tag, attrs):
        if tag == "body": self.inside = True
        if tag == "br" and self.inside: self.text.append("\n")
    def handle_endtag(self, tag):
        if tag == "body": self.inside = False
    def handle_data(self, data):
        if self.inside: self.text.append(data.replace("\n", "").replace("\r", ""))
p = Body()
p.feed(open(")" + file + R"(", encoding="cp1252").read())
sys.stdout.buffer.write("".join(p.text).replace("\xa0", " ").encode("utf-8"))
)");
}

class ExportDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = testsupport::MakeScratchDir("exportdoc");
    source = folder + "/page.php";
    std::ofstream(source, std::ios::binary) << "<?php\n  echo \"<b>caf\xc3\xa9 & \xd0\xbc\xd0\xb8\xd1\x80\";\n\n?>\n";
    parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
    editor.EditSource().LoadFromFile(source);
    editor.SetParser(&parser);
    editor.EditSource().SetModified(true);
  }
  void ExpectDocumentUnchanged() {
    EXPECT_EQ(editor.EditSource().FileName(), source);
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(ReadFileToString(source), "<?php\n  echo \"<b>caf\xc3\xa9 & \xd0\xbc\xd0\xb8\xd1\x80\";\n\n?>\n");
  }
  std::string folder;
  std::string source;
  TEasyEditorParser parser;
  TEasyEdit editor;
};

TEST_F(ExportDocumentTest, ExportToFileReplacesTheFileAndLeavesTheDocumentAsItWas) {
  const std::string html = folder + "/export.html";
  std::ofstream(html) << "an older export that is much longer than nothing at all";
  editor.ExportToFile(html, TEasyHtmlExporter::Create);
  ExpectDocumentUnchanged();
  const std::string page = ReadFileToString(html);
  EXPECT_EQ(BodyText(page), "<?php\n  echo \"<b>caf\u00e9 & \u043c\u0438\u0440\";\n\n?>");
  EXPECT_NE(page.find("<title>export</title>"), std::string::npos) << "titled after the export file";
  EXPECT_EQ(page.find("older export"), std::string::npos);
}

TEST_F(ExportDocumentTest, ClipboardGetsHtmlAndPlainTextOfTheTextOrTheSelection) {
  struct Case {
    const char* label;
    bool selectionOnly;
    const char* text;
  };
  editor.View().SetSelection({{7, 1}, {1, 3}, smStream});
  for (const Case& c : {Case{"whole text", false, "<?php\n  echo \"<b>caf\u00e9 & \u043c\u0438\u0440\";\n\n?>"},
                        Case{"selection", true, "\"<b>caf\u00e9 & \u043c\u0438\u0440\";\n\n?"}}) {
    SCOPED_TRACE(c.label);
    QApplication::clipboard()->clear();
    editor.ExportToClipboard(c.selectionOnly);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasHtml() && data->hasText());
    EXPECT_EQ(data->text().toStdString(), c.text);
    EXPECT_EQ(BodyText(WideToCodePage(data->html().toStdU16String(), CodePageAnsi)), c.text) << data->html().toStdString();
    EXPECT_EQ(data->html().indexOf("charset"), -1) << "the clipboard's Unicode text states no 8-bit code page";
    ExpectDocumentUnchanged();
  }
}

} // namespace
