// Every command that works on a selection, a caret or a search does to a tab-indented text what it does to
// the same text indented with spaces. Each tab of the fixture stands on a tab stop at both tab widths, so the
// space copy is the tab copy with every tab expanded. Run on both copies, the tab copy's result with its tabs
// expanded must equal the space copy's, with the selection, the caret and the search match on the same
// characters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/HtmlInsertions.h"
#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyTabStops.h"
#include "text/lines/EasyWideStrings.h"

namespace {

// Mostly tabs, two lines indented with spaces, and a tab in the middle of a line (at column 16).
const char16_t* const PhpFixture = u"<?php\r\n"
                                   u"// A person with a name and an age.\r\n"
                                   u"namespace App;\r\n"
                                   u"\r\n"
                                   u"class Person\r\n"
                                   u"{\r\n"
                                   u"\tprivate string $name;\r\n"
                                   u"const LIMIT = 9;\t// years\r\n"
                                   u"    public function __construct(string $name)\r\n"
                                   u"\t{\r\n"
                                   u"\t\t$this->name = $name;\r\n"
                                   u"    }\r\n"
                                   u"\r\n"
                                   u"\tpublic function greet(): string\r\n"
                                   u"\t{\r\n"
                                   u"\t\tif ($this->age > 17) {\r\n"
                                   u"\t\t\treturn \"Hello, {$this->name}\";\r\n"
                                   u"\t\t}\r\n"
                                   u"\t\treturn \"Hi, \" . strtoupper($this->name);\r\n"
                                   u"\t}\r\n"
                                   u"}";

constexpr int TabWidths[] = {4, 8};

WideString TabsAsSpaces(std::u16string_view text, int tabWidth) {
  WideString result;
  for (const char16_t c : text)
    if (c == u'\t')
      result.append(static_cast<std::size_t>(tabWidth), u' ');
    else
      result += c;
  return result;
}

// A position: the column of Near in the line with its tabs as spaces, plus Offset; without Near, Tabs tab
// widths plus Offset. The same characters on both copies.
struct TSpot {
  int Line;
  const char16_t* Near = nullptr;
  int Offset = 0;
  int Tabs = 0;
};

struct TSelectionCase {
  const char* Picture;
  TEasySelectionMode Mode;
  TSpot From;
  TSpot To;
};

const TSelectionCase SelectionCases[] = {
    {"line 10 whole: [\\t\\t$this->name = $name;\\n]", smStream, {10}, {11}},
    {"lines 6-11 whole", smStream, {6}, {12}},
    {"[string $name; ... \\t\\t$this->name ]= $name;", smStream, {6, u"string"}, {10, u"= $name"}},
    {"\\t[\\t$this ... if (...) {]", smStream, {10, nullptr, 0, 1}, {15, u"{", 1}},
    {"from inside the first tab of line 10 to line 13", smStream, {10, nullptr, 2}, {13, u"greet"}},
    {"= 9;\\t[// years]", smStream, {7, u"//"}, {7, u"years", 5}},
    {"LIMIT = [9;\\t//] years", smStream, {7, u"9;"}, {7, u"//", 2}},
    {"block: the second tab width of lines 6-11", smBlock, {6, nullptr, 0, 1}, {11, nullptr, 7, 1}},
    {"block: from inside the first tab, lines 14-18", smBlock, {14, nullptr, 2}, {18, nullptr, 3, 2}},
    {"block: behind two tabs, lines 15-18", smBlock, {15, nullptr, 0, 2}, {18, nullptr, 5, 2}},
};

// Where the caret stands for commands without a selection, and where copies and moves go.
const TSpot CaretSpots[] = {
    {10},                   // the start of a tab-indented line
    {10, nullptr, 0, 2},    // behind its indentation
    {10, u"name", 2},       // inside a word
    {7, u"//"},             // behind a tab in the middle of a line
    {7, u"9;"},             // before it
    {18, u"strtoupper", 3}, // in a line below every selection but one
    {2, u"App"},            // in a line above every selection
};

// What a run leaves, read two ways: as shown, with each tab expanded where it stands, and written, with each
// tab as tab-width spaces and positions counted in that text.
struct TOutcome {
  struct TReading {
    std::vector<WideString> Lines;
    TEasySelection Selection;
    TPoint Caret;
    TEasySelection SearchMatch;
  };
  TReading Shown;
  TReading Written;
};

std::string Narrow(const WideString& text) { return QString::fromStdU16String(text).toStdString(); }
std::string Show(TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

// Each line and each position must be the same in one of the two readings: as shown, which is what the user
// sees, or as written, which keeps apart a tab's own realigning behind text inserted before it.
void ExpectSame(const TOutcome& tabs, const TOutcome& spaces, const std::string& what) {
  ASSERT_EQ(tabs.Written.Lines.size(), spaces.Written.Lines.size()) << what;
  for (std::size_t i = 0; i < tabs.Written.Lines.size(); ++i)
    if (tabs.Shown.Lines[i] != spaces.Shown.Lines[i]) {
      EXPECT_EQ(Narrow(tabs.Written.Lines[i]), Narrow(spaces.Written.Lines[i]))
          << what << ", line " << i << "; shown: \"" << Narrow(tabs.Shown.Lines[i]) << "\"";
    }
  const auto same = [&](const std::function<std::string(const TOutcome::TReading&)>& read, const char* name) {
    if (read(tabs.Shown) != read(spaces.Shown)) {
      EXPECT_EQ(read(tabs.Written), read(spaces.Written))
          << what << ", " << name << "; shown: " << read(tabs.Shown) << " and " << read(spaces.Shown);
    }
  };
  for (const auto& [mark, name] : {std::pair{&TOutcome::TReading::Selection, "selection"},
                                   std::pair{&TOutcome::TReading::SearchMatch, "search match"}}) {
    EXPECT_EQ((tabs.Shown.*mark).Mode, (spaces.Shown.*mark).Mode) << what << ", " << name;
    same([mark](const TOutcome::TReading& r) { return Show((r.*mark).Start); }, name);
    same([mark](const TOutcome::TReading& r) { return Show((r.*mark).End); }, name);
  }
  same([](const TOutcome::TReading& r) { return Show(r.Caret); }, "caret");
}

class TabIndentedText : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->NewSheet();
    GetSearchSettings().SetDefaults();
  }
  void TearDown() override { GetSearchSettings().SetDefaults(); }

