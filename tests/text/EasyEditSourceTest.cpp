// Edit source: change transactions, what the views are told, options, flags and the parser it listens to.
#include "text/source/EasyEditSource.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "tests/text/EasyEditSourceTestSupport.h"
#include "text/base/EasyError.h"
#include "text/lines/EasyTabStops.h"

#include <string>
#include <vector>

namespace {

WideString W(const char* s) { return Utf8ToWide(s); }

// One notice as a view saw it: the source's States at the time of the call, plus the notify
// record's code and position when a record came with it; StateCalls treats the record-less calls
// as the state reports.
struct TCall {
  TEasyEditSourceStates States = 0;
  int Code = -1; // -1: read States
  TPoint Position;
};

// Logs every call a source makes to it.
struct TRecordingView {
  // The view's own address is the client key, so the destructor unregisters with the same key; the
  // lambda captures this, so unregistering before the object goes keeps the source from calling
  // into a dead view.
  explicit TRecordingView(TCustomEasyEditSource& source) : Source(source) {
    source.RegisterClient(this, [this](TCustomEasyEditSource& s, TEasySourceNotifyRec* rec) {
      // States is read inside the call, so it shows what the source holds at the moment it
      // notifies; a null record logs code -1 and an empty position.
      Calls.push_back({s.States(), rec ? static_cast<int>(rec->Code) : -1, rec ? rec->Position : TPoint{}});
    });
  }
  ~TRecordingView() { Source.UnregisterClient(this); }

  std::vector<TCall> StateCalls() const {
    std::vector<TCall> result;
    for (const TCall& c : Calls)
      if (c.Code == -1)
        result.push_back(c);
    return result;
  }
  std::vector<TCall> CallsWithCode(int code) const {
    std::vector<TCall> result;
    for (const TCall& c : Calls)
      if (c.Code == code)
        result.push_back(c);
    return result;
  }

  TCustomEasyEditSource& Source;
  std::vector<TCall> Calls;
};

void Load(TCustomEasyEditSource& source, const char* text) { source.Lines().SetTextStr(W(text)); }

// Every line, the last included, ends in "\n" here, so a text loaded as "abc\ndef\n" reads back
// unchanged.
WideString Text(const TCustomEasyEditSource& source) { return source.Lines().GetRawTextStr(u"\n"); }

} // namespace

TEST(EasyEditSource, NestedTransactionsNotifyOnceWithTheUnionOfTheirStates) {
  TEasyEditSource source;
  TRecordingView view(source);
  // The outer transaction holds back every notice: the inner EndChange only closes a nesting
  // level, and the one state call, carrying the union of both states, comes when the outer one
  // ends.
  source.BeginChange(ckOther);
  source.AddStates(csBookMarkChanged);
  source.BeginChange(ckOther);
  source.SetReadOnly(true); // a transaction of its own, nested here
  source.EndChange();
  EXPECT_TRUE(view.Calls.empty());
  source.EndChange();
  ASSERT_EQ(view.StateCalls().size(), 1u);
  EXPECT_EQ(view.StateCalls()[0].States, csBookMarkChanged | csReadOnlyChanged);
  EXPECT_TRUE(source.Check());
}

// Worked order: the first change reaches a, b, c; registering a again moves it to the end instead
// of adding a second call, and b is removed, so the second change reaches c then a, giving
// "abcca".
TEST(EasyEditSource, ViewsAreCalledInRegistrationOrderAndAReRegisteredOneLast) {
  TEasyEditSource source;
  std::string order;
  int a = 0, b = 0, c = 0;
  source.RegisterClient(&a, [&](TCustomEasyEditSource&, TEasySourceNotifyRec*) { order += 'a'; });
  source.RegisterClient(&b, [&](TCustomEasyEditSource&, TEasySourceNotifyRec*) { order += 'b'; });
  source.RegisterClient(&c, [&](TCustomEasyEditSource&, TEasySourceNotifyRec*) { order += 'c'; });
  source.SetReadOnly(true);
  source.RegisterClient(&a, [&](TCustomEasyEditSource&, TEasySourceNotifyRec*) { order += 'a'; });
  source.UnregisterClient(&b);
  source.SetReadOnly(false);
  EXPECT_EQ(order, "abcca");
}

