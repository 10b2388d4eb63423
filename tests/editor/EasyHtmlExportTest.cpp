// The HTML exporter: escaping, tags of runs, line and paragraph structure, golden pages and a browser
// parser's view of the output (only known tags, balanced, and the document's text read back as text).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/export/EasyHtmlExport.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/SystemColors.h"
#include "tests/support/PythonOracle.h"
#include "tests/support/TestEnvironment.h"
#include "text/settings/EasyComponentStream.h"

namespace {

// ExpectGolden writes a ".new" page into this folder next to any golden page that differs.
const std::string kFolder = AZAROD_FIXTURES_DIR "/htmlexport";
// Every page states its code page, so that a browser whose default is another one shows it right.
const std::string kHead = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
// Base font of most exporters here. The header's size="2" is what HtmlFontSize gives for its 10
// points, and runs that match this font need no tags of their own.
const TEasyTextFont kBaseFont{u"Courier New", 0, 0, 10, 0, clBlack};

// Look of one run. A background of clNoColor means none, so a plain run adds no bgcolor.
struct TRunLook {
  TColor Color = clBlack;
  TFontStyles Style = 0;
  TColor Back = clNoColor;
};

// Attributes as the editor's export driver fills them: the editor font with a style's colours.
class TRunAttributes : public TCustomEasyEditorAttributes {
public:
  // The font is assigned first, and the look's colour, background and style are set after it.
  explicit TRunAttributes(const TRunLook& look, const TEasyTextFont& font = kBaseFont) {
    Assign(font);
    SetColor(look.Color);
    SetBackColor(look.Back);
    SetStyle(look.Style);
  }
};

// A 2 by 2 picture whose file data is a fixed nine-byte string, so that a saved picture can be
// compared byte for byte.
class TPngGraphic : public TEasyGraphic {
public:
  int Width() const override { return 2; }
  int Height() const override { return 2; }
  std::optional<std::string> FileData() const override { return std::string("\x89PNG fake", 9); }
};

// Reports no file data. The picture test expects the exporter to reject this with
// EEasyGraphicError.
class TUnsavableGraphic : public TPngGraphic {
public:
  std::optional<std::string> FileData() const override { return std::nullopt; }
};

// One line of a document as runs of text and look.
using TLine = std::vector<std::pair<std::u16string, TRunLook>>;

// Feeds lines the way the export driver does: a line end before each line (a break for all but the first).
std::string ExportLines(const std::vector<TLine>& lines, const std::string& fileName = "/tmp/sample.php") {
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  exporter.SetFileName(fileName);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The second argument asks for a break before the line. The first line gets none, and an empty
    // line still gets its break.
    exporter.NewParagraph(nullptr, i > 0);
    for (const auto& [text, look] : lines[i]) {
      const TRunAttributes attrs(look);
      exporter.AddText(text, &attrs, nullptr);
    }
  }
  // Finish writes the closing tags, so the stream is read only after it.
  exporter.Finish();
  return out.str();
}

// The part between the header's base font tag and the closing tags.
std::string Body(const std::string& page) {
  // The body starts after the '>' that ends the first "<font" tag, the header's base font, and
  // ends at the last closing sequence. For "...size=\"2\">x</font></body></html>" the result is
  // "x".
  const std::size_t start = page.find('>', page.find("<font")) + 1;
  const std::size_t end = page.rfind("</font></body></html>");
  return page.substr(start, end - start);
}

// A differing page is saved as ".new" beside the golden one and the test fails. A match removes
// any ".new" file left from an earlier run.
void ExpectGolden(const std::string& name, const std::string& page) {
  const std::string path = kFolder + "/" + name;
  if (page != ReadFileToString(path)) {
    std::ofstream(path + ".new", std::ios::binary) << page;
    ADD_FAILURE() << name << " differs from its golden page; see " << path << ".new";
  } else {
    std::filesystem::remove(path + ".new");
  }
}