  TCustomEasyEdit& Editor() { return *Form->GetActiveEditor(); }
  TCustomEasyEditSource& Source() { return Editor().EditSource(); }

  static WideString SpaceCopy(int tabWidth) { return TabsAsSpaces(PhpFixture, tabWidth); }

  void Start(const WideString& text, int tabWidth) {
    Editor().Deselect();
    Source().SetTabStops(std::to_string(tabWidth));
    FTabWidth = tabWidth;
    TEasyStrings lines;
    lines.SetTextStr(text);
    Editor().SetLines(lines);
    Source().ClearUndo();
    Source().SetCaretPos(0, 0);
  }

  WideString Raw(int line) {
    return line < Editor().Lines().GetCount() ? Editor().Lines().GetRaw(line) : WideString();
  }

  // An editor position as an index into the line with its tabs as spaces; beyond the end, past it.
  TPoint Written(TPoint pos) {
    const WideString raw = Raw(pos.Y);
    int offset = 0;
    int width = 0;
    const int index = Source().KeepsTabs() ? Source().TabStops().ColumnToCharPos(raw, pos.X, offset, width) : pos.X;
    const int size = static_cast<int>(raw.size());
    const int before = static_cast<int>(TabsAsSpaces(std::u16string_view(raw).substr(0, std::min(index, size)),
                                                     FTabWidth).size());
    return {before + offset + std::max(index - size, 0), pos.Y};
  }