// Each case loads two lines and puts the caret at {0,1} before the view exists, so only the
// action's notice is logged; InsertText leaves the caret where it is, which is why insert reports
// no csPositionChanged, while split adds csCountChanged as one line becomes two.
TEST(EasyEditSource, StatesReportedByEachKindOfChange) {
  struct TCase {
    const char* Name;
    void (*Act)(TCustomEasyEditSource&);
    TEasyEditSourceStates Expected;
  };
  const TCase cases[] = {
      {"caret move", [](TCustomEasyEditSource& s) { s.SetCaretPos(1, 0); }, csPositionChanged},
      {"insert", [](TCustomEasyEditSource& s) { s.InsertText(u"x"); }, csEdit | csModifiedChanged},
      {"split", [](TCustomEasyEditSource& s) { s.SplitLine(); }, csEdit | csCountChanged | csModifiedChanged},
      {"read-only", [](TCustomEasyEditSource& s) { s.SetReadOnly(true); }, csReadOnlyChanged},
      {"modified", [](TCustomEasyEditSource& s) { s.SetModified(true); }, csModifiedChanged},
      {"parser", [](TCustomEasyEditSource& s) { s.ParserChanged(); }, csParserChanged},
      {"clear", [](TCustomEasyEditSource& s) { s.Clear(); },
       csPositionChanged | csBookMarkChanged | csEdit | csCountChanged | csModifiedChanged},
      // The load has happened when the source hears of it, so its line count is no news.
      {"load", [](TCustomEasyEditSource& s) { Load(s, "q\nr\ns\n"); }, csPositionChanged | csEdit | csModifiedChanged},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    Load(source, "abc\ndef\n");
    source.SetCaretPos(0, 1);
    TRecordingView view(source);
    c.Act(source);
    ASSERT_EQ(view.StateCalls().size(), 1u);
    EXPECT_EQ(view.StateCalls()[0].States, c.Expected);
  }
}

// Each setter compares against the current value first, so restating read-only, modified and the
// options on a fresh source must notify no view at all.
TEST(EasyEditSource, SettingAFlagToItsValueSendsNothing) {
  TEasyEditSource source;
  TRecordingView view(source);
  source.SetReadOnly(false);
  source.SetModified(false);
  source.SetOptions(source.Options());
  EXPECT_TRUE(view.Calls.empty());
}

TEST(EasyEditSource, LoadingLeavesTheCaretOnTheFirstLineNoHistoryAndUnmodified) {
  TEasyEditSource source;
  source.InsertText(u"typed");
  source.SetCaretPos(5, 0);
  ASSERT_TRUE(source.Modified());
  ASSERT_TRUE(source.CanUndo());
  TRecordingView view(source);
  Load(source, "one\ntwo\n");
  EXPECT_FALSE(source.Modified());
  EXPECT_FALSE(source.CanUndo());
  EXPECT_EQ(source.Caret(), (TPoint{0, 0}));
  EXPECT_EQ(source.UndoList().Count(), 0);
  ASSERT_EQ(view.CallsWithCode(snLinesChanged).size(), 1u);
  EXPECT_EQ(view.CallsWithCode(snLinesChanged)[0].Position, (TPoint{0, EasyToEndOfText}));
}

TEST(EasyEditSource, CaretMoveAfterUndoDropsTheRedoSteps) {
  TEasyEditSource source;
  Load(source, "abc\n");
  source.InsertText(u"x");
  source.Undo();
  ASSERT_TRUE(source.CanRedo());
  // With default options a caret move is itself an undo step, and any new step drops the redo
  // list.
  source.SetCaretPos(2, 0);
  EXPECT_FALSE(source.CanRedo());
}