// Python's HTML parser reads the page: "OK" or the faults on the first line, then the body's text with
// non-breaking spaces as blanks and without the CR LF between lines.
std::string ParsePage(const std::string& page) {
  // The page is written as bytes and read back as cp1252 with newline translation off, so the CR
  // LF between lines reaches the parser exactly as written.
  const std::string file = testsupport::MakeScratchDir("html") + "/page.html";
  std::ofstream(file, std::ios::binary) << page;
  // The checker reports a fault for any of these: a tag or attribute not in its lists; an href
  // whose part before the first slash holds a scheme outside SAFE; a meta tag outside html/head;
  // text outside the body other than the title; comments, declarations, processing instructions or
  // self-closing tags; an unmatched end tag; anything left open. A new p and any non-p end tag
  // close an open p first.
  return testsupport::RunPython(R"(
import sys
from html.parser import HTMLParser
TAGS = {"a", "b", "body", "br", "font", "head", "html", "i", "img", "li", "meta", "ol", "p", "strike", "sub", "sup",
        "table", "td", "title", "tr", "u", "ul"}
ATTRS = {"align", "bgcolor", "border", "color", "colspan", "content", "face", "frame", "height", "href",
         "http-equiv", "rowspan", "size", "src", "valign", "width"}
SAFE = {"http", "https", "ftp", "gopher", "mailto", "file"}
class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.faults, self.text = [], [], []
    def handle_starttag(self, tag, attrs):
        if tag not in TAGS: self.faults.append("tag " + tag)
        for name, value in attrs:
            if name not in ATTRS or value is None: self.faults.append("attribute %s=%r" % (name, value))
            if name == "href" and ":" in value.split("/")[0] and value.split(":")[0].lower() not in SAFE:
                self.faults.append("href " + value)
        if tag == "meta" and self.stack != ["html", "head"]: self.faults.append("meta outside the head")
        if tag in ("br", "img", "meta"): return
        if tag == "p" and self.stack and self.stack[-1] == "p": self.stack.pop()
        self.stack.append(tag)
    def handle_endtag(self, tag):
        while tag != "p" and self.stack and self.stack[-1] == "p": self.stack.pop()
        if not self.stack or self.stack[-1] != tag: self.faults.append("</%s> with %s open" % (tag, self.stack))
        else: self.stack.pop()
    def handle_data(self, data):
        if "body" in self.stack: self.text.append(data)
        elif self.stack[-1:] != ["title"]: self.faults.append("text outside the body %r" % data)
    def handle_startendtag(self, tag, attrs): self.faults.append("self-closing " + tag)
    def handle_comment(self, data): self.faults.append("comment")
    def handle_decl(self, decl): self.faults.append("declaration")
    def handle_pi(self, data): self.faults.append("processing instruction")
checker = Checker()
checker.feed(open(")" + file + R"(", encoding="cp1252", newline="").read())
checker.close()
if checker.stack: checker.faults.append("left open %s" % checker.stack)
text = "".join(checker.text).replace("\xa0", " ").replace("\r\n", "")
sys.stdout.buffer.write((("OK" if not checker.faults else "; ".join(checker.faults)) + "\n" + text).encode("utf-8"))
)");
}

// Joins the runs of all lines with nothing between lines, because ParsePage drops the CR LF and a
// br yields no text. The result is converted to UTF-8 to match the parser's output.
std::string PlainText(const std::vector<TLine>& lines) {
  std::u16string text;
  for (const TLine& line : lines)
    for (const auto& run : line)
      text += run.first;
  return WideToUtf8(text);
}

// Looks used by the sample script: keywords navy and bold, variables an RGB colour, strings green
// on a light background, and comments grey and italic.
constexpr TRunLook kPlain{};
constexpr TRunLook kKeyword{clNavy, fsBold};
constexpr TRunLook kVariable{RGBToColor(0x80, 0, 0x80)};
constexpr TRunLook kString{clGreen, 0, RGBToColor(0xF0, 0xF0, 0xF0)};
constexpr TRunLook kComment{clGray, fsItalic};