  // The editor position of an index into the line with its tabs as spaces.
  TPoint Shown(int line, int index) {
    const WideString raw = Raw(line);
    int written = 0;
    for (int i = 0; i < static_cast<int>(raw.size()); ++i) {
      const int step = raw[static_cast<std::size_t>(i)] == u'\t' ? FTabWidth : 1;
      if (written + step > index)
        return {Source().CharIndexToColumn(raw, i) + (index - written), line};
      written += step;
    }
    return {Source().CharIndexToColumn(raw, static_cast<int>(raw.size())) + index - written, line};
  }

  TPoint Place(const TSpot& spot) {
    int index = spot.Tabs * FTabWidth + spot.Offset;
    if (spot.Near) {
      const std::size_t at = TabsAsSpaces(Raw(spot.Line), FTabWidth).find(spot.Near);
      EXPECT_NE(at, WideString::npos) << "line " << spot.Line;
      index = static_cast<int>(at) + spot.Offset;
    }
    return Shown(spot.Line, index);
  }

  TOutcome Outcome() {
    TOutcome outcome;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i) {
      outcome.Shown.Lines.push_back(Editor().Lines().Get(i));
      outcome.Written.Lines.push_back(TabsAsSpaces(Raw(i), FTabWidth));
    }
    outcome.Shown.Selection = outcome.Written.Selection = Editor().Selection();
    outcome.Shown.SearchMatch = outcome.Written.SearchMatch = Editor().View().SearchMatch();
    for (TEasySelection* mark : {&outcome.Written.Selection, &outcome.Written.SearchMatch})
      if (mark->Mode != smNone) {
        mark->Start = Written(mark->Start);
        mark->End = Written(mark->End);
      }
    outcome.Shown.Caret = Editor().CaretPos();
    outcome.Written.Caret = Written(Editor().CaretPos());
    return outcome;
  }

  // Runs on both copies at both tab widths; prepare puts the selection or the caret in place.
  void Compare(const std::string& what, const std::function<void()>& prepare, const std::function<void()>& command) {
    for (const int tabWidth : TabWidths) {
      TOutcome outcomes[2];
      const WideString texts[2] = {PhpFixture, SpaceCopy(tabWidth)};
      for (int copy = 0; copy < 2; ++copy) {
        Start(texts[copy], tabWidth);
        prepare();
        command();
        outcomes[copy] = Outcome();
      }
      ExpectSame(outcomes[0], outcomes[1], what + ", tab width " + std::to_string(tabWidth));
    }
  }

  void Select(const TSelectionCase& c) {
    Editor().SetSelection(Place(c.From), Place(c.To), c.Mode);
    ASSERT_EQ(Editor().Selection().Mode, c.Mode) << c.Picture;
  }

  void Trigger(const char* name) {
    QAction* item = Form->Item(name);
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }

  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
  int FTabWidth = 8;
};

// The shell's items that insert, wrap or change the selected text.
std::vector<std::string> SelectionItems() {
  std::vector<std::string> items;
  for (const THtmlInsertion& insertion : HtmlInsertions())
    items.push_back(insertion.Name);
  for (const char* name : {"TBHTMLtoPHP", "TBRemoveIndent", "TBUppercase", "TBLowercase", "TBHTMLSymbNbsp",
                           "TBTabRight"})
    items.push_back(name);
  return items;
}

struct TBlockCode {
  const char* Name;
  TEasyCommandCode Code;
};

// The editor's block commands beside them; indenting adds the same characters to both copies.
const TBlockCode BlockCodes[] = {
    {"ecToggleCaseBlock", ecToggleCaseBlock}, {"ecCapitalizeBlock", ecCapitalizeBlock},
    {"ecDeleteBlock", ecDeleteBlock},         {"ecCut", ecCut},
    {"ecIndentBlock", ecIndentBlock},
};

} // namespace