TEST(EasyEditSource, LinesChangedIsSentPerChangeOutsideAnUpdateAndOnceForAnUpdate) {
  TEasyEditSource source;
  Load(source, "a\nb\nc\nd\n");
  TRecordingView view(source);
  source.SetCaretPos(0, 1);
  source.InsertText(u"x");
  ASSERT_EQ(view.CallsWithCode(snLinesChanged).size(), 1u);
  EXPECT_EQ(view.CallsWithCode(snLinesChanged)[0].Position, (TPoint{1, 1}));

  view.Calls.clear();
  source.BeginUpdate();
  source.SetCaretPos(0, 3);
  source.InsertText(u"y");
  source.SetCaretPos(0, 2);
  source.InsertText(u"z");
  EXPECT_TRUE(view.CallsWithCode(snLinesChanged).empty());
  source.EndUpdate();
  ASSERT_EQ(view.CallsWithCode(snLinesChanged).size(), 1u);
  EXPECT_EQ(view.CallsWithCode(snLinesChanged)[0].Position, (TPoint{2, 3}));
  // A line edited during the update is left unparsed, so its colours are made again when it is
  // next read.
  EXPECT_FALSE(source.Lines().IsLineParsed(2));
}

TEST(EasyEditSource, EditsTellTheViewsHowMarksShift) {
  TEasyEditSource source;
  Load(source, "abcdef\n");
  std::vector<TRect> shifts;
  int key = 0;
  // A marks-shift rectangle reads as column, line, column shift, line shift: typing "xy" at column
  // 2 moves marks behind it 2 columns right, deleting one character moves them 1 left, and
  // splitting there moves them 2 left and 1 line down. The caret stays at column 2 throughout
  // because InsertText does not move it.
  source.RegisterClient(&key, [&](TCustomEasyEditSource&, TEasySourceNotifyRec* rec) {
    if (rec && rec->Code == snMarksShift) {
      EXPECT_EQ(rec->Position, (TPoint{-1, -1}));
      // The rectangle is copied by value so the log keeps nothing that points into the notice
      // after the call.
      shifts.push_back(*static_cast<TRect*>(rec->Data));
    }
  });
  source.SetCaretPos(2, 0);
  source.InsertText(u"xy");
  source.DeleteChars(1);
  source.SplitLine();
  EXPECT_EQ(shifts, (std::vector<TRect>{{2, 0, 2, 0}, {2, 0, -1, 0}, {2, 0, -2, 1}}));
}

TEST(EasyEditSource, CaretQueryBeyondTheLineEndLetsAViewChangeTheMove) {
  TEasyEditSource source;
  Load(source, "ab\ncdef\n");
  int key = 0;
  source.RegisterClient(&key, [&](TCustomEasyEditSource&, TEasySourceNotifyRec* rec) {
    if (rec && rec->Code == snCaretMoveQuery) {
      EXPECT_EQ(rec->Position, (TPoint{5, 0}));
      rec->Position = {0, 1}; // a wrapping view sends the caret to the next row instead
    }
  });
  // MoveCaret is relative; the load left the caret at {0,0}, so the target is {5,0}, three columns
  // past the end of "ab", which triggers the query the view answers.
  source.MoveCaret(5, 0);
  EXPECT_EQ(source.Caret(), (TPoint{0, 1}));
}

TEST(EasyEditSource, CaretLimits) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Options;
    bool Paged;
    TPoint Target;
    TPoint Expected;
  };
  const TCase cases[] = {
      {"beyond end of line allowed", EasyDefaultSourceOptions, false, {9, 0}, {9, 0}},
      {"end of line limits", EasyDefaultSourceOptions & ~srBeyondEol, false, {9, 0}, {3, 0}},
      {"last line limits", EasyDefaultSourceOptions, false, {0, 7}, {0, 1}},
      {"beyond end of file allowed", EasyDefaultSourceOptions | srBeyondEof, false, {0, 7}, {0, 7}},
      {"paged keeps to the last line", EasyDefaultSourceOptions | srBeyondEof, true, {0, 7}, {0, 1}},
      {"negative", EasyDefaultSourceOptions, false, {-4, -2}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    Load(source, "abc\nde\n");
    source.SetOptions(c.Options);
    source.SetPaged(c.Paged);
    source.SetCaretPos(c.Target.X, c.Target.Y);
    EXPECT_EQ(source.Caret(), c.Expected);
  }
}