// A PHP script as the editor colours it, with markup characters, blanks and text outside the code page.
const std::vector<TLine> kScript = {
    {{u"<?php", kKeyword}},
    {{u"  ", kPlain}, {u"$name", kVariable}, {u" = ", kPlain}, {u"\"O'Brien & <Co>\"", kString}, {u";", kPlain}},
    {{u"  // caf\u00E9 \u20AC \u65E5\u672C \U0001F600 </title><script>alert(1)</script>", kComment}},
    {},
    {{u"?>", kKeyword}},
};

} // namespace

// Ampersands, angle brackets and double quotes become entities, and an existing "&#60;" is escaped
// again. Only blanks at the start of a text become &nbsp;, so inner and trailing blanks, single
// quotes, tabs and control bytes pass through. Characters in windows-1252 are written as its
// bytes, e.g. the euro sign as 0x80. Others become decimal references, e.g. 26085, and a lone
// surrogate becomes 65533.
TEST(EasyHtmlExport, EscapesMarkupLeadingBlanksAndCharactersOutsideTheCodePage) {
  struct Case {
    std::u16string_view text;
    std::string_view page;
  } cases[] = {
      {u"  <b> & \"x\"", "&nbsp;&nbsp;&lt;b&gt; &amp; &quot;x&quot;"},
      {u"a  b ", "a  b "},
      {u"it's", "it's"},
      {u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {u"\u65E5", "&#26085;"},
      {u"\U0001F600", "&#128512;"},
      {u"x\xD800y", "x&#65533;y"},
      {u"&#60;", "&amp;#60;"},
      {u" a b\t c\x7F <\x01 d", "&nbsp;a b\t c\x7F &lt;\x01 d"},
      {u"x'y\u00A0 z", "x'y\xA0 z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HtmlEscape(c.text), c.page) << WideToUtf8(c.text);
}

// Points map to the seven HTML sizes in bands: up to 8 gives 1, 9 to 11 gives 2, 12 to 13 gives 3,
// 14 to 17 gives 4, 18 to 23 gives 5, and 24 to 35 gives 6. From 36 up, and also for zero and
// negative sizes, the result is 7. Colours are written as "#" and upper-case hex red, green and
// blue.
TEST(EasyHtmlExport, MapsPointSizesAndColours) {
  for (const auto& [points, size] : std::vector<std::pair<int, int>>{
           {-3, 7}, {0, 7}, {1, 1}, {8, 1}, {9, 2}, {11, 2}, {12, 3}, {13, 3}, {14, 4}, {17, 4}, {18, 5},
           {23, 5}, {24, 6}, {35, 6}, {36, 7}})
    EXPECT_EQ(HtmlFontSize(points), size) << points;
  EXPECT_EQ(HtmlColor(RGBToColor(1, 2, 3)), "#010203");
  EXPECT_EQ(HtmlColor(RGBToColor(0xAB, 0xCD, 0xEF)), "#ABCDEF");
  // clInfoBk is a system colour, so its value is fixed only once the classic table is selected.
  SetSystemColorSource(TSystemColorSource::ClassicTable);
  EXPECT_EQ(HtmlColor(clInfoBk), "#FFFFE1");
  SetSystemColorSource(TSystemColorSource::ApplicationPalette);
}

TEST(EasyHtmlExport, KeepsOnlyLinksThatRunNoScript) {
  struct Case {
    std::u16string_view url;
    std::optional<std::u16string_view> kept;
  } cases[] = {
      {u"http://example.com/a?b=1&c=2", u"http://example.com/a?b=1&c=2"},
      {u"HTTPS://example.com", u"HTTPS://example.com"},
      {u"mailto:me@example.com", u"mailto:me@example.com"},
      {u"ftp://host/file", u"ftp://host/file"},
      {u"www.example.com", u"www.example.com"},
      {u"docs/page.html#top", u"docs/page.html#top"},
      {u" http://x\n.com ", u"http://x.com"},
      {u"javascript:alert(1)", std::nullopt},
      {u" JavaScript:alert(1)", std::nullopt},
      {u"java\tscript:alert(1)", std::nullopt},
      {u"\x01javascript:alert(1)", std::nullopt},
      {u"vbscript:msgbox", std::nullopt},
      {u"data:text/html,<script>", std::nullopt},
      {u"jav&#x61;script:x", u"jav&#x61;script:x"},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto kept = SafeLinkUrl(c.url);
    EXPECT_EQ(kept.has_value(), c.kept.has_value()) << WideToUtf8(c.url);
    // Texts are compared only when both sides have a value, because a mismatch in presence is
    // already reported above.
    if (kept && c.kept) {
      EXPECT_EQ(*kept, *c.kept);
    }
  }
}

// A run adds tags only for what differs from the exporter's base font: colour, background, each
// style bit the base lacks, and face and size. Style tags nest b, i, u, strike from outside in. A
// missing colour or a background of -2 adds nothing, and a quote in a face name becomes &quot;.
TEST(EasyHtmlExport, RunTagsFollowWhatDiffersFromTheBaseFont) {
  TEasyTextFont boldBase = kBaseFont;
  boldBase.Style = fsBold;
  TEasyTextFont otherFace = kBaseFont;
  otherFace.Name = u"Arial \"Bold\"";
  otherFace.Size = 14;
  struct Case {
    const char* picture;
    TEasyTextFont base;
    TRunAttributes attrs;
    std::string_view page;
  } cases[] = {
      {"base look: no tags", kBaseFont, TRunAttributes(kPlain), "x"},
      {"no colour of its own", kBaseFont, TRunAttributes({clNoColor}), "x"},
      {"default background", kBaseFont, TRunAttributes({clBlack, 0, -2}), "x"},
      {"colour", kBaseFont, TRunAttributes({clRed}), "<font color=\"#FF0000\">x</font>"},
      {"background", kBaseFont, TRunAttributes({clBlack, 0, clYellow}), "<font bgcolor=\"#FFFF00\">x</font>"},
      {"all styles", kBaseFont, TRunAttributes({clBlack, fsBold | fsItalic | fsUnderline | fsStrikeOut}),
       "<b><i><u><strike>x</strike></u></i></b>"},
      {"bold on a bold base", boldBase, TRunAttributes({clBlack, fsBold}, boldBase), "x"},
      {"italic on a bold base", boldBase, TRunAttributes({clBlack, fsItalic}, boldBase), "<i>x</i>"},
      {"face and size, quotes escaped", kBaseFont, TRunAttributes(kPlain, otherFace),
       "<font face=\"Arial &quot;Bold&quot;\" size=\"4\">x</font>"},
  };
  for (Case& c : cases) {
    std::ostringstream out;
    TEasyHtmlExporter exporter(out, c.base);
    exporter.AddText(u"x", &c.attrs, nullptr);
    exporter.Finish();
    EXPECT_EQ(Body(out.str()), c.page) << c.picture;
  }
}

// Sub, sup and the link anchor sit inside the style tags, directly around the text. In an href, &
// and double quotes become &amp; and &quot; and single quotes become &#39;, so an injected
// attribute stays part of the URL. A script link is dropped and only the styles remain.
TEST(EasyHtmlExport, ScriptPositionAndLinksWrapTheTextInsideTheStyles) {
  struct Case {
    const char* picture;
    TEasyScriptPosition script;
    std::u16string link;
    std::string_view page;
  } cases[] = {
      {"subscript", spSubscript, u"", "<b><sub>x</sub></b>"},
      {"superscript", spSuperscript, u"", "<b><sup>x</sup></b>"},
      {"link", spNormal, u"http://a.example/?q=1&r=\"2\"", "<b><a href=\"http://a.example/?q=1&amp;r=&quot;2&quot;\">x</a></b>"},
      {"quote in a link", spNormal, u"'x' onmouseover='alert(1)'", "<b><a href=\"&#39;x&#39; onmouseover=&#39;alert(1)&#39;\">x</a></b>"},
      {"script link dropped", spNormal, u"javascript:alert(1)", "<b>x</b>"},
  };
  for (const Case& c : cases) {
    TRunAttributes attrs({clBlack, fsBold});
    attrs.SetScriptPosition(c.script);
    attrs.SetHyperlink(c.link);
    std::ostringstream out;
    TEasyHtmlExporter exporter(out, kBaseFont);
    exporter.AddText(u"x", &attrs, nullptr);
    exporter.Finish();
    EXPECT_EQ(Body(out.str()), c.page) << c.picture;
  }
}

// A break with true writes "<br>" before the line, and CR LF comes before every break except the
// first, giving "a<br>b\r\n<br>c". The title is the file name without folder or extension.
// Progress is reported once per line as 0, 1 and 2 of the maximum. The empty AddText and the
// second Finish add nothing, and the paragraph count equals the two breaks.
TEST(EasyHtmlExport, LineBreaksStandBetweenLinesAndProgressCountsThem) {
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  exporter.SetFileName("/home/me/My <Site>/index.php");
  exporter.SetProgressMaximum(3);
  std::vector<std::pair<int, int>> progress;
  exporter.OnProgress = [&](TCustomEasyExporter&, int position, int maximum) { progress.emplace_back(position, maximum); };
  for (const char16_t* line : {u"a", u"b", u"c"}) {
    exporter.NewParagraph(nullptr, line[0] != u'a');
    exporter.AddText(line, nullptr, nullptr);
  }
  exporter.AddText(u"", nullptr, nullptr);
  exporter.Finish();
  exporter.Finish();
  EXPECT_EQ(out.str(), kHead + "<title>index</title></head><body>"
                       "<font face=\"Courier New\" color=\"#000000\" size=\"2\">a<br>b\r\n<br>c</font></body></html>");
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_EQ(exporter.ParagraphCount(), 2);
}

// Output is handed to the stream in large pieces: an export far larger than one piece comes out whole.
TEST(EasyHtmlExport, AnExportOfManyPiecesComesOutWholeAndInOrder) {
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  std::string want = kHead + "<title></title></head><body><font face=\"Courier New\" color=\"#000000\" size=\"2\">";
  for (int i = 0; i < 20000; ++i) {
    exporter.NewParagraph(nullptr, i > 0);
    exporter.AddText(Utf8ToWide("line " + std::to_string(i) + " <"), nullptr, nullptr);
    want += (i == 0 ? "" : i == 1 ? "<br>" : "\r\n<br>") + ("line " + std::to_string(i) + " &lt;");
  }
  exporter.Finish();
  EXPECT_EQ(out.str(), want + "</font></body></html>");
}

// The title comes from a file name set after construction. Backslashes are not folder separators
// here, so they stay in the title and only its markup is escaped.
TEST(EasyHtmlExport, TitleComesFromTheFileNameSetAfterCreationAndIsEscaped) {
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  exporter.SetFileName("/tmp/a<\\title><script>x<\\script>.php");
  exporter.Finish();
  const std::string head = kHead + "<title>a&lt;\\title&gt;&lt;script&gt;x&lt;\\script&gt;</title></head>";
  EXPECT_EQ(out.str().substr(0, head.size()), head);
}

// The script is checked byte for byte against its golden page and through the parser, which must
// report no fault and read back exactly the script's text.
TEST(EasyHtmlExport, ColouredScriptMatchesItsGoldenPageAndParsesBackToItsText) {
  const std::string page = ExportLines(kScript, "/projects/site/index.php");
  ExpectGolden("script.html", page);
  EXPECT_EQ(ParsePage(page), "OK\n" + PlainText(kScript));
}

// Markup in every run, a quote in the base face, a tag in the file name and a quoting link on each
// run must all end up as text. The parser must report no fault and read back the lines unchanged.
TEST(EasyHtmlExport, HostileTextAndLinksStayTextInTheParsedPage) {
  const std::vector<TLine> lines = {
      {{u"<script>alert(1)</script>", kPlain}, {u"\"><img src=x onerror=alert(1)>", kString}},
      {{u"<!-- -->&amp;<![CDATA[x]]><?pi?>", kComment}},
  };
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, {u"Mono\" onload=\"x", 0, 0, 10, 0, clBlack});
  exporter.SetFileName("/tmp/<b>.php");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    exporter.NewParagraph(nullptr, i > 0);
    for (const auto& [text, look] : lines[i]) {
      TRunAttributes attrs(look);
      attrs.SetHyperlink(u"\" onclick=\"alert(1)");
      exporter.AddText(text, &attrs, nullptr);
    }
  }
  exporter.Finish();
  EXPECT_EQ(ParsePage(out.str()), "OK\n" + PlainText(lines));
}

// Paragraph objects steer the structure. A centred heading comes first, then bullet and numbered
// items, a right-aligned line, two table rows and finally a superscript, a link and a stretched
// picture. The tabs inside row texts do not reach the parsed text.
TEST(EasyHtmlExport, RichTextWithListsTablesAndPictureMatchesItsGoldenPage) {
  const std::string folder = testsupport::MakeScratchDir("rich");
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  exporter.SetFileName(folder + "/rich page.html");
  const TRunAttributes plain(kPlain);

  TCustomEasyParagraph centred;
  centred.SetAlignment(algCenter);
  exporter.NewParagraph(&centred, false);
  TEasyTextFont heading = kBaseFont;
  heading.Size = 18;
  const TRunAttributes title({clMaroon, fsBold}, heading);
  exporter.AddText(u"Report", &title, nullptr);

  TCustomEasyParagraph bullet, number, right;
  bullet.SetNumbering(nmBullets);
  number.SetNumbering(nmNumbers);
  right.SetAlignment(algRight);
  for (const auto& [para, text] : std::vector<std::pair<const TCustomEasyParagraph*, std::u16string>>{
           {&bullet, u"one"}, {&bullet, u"two"}, {&number, u"first"}, {&right, u"after the lists"}}) {
    exporter.NewParagraph(para, true);
    exporter.AddText(text, &plain, nullptr);
  }

  TCustomEasyTable table;
  table.SetBorderWidth(2);
  // Row 0 has two cells, the second one right-aligned, with middle vertical alignment. Row 1 has
  // one cell spanning two columns. Both rows are 20 high.
  for (int r = 0; r < 2; ++r) {
    TCustomEasyTableRow& row = table.Rows().Add().Row();
    row.SetHeight(20);
    row.Cells().Add().SetColSpan(r == 0 ? 1 : 2);
    if (r == 0) {
      row.SetVertAlignment(algMiddle);
      row.Cells().Add().SetAlignment(algRight);
    }
  }
  // Each table row is passed where a paragraph is expected, so the text after it is exported as
  // that row.
  exporter.NewParagraph(&table.Rows().Items(0).Row(), true);
  exporter.AddText(u"a\tb <1>", &plain, nullptr);
  exporter.NewParagraph(&table.Rows().Items(1).Row(), true);
  exporter.AddText(u"wide\textra", &plain, nullptr);

  TCustomEasyParagraph para;
  exporter.NewParagraph(&para, true);
  TRunAttributes formula(kPlain);
  formula.SetScriptPosition(spSuperscript);
  exporter.AddText(u"E=mc", &plain, nullptr);
  exporter.AddText(u"2", &formula, nullptr);
  TRunAttributes link({clBlue, fsUnderline});
  link.SetHyperlink(u"https://example.com/a?b=1&c=2");
  exporter.AddText(u" see here", &link, nullptr);
  TPngGraphic graphic;
  TCustomEasyEditorObject picture;
  picture.SetGraphic(&graphic);
  picture.SetName(u"images\\logo.png");
  picture.SetStretch(true);
  picture.SetWidth(32);
  exporter.AddText(u"", nullptr, &picture);
  exporter.Finish();

  ExpectGolden("rich.html", out.str());
  EXPECT_EQ(ParsePage(out.str()), "OK\nReportonetwofirstafter the listsab <1>wideextraE=mc2 see here");
  // The picture named "images\logo.png" is expected under an images folder beside the page,
  // holding the graphic's file data.
  EXPECT_EQ(ReadFileToString(folder + "/images/logo.png"), std::string("\x89PNG fake", 9));
}

// Pictures are saved relative to the page's folder. Names with a parent step in either slash
// style, absolute names and graphics without file data raise EEasyGraphicError. A colon in the
// first part gets a "./" prefix, so the colon falls inside a relative path. An empty name writes
// an empty src.
TEST(EasyHtmlExport, PicturesAreSavedOnlyInsideThePageFolder) {
  const std::string folder = testsupport::MakeScratchDir("pictures");
  TPngGraphic graphic;
  TUnsavableGraphic unsavable;
  struct Case {
    const char* picture;
    std::u16string name;
    const TEasyGraphic* graphic;
    bool raises;
    std::string_view tag;
  } cases[] = {
      {"plain name", u"p.png", &graphic, false, "<img src=\"p.png\">"},
      {"colon in the first part", u"javascript:x.png", &graphic, false, "<img src=\"./javascript:x.png\">"},
      {"no name: not saved", u"", &graphic, false, "<img src=\"\">"},
      {"parent folder", u"../escaped.png", &graphic, true, ""},
      {"parent folder, other slashes", u"a\\..\\..\\escaped.png", &graphic, true, ""},
      {"absolute", u"/tmp/escaped.png", &graphic, true, ""},
      {"no file data", u"q.png", &unsavable, true, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TEasyHtmlExporter exporter(out, kBaseFont);
    exporter.SetFileName(folder + "/page/out.html");
    TCustomEasyEditorObject object;
    object.SetGraphic(const_cast<TEasyGraphic*>(c.graphic));
    object.SetName(c.name);
    if (c.raises) {
      EXPECT_THROW(exporter.AddText(u"", nullptr, &object), EEasyGraphicError) << c.picture;
      continue;
    }
    exporter.AddText(u"", nullptr, &object);
    exporter.Finish();
    EXPECT_EQ(Body(out.str()), c.tag) << c.picture;
  }
  // No rejected name may leave a file above the page folder or at the absolute path, while the
  // plain name is saved beside the page.
  EXPECT_FALSE(FileExists(folder + "/escaped.png"));
  EXPECT_FALSE(FileExists("/tmp/escaped.png"));
  EXPECT_TRUE(FileExists(folder + "/page/p.png"));
}

// An editor object with a name but no graphic adds nothing to the body.
TEST(EasyHtmlExport, AnObjectWithoutPictureWritesNothing) {
  std::ostringstream out;
  TEasyHtmlExporter exporter(out, kBaseFont);
  TCustomEasyEditorObject object;
  object.SetName(u"x.png");
  exporter.AddText(u"", nullptr, &object);
  exporter.Finish();
  EXPECT_EQ(Body(out.str()), "");
}

// A default-constructed ofstream has no file open, so writing fails. The exporter is expected to
// raise EEasyStreamError already in AddText, before any Finish.
TEST(EasyHtmlExport, AFailingStreamRaisesAWriteError) {
  std::ofstream closed;
  TEasyHtmlExporter exporter(closed, kBaseFont);
  EXPECT_THROW(exporter.AddText(u"x", nullptr, nullptr), EEasyStreamError);
}