TEST_F(TabIndentedText, EveryItemOnASelectionChangesTheCharactersShown) {
  for (const TSelectionCase& c : SelectionCases) {
    const auto select = [&] { Select(c); };
    for (const std::string& item : SelectionItems())
      Compare(item + " on " + c.Picture, select, [&] { Trigger(item.c_str()); });
    for (const TBlockCode& code : BlockCodes)
      Compare(std::string(code.Name) + " on " + c.Picture, select,
              [&] { Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, code.Code); });
  }
}

TEST_F(TabIndentedText, EveryItemAtTheCaretChangesTheCharactersShown) {
  for (const TSpot& spot : CaretSpots) {
    const std::string at = " at line " + std::to_string(spot.Line) + " column of " +
                           (spot.Near ? QString::fromStdU16String(spot.Near).toStdString() : std::string("tabs")) +
                           " + " + std::to_string(spot.Offset);
    const auto place = [&] { Editor().SetCaretPos(Place(spot)); };
    for (const std::string& item : SelectionItems())
      Compare(item + at, place, [&] { Trigger(item.c_str()); });
    for (const auto& [name, code] : {std::pair{"ecUpperCaseWord", ecUpperCaseWord},
                                     std::pair{"ecLowerCaseWord", ecLowerCaseWord},
                                     std::pair{"ecSelectWord", ecSelectWord}, std::pair{"ecSelectRow", ecSelectRow}})
      Compare(name + at, place, [&] { Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, code); });
    for (const auto& [name, snippet] : {std::pair{"paste of tabbed lines", u"\tfoo();\n\t\tbar();\n"},
                                        std::pair{"paste of a word", u"word"}})
      Compare(name + at, place, [&] {
        QApplication::clipboard()->setText(QString::fromStdU16String(snippet));
        Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, ecPaste);
      });
    Compare("Enter" + at, place, [&] { Editor().ExecuteCommand(TEasyKeyHandler::KeyCommand, ecReturn); });
    Compare("Enter and Backspace" + at, place, [&] {
      Editor().ExecuteCommand(TEasyKeyHandler::KeyCommand, ecReturn);
      Editor().ExecuteCommand(TEasyKeyHandler::EditCommand, ecBackspace);
    });
  }
}

TEST_F(TabIndentedText, CopiesAndMovesOfASelectionLandWhereTheCaretShows) {
  const std::pair<const char*, std::function<void(TCustomEasyEdit&)>> transfers[] = {
      {"ecCopyBlock", [](TCustomEasyEdit& e) { e.ExecuteCommand(TEasyKeyHandler::BlockCommand, ecCopyBlock); }},
      {"ecMoveBlock", [](TCustomEasyEdit& e) { e.ExecuteCommand(TEasyKeyHandler::BlockCommand, ecMoveBlock); }},
      {"a drop that copies", [](TCustomEasyEdit& e) { e.DropSelectionAtCaret(false); }},
      {"a drop that moves", [](TCustomEasyEdit& e) { e.DropSelectionAtCaret(true); }},
      {"copy and paste", [](TCustomEasyEdit& e) {
         e.ExecuteCommand(TEasyKeyHandler::BlockCommand, ecCopy);
         e.Deselect();
         e.ExecuteCommand(TEasyKeyHandler::BlockCommand, ecPaste);
       }}};
  for (const TSelectionCase& c : SelectionCases)
    for (const TSpot& target : CaretSpots)
      for (const auto& [name, transfer] : transfers)
        Compare(std::string(name) + " of " + c.Picture + " to line " + std::to_string(target.Line),
                [&] {
                  Select(c);
                  Editor().View().BeginKeep(TEasyEditViewState::kpSelection);
                  Editor().SetCaretPos(Place(target));
                  Editor().View().EndKeep(TEasyEditViewState::kpSelection);
                },
                [&] { transfer(Editor()); });
}