TEST(EasyEditSource, UseTabAndSmartTabExcludeEachOther) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Before;
    TEasySourceOptions Set;
    TEasySourceOptions Kept; // of srUseTab, srSmartTab, srLeaveTabs
  };
  // The bit newly turned on wins over the one already set; when neither was on, srUseTab wins, and
  // srLeaveTabs is kept as given in every case.
  const TCase cases[] = {
      {"use tab turns smart tab off", srSmartTab, srUseTab | srSmartTab, srUseTab},
      {"both at once without kept tabs keeps use tab", 0, srUseTab | srSmartTab, srUseTab},
      {"smart tab turns use tab off", srUseTab, srUseTab | srSmartTab, srSmartTab},
      {"smart tab while leave tabs keeps tabs", srLeaveTabs | srUseTab, srLeaveTabs | srUseTab | srSmartTab,
       srLeaveTabs | srSmartTab},
      {"use tab while leave tabs turns smart tab off", srLeaveTabs | srSmartTab, srLeaveTabs | srUseTab | srSmartTab,
       srLeaveTabs | srUseTab},
      {"either alone stays", 0, srSmartTab, srSmartTab},
  };
  // The three bits are masked out of the defaults so each case controls only them; the first
  // SetOptions sets Before, the second Set, and which bit is new decides the outcome.
  const TEasySourceOptions tabBits = srUseTab | srSmartTab | srLeaveTabs;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions((EasyDefaultSourceOptions & ~tabBits) | c.Before);
    source.SetOptions((EasyDefaultSourceOptions & ~tabBits) | c.Set);
    EXPECT_EQ(source.Options() & tabBits, c.Kept);
  }
}

// Records made while tabs were kept count a tab as one character, so none of them may run on the expanded
// text: the expansion is one undo step of its own, which gives the tabs back, and the history ends there.
TEST(EasyEditSource, DroppingKeptTabsExpandsThemAsOneUndoStepThatEndsTheHistory) {
  // Tabs sit in the indentation and also after code before "// one", and one line is indented with
  // spaces, so expansion must move mid-line text to the next stop.
  const char* const fixture = "<?php\n\tif ($a) {\n\t\techo 1;\t// one\n    }\n";
  for (const char* stops : {"4", "8"}) {
    for (const bool typed : {false, true}) {
      SCOPED_TRACE(std::string("tab stops ") + stops + (typed ? ", a line typed first" : ", untouched"));
      TEasyEditSource source;
      source.SetTabStops(stops);
      // srUndoAfterSave stays in both option sets, so dropping srUseTab is the only change the
      // second SetOptions makes.
      source.SetOptions(EasyDefaultSourceOptions | srUseTab | srUndoAfterSave);
      Load(source, fixture);
      source.SetCaretPos(source.LineDisplayLength(1), 1);
      if (typed) {
        source.SplitLine();
        source.InsertText(u"\t\t$b = 2;");
      }
      const WideString before = Text(source);
      const TPoint caret = source.Caret();
      TRecordingView view(source);
      source.SetOptions(EasyDefaultSourceOptions | srUndoAfterSave);

      TTabStopList tabs;
      tabs.SetText(stops);
      WideString expanded;
      // Each line is expanded separately, since tab positions restart at each line start; the text
      // ends in "\n", so the search finds every line.
      for (std::size_t from = 0, end; (end = before.find(u'\n', from)) != WideString::npos; from = end + 1)
        expanded += tabs.ExpandTabs(std::u16string_view(before).substr(from, end - from)) + u"\n";
      EXPECT_EQ(Text(source), expanded);
      // Expansion keeps each character's display column, and the caret is held in display columns,
      // so it must not move.
      EXPECT_EQ(source.Caret(), caret) << "display columns stay";
      EXPECT_TRUE(source.Modified());
      ASSERT_FALSE(view.StateCalls().empty());
      EXPECT_TRUE(view.StateCalls().back().States & csParserChanged);

      source.Undo();
      EXPECT_EQ(Text(source), before) << "one undo gives every tab back";
      // Untouched, one undo returns the loaded text and so clears Modified; in the typed variant
      // the text still differs from the load.
      EXPECT_EQ(source.Modified(), typed);
      EXPECT_FALSE(source.CanUndo()) << "nothing recorded before the expansion is replayed";
      // Nothing is left to undo, so this second Undo must leave the text as it is.
      source.Undo();
      EXPECT_EQ(Text(source), before);
      source.Redo();
      EXPECT_EQ(Text(source), expanded);
      EXPECT_TRUE(source.Check());
    }
  }
}

