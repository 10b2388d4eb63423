/*
 * Tests the code templates collection: its text stream form, written and read back, and its
 * lookups for completion. The stream is an object holding a collection P of items with Name, Desc
 * and Code.Strings. It uses CRLF lines, quoted strings, #nn character codes and + continuations,
 * and leaves out values at their default. A load that fails, or finds no items, leaves the
 * existing templates untouched. Lookups match names by prefix, ignoring ASCII case, and fill popup
 * lines.
 */
#include "editor/commands/EasyCodeTemplates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/PlatformError.h"
#include "text/settings/EasyComponentStream.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Ends every line with CRLF, the line ending the writer produces.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void AddTemplate(TEasyCodeTemplates& templates, std::u16string name, std::u16string desc,
                 std::vector<WideString> code) {
  TEasyCodeTemplate& item = templates.Add();
  item.SetName(std::move(name));
  item.SetDesc(std::move(desc));
  item.SetCode(std::move(code));
}

// Reads the file as raw bytes, so the comparison sees the exact line endings and code page bytes.
std::string ReadAll(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string kForeachFile = Lines({
    "object TEasyHolder",
    "  P = <",
    "    item",
    "      Name = 'fe'",
    "      Desc = 'foreach loop'",
    "      Code.Strings = (",
    "        'foreach ($| as $item) {'",
    "        '}')",
    "    end>",
    "end",
});

TEST(EasyCodeTemplatesFile, WritesAndReadsTheDocumentedForm) {
  TEasyCodeTemplates templates;
  AddTemplate(templates, u"fe", u"foreach loop", {u"foreach ($| as $item) {", u"}"});
  EXPECT_EQ(templates.SaveToStream(), kForeachFile);

  TEasyCodeTemplates read;
  read.LoadFromStream(kForeachFile);
  EXPECT_EQ(read, templates);
}

TEST(EasyCodeTemplatesFile, QuotesEmptyPartsAndLongValuesAsTheStreamDoes) {
  TEasyCodeTemplates templates;
  // An empty collection is written as P = <>.
  EXPECT_EQ(templates.SaveToStream(), Lines({"object TEasyHolder", "  P = <>", "end"}));

  // No description, a quote and a tab in the code, a character above 127 of the ANSI code page.
  AddTemplate(templates, u"q", u"", {u"echo 'x';", u"\tcaf\u00e9"});
  AddTemplate(templates, u"", u"", {});
  // The empty Desc is left out. The quote becomes #39 between quoted parts, the tab becomes #9,
  // and é is one byte. An item with nothing set writes only item and end.
  EXPECT_EQ(templates.SaveToStream(), Lines({
                                          "object TEasyHolder",
                                          "  P = <",
                                          "    item",
                                          "      Name = 'q'",
                                          "      Code.Strings = (",
                                          "        'echo '#39'x'#39';'",
                                          "        #9'caf\xe9')",
                                          "    end",
                                          "    item",
                                          "    end>",
                                          "end",
                                      }));

  TEasyCodeTemplates longOne;
  // The 70-character value is split into a 64-character quoted piece, joined by + to the remaining
  // 6, each on its own line after Desc =.
  AddTemplate(longOne, u"long", std::u16string(70, u'a'), {});
  EXPECT_EQ(longOne.SaveToStream(), Lines({
                                        "object TEasyHolder",
                                        "  P = <",
                                        "    item",
                                        "      Name = 'long'",
                                        "      Desc = ",
                                        "        '" + std::string(64, 'a') + "' +",
                                        "        'aaaaaa'",
                                        "    end>",
                                        "end",
                                    }));
}

TEST(EasyCodeTemplatesFile, RoundTripsEveryValueExactly) {
  TEasyCodeTemplates templates;
  std::u16string everyCode;
  // Every code unit from 1 to 255 goes into one value, and the code lines add an empty string, a
  // run of quotes and an embedded CR LF.
  for (char16_t c = 1; c < 256; ++c)
    everyCode += c;
  AddTemplate(templates, u"all", everyCode, {u"", u"|", std::u16string(200, u'\''), u"", u"\r\n"});
  // An arrow has no code in the ANSI code page; it must survive all the same.
  AddTemplate(templates, u"arr\u2192", u"\u20ac euro", {u"$a \u2192 $b", u"\u00ff"});
  AddTemplate(templates, u"", u"no name", {u""});

  const std::string text = templates.SaveToStream();
  // A character outside the code page is written as # and its decimal code, 8594 for the arrow,
  // while the euro sign is written as the byte 0x80.
  EXPECT_NE(text.find("'arr'#8594"), std::string::npos) << text;
  EXPECT_NE(text.find("'\x80 euro'"), std::string::npos) << text;

  TEasyCodeTemplates read;
  read.LoadFromStream(text);
  EXPECT_EQ(read, templates);
  // Writing the loaded collection again must give the same text, byte for byte.
  EXPECT_EQ(read.SaveToStream(), text);

  const std::string fileName = testsupport::MakeScratchDir("templates") + "/code2.dat";
  templates.SaveToFile(fileName);
  // The file holds the same bytes as the stream form.
  EXPECT_EQ(ReadAll(fileName), text);
  TEasyCodeTemplates fromFile;
  fromFile.LoadFromFile(fileName);
  EXPECT_EQ(fromFile, templates);
}

TEST(EasyCodeTemplatesFile, ReadsTheOtherFormsOfTheTextSyntax) {
  TEasyCodeTemplates read;
  // Other accepted forms: an item on one line, pieces joined by +, #39 straight after a quote, a
  // doubled quote inside a string, and #65 as a separate list entry.
  read.LoadFromStream("object TEasyHolder\n P = <item Name = 'f' + 'e'#39 Code.Strings = ('a''b' #65) end>\nend\n");
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.Items(0).Name(), u"fe'");
  EXPECT_EQ(read.Items(0).Code(), (std::vector<WideString>{u"a'b", u"A"}));
}