TEST_F(TabIndentedText, UnindentingKeepsTheTextAndTheSelectedCharacters) {
  // Unindenting takes off characters, a tab from one copy where a space goes from the other, so the copies
  // differ in their indentation; the text behind it and what stays selected must not.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"TBTabLeft", [this] { Trigger("TBTabLeft"); }},
      {"ecUnindentBlock", [this] { Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, ecUnindentBlock); }}};
  const auto trimLeft = [](std::u16string_view line) {
    return Narrow(WideString(line.substr(std::min(line.find_first_not_of(u" \t"), line.size()))));
  };
  const auto unindented = [this, &trimLeft] {
    std::vector<std::string> lines;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i)
      lines.push_back(trimLeft(Raw(i)));
    // A block's rows are cut at its edges, which moved by what each copy took off; a stream keeps its text.
    if (Editor().Selection().Mode == smStream)
      SplitTextLines(Editor().SelText(), [&](std::u16string_view line) { lines.push_back("selected " + trimLeft(line)); });
    // Behind the indentation a tab counts as its width.
    for (std::string& line : lines)
      line = Narrow(TabsAsSpaces(QString::fromStdString(line).toStdU16String(), FTabWidth));
    return lines;
  };
  for (const TSelectionCase& c : SelectionCases)
    for (const auto& [name, command] : commands)
      for (const int tabWidth : TabWidths) {
        std::vector<std::string> results[2];
        const WideString texts[2] = {PhpFixture, SpaceCopy(tabWidth)};
        for (int copy = 0; copy < 2; ++copy) {
          Start(texts[copy], tabWidth);
          Select(c);
          command();
          results[copy] = unindented();
        }
        EXPECT_EQ(results[0], results[1]) << name << " on " << c.Picture << ", tab width " << tabWidth;
      }
}

namespace {

struct TSearchCase {
  const char* Picture;
  const char16_t* Find;
  const char16_t* Replace;
  TEasySearchDirection Direction;
  TEasySearchOrigin Origin;
};

const TSearchCase SearchCases[] = {
    {"name -> NM, forward from the caret", u"name", u"NM", srForward, sgFromCursor},
    {"name -> NM, forward over the entire scope", u"name", u"NM", srForward, sgEntireScope},
    {"name -> NM, backward from the caret", u"name", u"NM", srBackward, sgFromCursor},
    {"name -> NM, backward over the entire scope", u"name", u"NM", srBackward, sgEntireScope},
    {"this-> -> that->, forward", u"this->", u"that->", srForward, sgEntireScope},
    {"e -> EEE, forward from the caret", u"e", u"EEE", srForward, sgFromCursor},
    {"e -> EEE, backward from the caret", u"e", u"EEE", srBackward, sgFromCursor},
};

} // namespace

TEST_F(TabIndentedText, FindAndReplaceAllInEachScopeHitTheCharactersShown) {
  const auto configure = [](const TSearchCase& s, TEasySearchScope scope) {
    TEasySearchSettings& settings = GetSearchSettings();
    settings.TextToFind = s.Find;
    settings.ReplaceWith = s.Replace;
    settings.Direction = s.Direction;
    settings.Origin = s.Origin;
    settings.Scope = scope;
    settings.PromptOnReplace = false;
    settings.ReplaceAll = true;
    settings.ShowNotFound = false;
  };
  const auto findThreeTimes = [this] {
    Editor().Find();
    int length = 0;
    Editor().FindText(length);
    Editor().FindText(length);
  };
  for (const TSearchCase& s : SearchCases) {
    for (const TSpot& spot : CaretSpots) {
      const std::string what = std::string(s.Picture) + ", global, caret on line " + std::to_string(spot.Line);
      const auto place = [&] {
        configure(s, scGlobal);
        Editor().SetCaretPos(Place(spot));
      };
      Compare("find " + what, place, findThreeTimes);
      Compare("replace all " + what, place, [this] { Editor().Replace(); });
    }
    for (const TSelectionCase& c : SelectionCases) {
      const std::string what = std::string(s.Picture) + ", in " + c.Picture;
      const auto select = [&] {
        configure(s, scSelectedText);
        Select(c);
      };
      Compare("find " + what, select, findThreeTimes);
      Compare("replace all " + what, select, [this] { Editor().Replace(); });
    }
  }
}