TEST(EasyEditSource, LoadedTextLosesItsTabsUnlessTabsAreKept) {
  TEasyEditSource source;
  Load(source, "a\tb\n");
  // With default options the tab becomes spaces up to the next stop: "a" at column 0, seven
  // spaces, then "b" at column 8.
  EXPECT_EQ(source.Lines().GetRaw(0), W("a       b"));
  source.SetOptions(EasyDefaultSourceOptions | srLeaveTabs);
  Load(source, "a\tb\n");
  EXPECT_EQ(source.Lines().GetRaw(0), W("a\tb"));
}

TEST(EasyEditSource, SwitchingUndoOnlyChangesEmptiesBothLists) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    TEasyEditSource source;
    source.SetOptions(on ? EasyDefaultSourceOptions : EasyDefaultSourceOptions | srUndoOnlyChanges);
    // Insert, caret move, insert and one undo leave both lists non-empty before the option is
    // switched.
    source.InsertText(u"ab");
    source.SetCaretPos(2, 0);
    source.InsertText(u"c");
    source.Undo();
    ASSERT_TRUE(source.CanUndo() && source.CanRedo());
    // Switching srUndoOnlyChanges either way empties both lists but keeps Modified true, since the
    // text still differs from the load.
    source.SetOptions(on ? EasyDefaultSourceOptions | srUndoOnlyChanges : EasyDefaultSourceOptions);
    EXPECT_EQ(source.UndoList().Count(), 0);
    EXPECT_EQ(source.RedoList().Count(), 0);
    EXPECT_TRUE(source.Modified());
  }
}

TEST(EasyEditSource, ModifiedWithoutUndoStaysTrueUntilSaved) {
  TEasyEditSource source;
  Load(source, "abc\n");
  // Without srAllowUndo there is no history to derive Modified from, so it stays true through a
  // caret move and a read-only switch until MarkSaved.
  source.SetOptions(EasyDefaultSourceOptions & ~srAllowUndo);
  source.InsertText(u"x");
  EXPECT_TRUE(source.Modified());
  EXPECT_FALSE(source.CanUndo());
  source.SetCaretPos(2, 0);
  source.SetReadOnly(true);
  EXPECT_TRUE(source.Modified());
  source.MarkSaved();
  EXPECT_FALSE(source.Modified());
}

TEST(EasyEditSource, ReadOnlySourceAndLinesAreNotEdited) {
  TEasyEditSource source;
  Load(source, "abc\ndef\n");
  source.Lines().SetLineReadOnly(1, true);
  source.SetCaretPos(0, 1);
  source.InsertText(u"x");
  source.DeleteChars(1);
  source.SetCaretPos(3, 0);
  source.JoinLines();
  source.SetReadOnly(true);
  source.SetCaretPos(0, 0);
  source.InsertText(u"y");
  source.SplitLine();
  source.Clear();
  EXPECT_EQ(Text(source), W("abc\ndef\n"));
  EXPECT_FALSE(source.Modified());
}