TEST(EasyCodeTemplatesFile, AFailedOrEmptyLoadKeepsTheTemplates) {
  TEasyCodeTemplates templates;
  AddTemplate(templates, u"fe", u"foreach loop", {u"x"});
  const TEasyCodeTemplates before = templates;

  // A stream with no items loads without error and still keeps the existing items.
  templates.LoadFromStream(Lines({"object TEasyHolder", "  P = <>", "end"}));
  EXPECT_EQ(templates, before);

  // Empty input, text cut off mid-item, an unknown item property, a number where a string is
  // expected and an unknown top-level property. Each throws EEasyStreamError and leaves the
  // templates alone.
  const std::string broken[] = {
      "",
      "object TEasyHolder\r\n  P = <\r\n    item\r\n      Name = 'a'\r\n    end\r\n    item\r\n      Name = \r\n",
      "object TEasyHolder\r\n  P = <\r\n    item\r\n      Color = 'a'\r\n    end>\r\nend\r\n",
      "object TEasyHolder\r\n  P = <\r\n    item\r\n      Name = 5\r\n    end>\r\nend\r\n",
      "object TEasyHolder\r\n  Q = 1\r\nend\r\n",
  };
  for (const std::string& text : broken) {
    EXPECT_THROW(templates.LoadFromStream(text), EEasyStreamError) << text;
    EXPECT_EQ(templates, before) << text;
  }

  const std::string folder = testsupport::MakeScratchDir("templates-missing");
  // File failures raise EPlatformError instead, and a failed save also leaves the templates as
  // they were.
  EXPECT_THROW(templates.LoadFromFile(folder + "/absent.dat"), EPlatformError);
  EXPECT_THROW(templates.SaveToFile(folder + "/no/such/folder/code2.dat"), EPlatformError);
  EXPECT_EQ(templates, before);
}

class EasyCodeTemplatesLookup : public ::testing::Test {
protected:
  void SetUp() override {
    // The names share prefixes in mixed case, and each Desc is "about " plus the name.
    for (const char16_t* name : {u"for", u"foreach", u"Fo", u"if", u"FUNC"})
      AddTemplate(Templates, name, std::u16string(u"about ") + name, {u"x"});
  }
  TEasyCodeTemplates Templates;
};

TEST_F(EasyCodeTemplatesLookup, ListsTemplatesByPrefixWithoutAsciiCase) {
  struct Case {
    std::u16string_view Word;
    std::vector<int> Expected;
    bool Exact;
  };
  const Case cases[] = {
      {u"fo", {0, 1, 2}, false},   // "Fo" equals the word but is not the first with the prefix
      {u"FOR", {0}, true},         // the first with the prefix is the whole name
      {u"Foreach", {1}, true},
      {u"func", {4}, true},
      {u"fore", {1}, false},
      {u"f", {0, 1, 2, 4}, false},
      {u"x", {0, 1, 2, 3, 4}, false}, // nothing matches: everything is offered
      {u"", {0, 1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    // The list starts with junk and the flag with the wrong value, so the call must clear the list
    // and set the flag.
    std::vector<int> list{99};
    bool exact = !c.Exact;
    Templates.FindTemplates(c.Word, list, exact);
    EXPECT_EQ(list, c.Expected) << WideToUtf8(c.Word);
    EXPECT_EQ(exact, c.Exact) << WideToUtf8(c.Word);
  }
}

TEST_F(EasyCodeTemplatesLookup, FillsThePopupWithDescriptionAndBoldName) {
  Templates.Items(3).SetDesc(u"");
  std::vector<TEasyPopupItem> items{{u"old", 7}};
  // The result 0 is the position of the exact match in the filled list. Each line is the
  // description, a |, and the name in bold, and template 3 has no description here.
  EXPECT_EQ(Templates.FillPopup(items, u"if"), 0);
  EXPECT_EQ(items, (std::vector<TEasyPopupItem>{{u"|{\\b if}", 3}}));

  // Without an exact match the result is -1, and the list still holds every template the prefix
  // picks.
  EXPECT_EQ(Templates.FillPopup(items, u"i"), -1);
  EXPECT_EQ(items, (std::vector<TEasyPopupItem>{{u"|{\\b if}", 3}}));
  EXPECT_EQ(Templates.FillPopup(items, u"fo"), -1);
  EXPECT_EQ(items, (std::vector<TEasyPopupItem>{
                       {u"about for|{\\b for}", 0}, {u"about foreach|{\\b foreach}", 1}, {u"about Fo|{\\b Fo}", 2}}));
}

TEST(EasyCodeTemplates, CopiesAndDeletesByIndex) {
  TEasyCodeTemplates templates;
  AddTemplate(templates, u"a", u"A", {u"1"});
  AddTemplate(templates, u"b", u"B", {u"2"});
  // The copy is deep: renaming its item leaves the source's item alone.
  TEasyCodeTemplates copy = templates;
  copy.Items(0).SetName(u"changed");
  EXPECT_EQ(templates.Items(0).Name(), u"a");

  templates.Delete(0);
  ASSERT_EQ(templates.Count(), 1);
  EXPECT_EQ(templates.Items(0).Name(), u"b");
  // Indices out of range throw EEasyListError, both on read and on delete.
  EXPECT_THROW(templates.Items(1), EEasyListError);
  EXPECT_THROW(templates.Delete(-1), EEasyListError);
}

} // namespace