TEST_F(TabIndentedText, CommentAndBoldOnTabIndentedWholeLinesWrapThemWhole) {
  struct TCase {
    const char* Item;
    int FirstLine;
    int EndLine; // the selection ends at its column 0
    std::vector<const char16_t*> Expected;
  };
  const TCase cases[] = {
      {"TBCommentBlock", 10, 11, {u"/*\t\t$this->name = $name;", u"*/    }"}},
      {"TBItemStrong", 10, 11, {u"<b>\t\t$this->name = $name;", u"</b>    }"}},
      {"TBCommentBlock",
       6,
       12,
       {u"/*\tprivate string $name;", u"const LIMIT = 9;\t// years", u"    public function __construct(string $name)",
        u"\t{", u"\t\t$this->name = $name;", u"    }", u"*/"}},
  };
  for (const TCase& c : cases)
    for (const int tabWidth : TabWidths) {
      Start(PhpFixture, tabWidth);
      // As the user selects: the caret at the line's start, Shift+Down to the end line.
      Editor().SetCaretPos({0, c.FirstLine});
      for (int line = c.FirstLine; line < c.EndLine; ++line)
        Editor().ExecuteCommand(TEasyKeyHandler::StreamSelectCommand, ecDown);
      Trigger(c.Item);
      for (std::size_t i = 0; i < c.Expected.size(); ++i)
        EXPECT_EQ(Narrow(Raw(c.FirstLine + static_cast<int>(i))), Narrow(c.Expected[i]))
            << c.Item << " over lines " << c.FirstLine << "-" << c.EndLine << ", tab width " << tabWidth;
      Source().Undo();
      TEasyStrings fixture;
      fixture.SetTextStr(PhpFixture);
      EXPECT_EQ(Narrow(Editor().Lines().GetRawTextStr()), Narrow(fixture.GetRawTextStr())) << "one undo takes it back";
    }
}

TEST_F(TabIndentedText, ReplaceInTheSelectedTextChangesTheWordsShown) {
  for (const int tabWidth : TabWidths) {
    Start(PhpFixture, tabWidth);
    Editor().SetSelection({0, 6}, {0, 12}, smStream);
    TEasySearchSettings& settings = GetSearchSettings();
    settings.TextToFind = u"name";
    settings.ReplaceWith = u"NM";
    settings.Scope = scSelectedText;
    settings.Origin = sgEntireScope;
    settings.ShowNotFound = false;
    settings.PromptOnReplace = false;
    Editor().Find();
    const TEasySelection match = Editor().View().SearchMatch();
    EXPECT_EQ(Show(match.Start), Show(TPoint{tabWidth + 16, 6})) << "the box on the word, tab width " << tabWidth;
    EXPECT_EQ(Show(match.End), Show(TPoint{tabWidth + 20, 6}));
    settings.ReplaceAll = true;
    Editor().Replace();
    EXPECT_EQ(Narrow(Raw(6)), "\tprivate string $NM;") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(8)), "    public function __construct(string $NM)");
    EXPECT_EQ(Narrow(Raw(10)), "\t\t$this->NM = $NM;");
    EXPECT_EQ(Narrow(Raw(16)), "\t\t\treturn \"Hello, {$this->name}\";") << "outside the selection";
  }
}