TEST(EasyEditSource, EverySourceIsInTheGlobalListWhileItLives) {
  // Other sources may be alive in the test run, so only the growth is checked; each new source
  // goes to the back and leaves the list when destroyed.
  const auto before = TCustomEasyEditSource::AllSources().size();
  {
    TEasyEditSource a;
    TEasyEditSource b;
    ASSERT_EQ(TCustomEasyEditSource::AllSources().size(), before + 2);
    EXPECT_EQ(TCustomEasyEditSource::AllSources().back(), &b);
  }
  EXPECT_EQ(TCustomEasyEditSource::AllSources().size(), before);
}

TEST(EasyEditSource, TheParserGivesDelimitersTokensAndChangeNotices) {
  TEasyEditSource source;
  Load(source, "a.b\n");
  // Setting a parser resets parsing progress, so the parsed-up-to mark set here must read 0
  // afterwards.
  source.SetParsedUpTo(1);
  {
    auto parser = sourcetest::MakeCommentParser();
    TRecordingView view(source);
    source.SetParser(parser.get());
    EXPECT_EQ(source.ParsedUpTo(), 0);
    EXPECT_TRUE(source.Delimiters().Contains('.'));
    EXPECT_TRUE(source.Delimiters().Contains(' '));
    EXPECT_FALSE(source.Delimiters().Contains('\x01'));
    // Indices 1 and 2 are tstring and tcomment in the scheme's token order.
    EXPECT_EQ(source.IgnoredTokens()[0].Index, 1);
    EXPECT_EQ(source.IgnoredTokens()[1].Index, 2);
    EXPECT_EQ(source.GetUrlStyle(), 0x7FF7); // the scheme has no "turl"
    ASSERT_EQ(view.StateCalls().size(), 1u);
    EXPECT_EQ(view.StateCalls()[0].States, csParserChanged);

    // Restating the same rules still counts as a scheme change, sends csParserChanged again and
    // keeps the source registered only once.
    parser->SetRules(parser->Rules()); // a scheme change re-colours the text
    EXPECT_EQ(view.StateCalls().size(), 2u);
    EXPECT_EQ(view.StateCalls()[1].States, csParserChanged);
    EXPECT_EQ(parser->ClientCount(), 1);
  }
  // The parser was destroyed at the end of the block; the source dropped its pointer and returned
  // to the delimiters, tokens and link style it has without a parser.
  EXPECT_EQ(source.Parser(), nullptr); // the parser's destruction reached the source
  EXPECT_FALSE(source.Delimiters().Contains('.'));
  EXPECT_EQ(source.IgnoredTokens()[0].Index, -1);
  EXPECT_EQ(source.GetUrlStyle(), 8);

  auto parser = sourcetest::MakeCommentParser();
  {
    TEasyEditSource shortLived;
    shortLived.SetParser(parser.get());
    EXPECT_EQ(parser->ClientCount(), 1);
  }
  EXPECT_EQ(parser->ClientCount(), 0); // a source that goes first leaves the parser
}

TEST(EasyEditSource, SavingAndLoadingFilesSetTheNameAndTheModifiedState) {
  const std::string dir = testsupport::MakeScratchDir("editsource");
  const std::string name = dir + "/page.php";
  TEasyEditSource source;
  source.InsertText(u"<?php echo 1;");
  source.SaveToFile(name);
  EXPECT_EQ(source.FileName(), name);
  EXPECT_FALSE(source.Modified());
  // "unsaved\n" below is one typed line read back with its line end; a failed load throws
  // EEasyError and leaves text and Modified untouched, while a good one sets the name, clears
  // Modified and starts with no history.
  EXPECT_FALSE(source.CanUndo()); // without srUndoAfterSave the history goes with the save

  TEasyEditSource other;
  other.InsertText(u"unsaved");
  EXPECT_THROW(other.LoadFromFile(dir + "/missing.php"), EEasyError);
  EXPECT_EQ(Text(other), W("unsaved\n")); // a failed load changes nothing
  EXPECT_TRUE(other.Modified());
  other.LoadFromFile(name);
  EXPECT_EQ(Text(other), W("<?php echo 1;\n"));
  EXPECT_EQ(other.FileName(), name);
  EXPECT_FALSE(other.Modified());
  EXPECT_FALSE(other.CanUndo());
}