TEST_F(TabIndentedText, EnterCopiesTheTabsOfTheLineAndBackspaceGoesBackALevel) {
  for (const int tabWidth : TabWidths) {
    Start(PhpFixture, tabWidth);
    Editor().SetCaretPos({Source().LineDisplayLength(10), 10});
    Editor().ExecuteCommand(TEasyKeyHandler::KeyCommand, ecReturn);
    EXPECT_EQ(Narrow(Raw(11)), "\t\t") << "tab width " << tabWidth;
    EXPECT_EQ(Show(Editor().CaretPos()), Show(TPoint{2 * tabWidth, 11}));
    Editor().ExecuteCommand(TEasyKeyHandler::EditCommand, ecBackspace);
    EXPECT_EQ(Narrow(Raw(11)), "\t");
    EXPECT_EQ(Show(Editor().CaretPos()), Show(TPoint{tabWidth, 11}));
    // The next level down is the 4 spaces of the constructor's line: at tab width 8 the tab gives way to them.
    Editor().ExecuteCommand(TEasyKeyHandler::EditCommand, ecBackspace);
    EXPECT_EQ(Narrow(Raw(11)), tabWidth == 4 ? "" : "    ");
    EXPECT_EQ(Show(Editor().CaretPos()), Show(TPoint{tabWidth == 4 ? 0 : 4, 11}));
  }
}

TEST_F(TabIndentedText, TextSetOrPastedOverTheWholeDocumentIsExactlyThatText) {
  const WideString replacements[] = {
      u"<?php\r\n\tif ($a) {\r\n\t\techo 1;\r\n\t}\r\n",
      u"\t\t$x = 1;\r\n\t$y = 2;\r\n    $z = 3;\r\n\tend();",
  };
  const std::pair<const char*, std::function<void(const WideString&)>> ways[] = {
      {"SetSelText", [this](const WideString& text) { Editor().SetSelText(text); }},
      {"paste",
       [this](const WideString& text) {
         QApplication::clipboard()->setText(QString::fromStdU16String(text));
         Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, ecPaste);
       }},
  };
  for (const int tabWidth : TabWidths)
    for (const WideString& text : replacements)
      for (const auto& [way, put] : ways) {
        Start(PhpFixture, tabWidth);
        Editor().ExecuteCommand(TEasyKeyHandler::BlockCommand, ecSelectAll);
        put(text);
        WideString written;
        for (int i = 0; i < Editor().Lines().GetCount(); ++i)
          written += (i > 0 ? u"\r\n" : u"") + Raw(i);
        EXPECT_EQ(Narrow(written), Narrow(text))
            << way << ", tab width " << tabWidth;
      }
}

TEST_F(TabIndentedText, ATemplateTakesTheTabsOfItsLine) {
  TEasyCodeTemplate& item = Editor().CodeTemplates().Add();
  item.SetName(u"ifx");
  item.SetCode({u"if (|) {", u"\techo 1;", u"}"});
  const int index = Editor().CodeTemplates().Count() - 1;
  for (const int tabWidth : TabWidths) {
    // Named on the blank line opened behind line 10, through the menu; then in front of line 10's text.
    Start(PhpFixture, tabWidth);
    Editor().SetCaretPos({Source().LineDisplayLength(10), 10});
    Editor().ExecuteCommand(TEasyKeyHandler::KeyCommand, ecReturn);
    Source().InsertText(u"ifx");
    Trigger("TBInsertCodeTemplate");
    EXPECT_EQ(Narrow(Raw(11)), "\t\tif () {") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(12)), "\t\t\techo 1;") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(13)), "\t\t}") << "tab width " << tabWidth;
    EXPECT_EQ(Show(Editor().CaretPos()), Show(TPoint{2 * tabWidth + 4, 11}));

    Start(PhpFixture, tabWidth);
    Editor().SetCaretPos({2 * tabWidth, 10});
    Editor().InsertCodeTemplate(index);
    EXPECT_EQ(Narrow(Raw(10)), "\t\tif () {") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(11)), "\t\t\techo 1;") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(12)), "\t\t}") << "tab width " << tabWidth;
    EXPECT_EQ(Narrow(Raw(13)), "$this->name = $name;") << "the rest of the line, below the template";
  }
}
