// Undo and redo of an edit source: grouping, blocks, caret records, and Modified against the saved text,
// checked step by step against a plain model of the text and its history.
#include "text/source/EasyEditSource.h"
#include "text/base/EasyUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

WideString W(const char* s) { return Utf8ToWide(s); }

WideString Text(const TCustomEasyEditSource& source) { return source.Lines().GetRawTextStr(u"\n"); }

void Load(TCustomEasyEditSource& source, const char* text) { source.Lines().SetTextStr(W(text)); }

// What a key press does: one transaction of the command's kind.
void Type(TCustomEasyEditSource& source, const char* chars) {
  for (const char* p = chars; *p; ++p) {
    source.BeginChange(ckInsert);
    source.InsertText(WideString(1, static_cast<char16_t>(*p)));
    source.MoveCaret(1, 0);
    source.EndChange();
  }
}

void Backspace(TCustomEasyEditSource& source) {
  source.BeginChange(ckDelete);
  source.MoveCaret(-1, 0);
  source.DeleteChars(1);
  source.EndChange();
}

void Enter(TCustomEasyEditSource& source) {
  source.BeginChange(ckSplit);
  source.SplitLine();
  source.SetCaretPos(0, source.Caret().Y + 1);
  source.EndChange();
}

// Undoes (or redoes) until nothing is left; the number of presses.
int PressAll(TCustomEasyEditSource& source, bool redo) {
  int presses = 0;
  while ((redo ? source.CanRedo() : source.CanUndo()) && presses < 1000) {
    redo ? source.Redo() : source.Undo();
    ++presses;
  }
  return presses;
}

} // namespace

TEST(EasyEditSourceUndo, PressesNeededToUndoAndRedoEachScript) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Options;
    std::function<void(TCustomEasyEditSource&)> Script;
    int Presses; // for Undo, and again for Redo
  };
  const TEasySourceOptions group = EasyDefaultSourceOptions;
  const TEasySourceOptions single = EasyDefaultSourceOptions & ~srGroupUndo;
  const TCase cases[] = {
      {"[abc] typed, grouped", group, [](auto& s) { Type(s, "abc"); }, 1},
      {"[abc] typed, not grouped", single, [](auto& s) { Type(s, "abc"); }, 3},
      {"[abc] in a block, not grouped", single,
       [](auto& s) {
         s.BeginUndoBlock();
         Type(s, "abc");
         s.EndUndoBlock();
       },
       1},
      {"[ab] home [c]: caret moves are a step between", group,
       [](auto& s) {
         Type(s, "ab");
         s.SetCaretPos(0, 0);
         Type(s, "c");
       },
       3},
      {"a click, then three backspaces, grouped", group,
       [](auto& s) {
         s.SetCaretPos(3, 0);
         Backspace(s);
         Backspace(s);
         Backspace(s);
       },
       2},
      {"[ab] then a block of [cd], grouped", group,
       [](auto& s) {
         Type(s, "ab");
         s.BeginUndoBlock();
         Type(s, "cd");
         s.EndUndoBlock();
       },
       2},
      {"typing, Enter, typing, grouped", group,
       [](auto& s) {
         Type(s, "ab");
         Enter(s);
         Type(s, "cd");
       },
       3},
      {"an empty block is no step", single,
       [](auto& s) {
         Type(s, "a");
         s.BeginUndoBlock();
         s.EndUndoBlock();
       },
       1},
      {"caret moves with undo-only-changes are no steps", group | srUndoOnlyChanges,
       [](auto& s) {
         Type(s, "ab");
         s.SetCaretPos(0, 1);
         s.SetCaretPos(1, 0);
       },
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(c.Options);
    Load(source, "xyz\nuvw\n");
    const WideString start = Text(source);
    c.Script(source);
    const WideString end = Text(source);
    EXPECT_EQ(PressAll(source, false), c.Presses);
    EXPECT_EQ(Text(source), start);
    EXPECT_FALSE(source.Modified());
    EXPECT_EQ(PressAll(source, true), c.Presses);
    EXPECT_EQ(Text(source), end);
    EXPECT_TRUE(source.Check());
  }
}

TEST(EasyEditSourceUndo, UndoReturnsTheCaretOfEachStep) {
  for (const bool onlyChanges : {false, true}) {
    SCOPED_TRACE(onlyChanges);
    TEasyEditSource source;
    source.SetOptions((EasyDefaultSourceOptions & ~srGroupUndo) | (onlyChanges ? srUndoOnlyChanges : 0u));
    Load(source, "xy\nsecond\n");
    source.SetCaretPos(2, 0);
    Type(source, "ab");
    source.SetCaretPos(3, 1);
    source.SetCaretPos(0, 1);
    if (!onlyChanges) { // caret moves are steps of their own
      source.Undo();
      EXPECT_EQ(source.Caret(), (TPoint{3, 1}));
      source.Undo();
      EXPECT_EQ(source.Caret(), (TPoint{4, 0}));
    }
    source.Undo(); // takes back the "b": the caret goes to where it was typed
    EXPECT_EQ(Text(source), W("xya\nsecond\n"));
    EXPECT_EQ(source.Caret(), (TPoint{3, 0}));
  }
}

TEST(EasyEditSourceUndo, NothingIsRecordedWithoutAllowUndo) {
  TEasyEditSource source;
  source.SetOptions(EasyDefaultSourceOptions & ~srAllowUndo);
  Type(source, "abc");
  EXPECT_EQ(source.UndoList().Count(), 0);
  EXPECT_FALSE(source.CanUndo());
  source.Undo();
  EXPECT_EQ(Text(source), W("abc\n"));
}

TEST(EasyEditSourceUndo, UndoOnAReadOnlySourceDoesNothing) {
  TEasyEditSource source;
  Type(source, "abc");
  source.SetReadOnly(true);
  source.Undo();
  EXPECT_EQ(Text(source), W("abc\n"));
  EXPECT_TRUE(source.CanUndo());
}

TEST(EasyEditSourceUndo, UndoingThroughTheSavedTextTogglesModified) {
  TEasyEditSource source;
  source.SetOptions((EasyDefaultSourceOptions & ~srGroupUndo) | srUndoAfterSave);
  Type(source, "ab");
  source.PrepareSave();
  source.MarkSaved();
  Type(source, "c");
  EXPECT_TRUE(source.Modified());
  source.Undo();
  EXPECT_FALSE(source.Modified());
  source.Undo();
  EXPECT_TRUE(source.Modified()); // "ab" is gone: the text differs from the file
  source.Redo();
  EXPECT_FALSE(source.Modified());
}

TEST(EasyEditSourceUndo, SavingWithoutUndoAfterSaveDropsTheHistory) {
  TEasyEditSource source;
  Type(source, "ab");
  source.PrepareSave();
  source.MarkSaved();
  EXPECT_FALSE(source.CanUndo());
  Type(source, "c");
  source.Undo();
  EXPECT_FALSE(source.Modified());
}

// Saved with five records; two undone; two new ones typed: the saved text cannot come back, and the
// count of records alone would have called this text unmodified.
TEST(EasyEditSourceUndo, TheSavedTextOutOfReachKeepsTheSourceModified) {
  TEasyEditSource source;
  source.SetOptions((EasyDefaultSourceOptions & ~srGroupUndo) | srUndoAfterSave);
  Type(source, "abcde");
  source.PrepareSave();
  source.MarkSaved();
  source.Undo();
  source.Undo();
  Type(source, "xy");
  EXPECT_EQ(Text(source), W("abcxy\n"));
  EXPECT_TRUE(source.Modified());
  source.Undo();
  source.Undo();
  EXPECT_TRUE(source.Modified());
}

TEST(EasyEditSourceUndo, SplitsAndJoinsComeBackWhole) {
  TEasyEditSource source;
  Load(source, "one two\nthree\n");
  source.SetCaretPos(3, 0);
  Enter(source);
  source.SetCaretPos(4, 1);
  source.BeginChange(ckJoin);
  source.JoinLines();
  source.EndChange();
  EXPECT_EQ(Text(source), W("one\n twothree\n"));
  EXPECT_EQ(PressAll(source, false), 4); // each click is a step of its own
  EXPECT_EQ(Text(source), W("one two\nthree\n"));
  PressAll(source, true);
  EXPECT_EQ(Text(source), W("one\n twothree\n"));
}

TEST(EasyEditSourceUndo, DeletedTextComesBackWithItsColouring) {
  TEasyEditSource source;
  Load(source, "abcdef\n");
  source.Lines().SetCharStyles(0, 3, 5, 2);
  source.SetCaretPos(2, 0);
  source.DeleteChars(EasyToEndOfText);
  EXPECT_EQ(Text(source), W("ab\n"));
  const TStoreStringRec* store = source.UndoList().Items(source.UndoList().Count() - 1).Store();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Text, W("cdef"));
  EXPECT_EQ(store->Styles, (std::vector<std::uint16_t>{5, 5, EasyNoStyle, EasyNoStyle}));
  source.Undo();
  EXPECT_EQ(Text(source), W("abcdef\n"));
}

namespace {

// The text as plain lines with a caret, edited the way the source is, and the history of undo steps.
class TModel {
public:
  explicit TModel(std::vector<WideString> lines) : FLines(std::move(lines)) { FSteps.push_back({FLines, false}); }

  std::vector<WideString> FLines;
  TPoint FCaret;

  struct TStep {
    std::vector<WideString> Lines;
    bool Edit;
  };
  std::vector<TStep> FSteps;
  int FCurrent = 0;
  int FFloor = 0;
  int FSaved = 0; // -1: the saved text is out of reach
  std::vector<WideString> FSavedLines = FLines;

  // After an operation that made an undo step. The steps ahead are dropped; the saved text goes with them
  // unless only caret moves lay between it and the current one.
  void Step(bool edit) {
    if (FSaved > FCurrent)
      FSaved = ExpectedModified() ? -1 : FCurrent;
    FSteps.resize(static_cast<std::size_t>(FCurrent) + 1);
    FSteps.push_back({FLines, edit});
    ++FCurrent;
  }
  void Save(bool keepUndo) {
    if (!keepUndo)
      FFloor = FCurrent;
    FSaved = FCurrent;
    FSavedLines = FLines;
  }
  void MoveTo(int step) {
    FCurrent = step;
    FLines = FSteps[static_cast<std::size_t>(step)].Lines;
  }
  bool ExpectedModified() const {
    if (FSaved < 0)
      return true;
    for (int i = std::min(FSaved, FCurrent) + 1; i <= std::max(FSaved, FCurrent); ++i)
      if (FSteps[static_cast<std::size_t>(i)].Edit)
        return true;
    return false;
  }
  bool CanUndo() const { return FCurrent > FFloor; }
  bool CanRedo() const { return FCurrent + 1 < static_cast<int>(FSteps.size()); }
};

std::vector<WideString> SourceLines(const TCustomEasyEditSource& source) {
  std::vector<WideString> lines;
  for (int i = 0; i < source.Lines().GetCount(); ++i)
    lines.push_back(source.Lines().GetRaw(i));
  return lines;
}

// Random edits, caret moves, saves, undos and redos, each edit one undo step (a block); after every step
// the text matches the model, and Modified says exactly whether the text left the saved one.
void RunModelSequence(TEasySourceOptions options, unsigned seed, int steps) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  TEasyEditSource source;
  source.SetOptions(options);
  Load(source, "alpha beta\ngamma\n\ndelta");
  TModel model(SourceLines(source));
  const bool keepUndo = (options & srUndoAfterSave) != 0;
  int lastOp = -1;

  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(testing::Message() << "options " << std::hex << options << std::dec << " seed " << seed
                                    << " step " << step << " op " << lastOp);
    const int op = pick(12);
    lastOp = op;
    if (op == 9 || op == 10) {
      ASSERT_EQ(source.CanUndo(), model.CanUndo());
      if (model.CanUndo()) {
        source.Undo();
        model.MoveTo(model.FCurrent - 1);
      }
    } else if (op == 11) {
      ASSERT_EQ(source.CanRedo(), model.CanRedo());
      if (model.CanRedo()) {
        source.Redo();
        model.MoveTo(model.FCurrent + 1);
      }
    } else if (op == 8) {
      source.PrepareSave();
      source.MarkSaved();
      model.Save(keepUndo);
    } else {
      const std::vector<WideString> before = model.FLines;
      const TPoint caretBefore = source.Caret();
      model.FCaret = caretBefore;
      auto& lines = model.FLines;
      const int y = model.FCaret.Y;
      const int x = model.FCaret.X;
      const auto line = [&]() -> WideString& { return lines[static_cast<std::size_t>(y)]; };
      source.BeginUndoBlock();
      switch (op) {
      case 0: { // typing
        const char16_t c = static_cast<char16_t>(u'a' + pick(26));
        Type(source, std::string(1, static_cast<char>(c)).c_str());
        line().insert(static_cast<std::size_t>(x), 1, c);
        break;
      }
      case 1: { // pasting a word without moving the caret
        const WideString s = pick(2) ? W("xy") : W(" z ");
        source.InsertText(s);
        line().insert(static_cast<std::size_t>(x), s);
        break;
      }
      case 2: { // Delete
        const int n = 1 + pick(3);
        source.BeginChange(ckDelete);
        source.DeleteChars(n);
        source.EndChange();
        line().erase(static_cast<std::size_t>(x), static_cast<std::size_t>(n));
        break;
      }
      case 3: // Backspace
        Backspace(source);
        if (x > 0)
          line().erase(static_cast<std::size_t>(x - 1), 1);
        else
          line().erase(0, 1);
        break;
      case 4: { // Enter: the first part loses its trailing blanks
        Enter(source);
        WideString tail = line().substr(static_cast<std::size_t>(x));
        line() = TrimRightW(line().substr(0, static_cast<std::size_t>(x)));
        lines.insert(lines.begin() + y + 1, tail);
        break;
      }
      case 5: // End, then join with the next line
        source.BeginChange(ckJoin);
        source.SetCaretPos(static_cast<int>(line().size()), y);
        source.JoinLines();
        source.EndChange();
        if (y + 1 < static_cast<int>(lines.size())) {
          line() += lines[static_cast<std::size_t>(y) + 1];
          lines.erase(lines.begin() + y + 1);
        }
        break;
      case 6: { // a new line with text above a random line
        const int at = pick(static_cast<int>(lines.size()) + 1);
        source.InsertLine(at, W("new"));
        if (std::max(at - 1, 0) != y) // the caret left its line
          line() = TrimRightW(line());
        if (at > 0) // split at its end
          lines[static_cast<std::size_t>(at) - 1] = TrimRightW(lines[static_cast<std::size_t>(at) - 1]);
        lines.insert(lines.begin() + at, W("new"));
        break;
      }
      default: { // a click somewhere in the text
        const int ty = pick(static_cast<int>(lines.size()));
        source.SetCaretPos(pick(static_cast<int>(lines[static_cast<std::size_t>(ty)].size()) + 1), ty);
        if (ty != y)
          line() = TrimRightW(line());
        break;
      }
      }
      source.EndUndoBlock();
      ASSERT_EQ(SourceLines(source), model.FLines);
      if (model.FLines != before || source.Caret() != caretBefore)
        model.Step(model.FLines != before);
    }
    ASSERT_EQ(SourceLines(source), model.FLines);
    ASSERT_EQ(source.Modified(), model.ExpectedModified());
    if (model.FLines != model.FSavedLines) {
      ASSERT_TRUE(source.Modified());
    }
    ASSERT_TRUE(source.Check());
    const TPoint caret = source.Caret();
    ASSERT_LT(caret.Y, std::max(source.Lines().GetCount(), 1));
    ASSERT_LE(caret.X, static_cast<int>(source.Lines().GetRaw(caret.Y).size()));
  }

  // Everything undone gives the text at the oldest step kept, everything redone the newest.
  PressAll(source, false);
  model.MoveTo(model.FFloor);
  EXPECT_EQ(SourceLines(source), model.FLines);
  PressAll(source, true);
  model.MoveTo(static_cast<int>(model.FSteps.size()) - 1);
  EXPECT_EQ(SourceLines(source), model.FLines);
}

} // namespace

TEST(EasyEditSourceUndo, RandomSequencesMatchTheModelUnderEveryUndoOption) {
  const TEasySourceOptions base = EasyDefaultSourceOptions & ~(srGroupUndo | srBeyondEol);
  for (const TEasySourceOptions group : {0u, static_cast<TEasySourceOptions>(srGroupUndo)})
    for (const TEasySourceOptions onlyChanges : {0u, static_cast<TEasySourceOptions>(srUndoOnlyChanges)})
      for (const TEasySourceOptions afterSave : {0u, static_cast<TEasySourceOptions>(srUndoAfterSave)})
        for (unsigned seed = 1; seed <= 8; ++seed) {
          RunModelSequence(base | group | onlyChanges | afterSave, seed, 600);
          if (HasFatalFailure())
            return;
        }
}

// Without blocks the steps follow the grouping rules; undoing everything still gives the loaded text back
// and redoing everything the edited one, and Modified is never false for a changed text.
TEST(EasyEditSourceUndo, RandomUngroupedEditsUndoAndRedoWhole) {
  for (const TEasySourceOptions group : {0u, static_cast<TEasySourceOptions>(srGroupUndo)})
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " group " << group);
      std::mt19937 random(seed);
      const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      TEasyEditSource source;
      source.SetOptions((EasyDefaultSourceOptions & ~(srGroupUndo | srBeyondEol)) | group | srUndoAfterSave);
      Load(source, "one\ntwo three\n");
      const WideString start = Text(source);
      for (int step = 0; step < 300; ++step) {
        switch (pick(6)) {
        case 0: Type(source, "k"); break;
        case 1: Backspace(source); break;
        case 2: Enter(source); break;
        case 3: source.DeleteChars(1 + pick(2)); break;
        case 4: {
          const int y = pick(source.Lines().GetCount());
          source.SetCaretPos(pick(static_cast<int>(source.Lines().GetRaw(y).size()) + 1), y);
          break;
        }
        default:
          if (pick(2))
            source.Undo();
          else
            source.Redo();
        }
        if (Text(source) != start) {
          ASSERT_TRUE(source.Modified());
        }
      }
      const WideString end = Text(source);
      PressAll(source, false);
      EXPECT_EQ(Text(source), start);
      EXPECT_FALSE(source.Modified());
      PressAll(source, true);
      EXPECT_EQ(Text(source), end);
    }
}

// A line is kept with 8 bits a unit until a character above 0xFF comes into it, and again once it goes; typing
// one into a tab-indented line, deleting it, and undoing and redoing both must give the same text, caret and
// file bytes as before, at either tab width and in a Unicode and an 8-bit encoding.
TEST(EasyEditSourceUndo, AWideCharacterTypedIntoATabIndentedLineAndDeletedLeavesTheFileAsItWas) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    TEasyTextEncoding Encoding;
    int Line;
    const char16_t* Typed;
  };
  const TCase cases[] = {
      {"UTF-8", "<?php\n\tif ($a) {\n\t\techo 'caf\xC3\xA9 \xC3\xBF';\n\t}\n", teUtf8, 2, u"\u65E5\u672C"},
      {"UTF-8, an emoji", "<?php\n\tif ($a) {\n\t\techo 'caf\xC3\xA9';\n\t}\n", teUtf8, 2, u"\U0001F600"},
      {"Windows-1252, into an 8-bit line", "<?php\r\n\tif ($a) {\r\n\t\techo 'caf\xE9 \xFF\x01';\r\n\t}\r\n", teAnsi, 2,
       u"\u65E5"},
      {"Windows-1252, the euro line", "<?php\r\n\t$p = '\x80 5';\r\n\t\t$q = 1;\r\n", teAnsi, 1, u"\u65E5"},
  };
  for (const TCase& c : cases)
    for (const char* stops : {"4", "8"}) {
      SCOPED_TRACE(std::string(c.Name) + ", tab stops " + stops);
      TEasyEditSource source;
      source.SetTabStops(stops);
      source.SetOptions(EasyDefaultSourceOptions | srUseTab);
      source.Lines().LoadFromBytes(c.Bytes);
      ASSERT_EQ(source.Lines().Encoding(), c.Encoding);
      const WideString before = Text(source);
      const WideString line = source.Lines().GetRaw(c.Line);
      // After the indentation and the first word: inside the line, behind its tabs.
      const int index = static_cast<int>(line.find(u' '));
      const int column = source.CharIndexToColumn(line, index);
      source.SetCaretPos(column, c.Line);
      const WideString typed = c.Typed;
      source.BeginChange(ckInsert);
      source.InsertText(typed);
      source.MoveCaret(static_cast<int>(typed.size()), 0);
      source.EndChange();
      const WideString withTyped = line.substr(0, static_cast<std::size_t>(index)) + typed +
                                   line.substr(static_cast<std::size_t>(index));
      EXPECT_EQ(source.Lines().GetRaw(c.Line), withTyped);
      EXPECT_EQ(source.GetCaretTextPos(), index + static_cast<int>(typed.size()));
      EXPECT_EQ(source.LineDisplayLength(c.Line), source.CharIndexToColumn(withTyped, static_cast<int>(withTyped.size())));
      if (c.Encoding == teUtf8) {
        EXPECT_NE(source.Lines().SaveToBytes().find(WideToUtf8(typed)), std::string::npos);
      }

      for (std::size_t i = 0; i < typed.size(); ++i)
        Backspace(source);
      EXPECT_EQ(Text(source), before);
      EXPECT_EQ(source.Caret(), (TPoint{column, c.Line}));
      EXPECT_EQ(source.Lines().SaveToBytes(), c.Bytes) << "the bytes of the file as loaded";

      // Presses undo or redo until the line reads withTyped; whether it ever did.
      const auto pressUntilTyped = [&](bool redo) {
        for (int presses = 0; presses < 10 && (redo ? source.CanRedo() : source.CanUndo()); ++presses) {
          redo ? source.Redo() : source.Undo();
          if (source.Lines().GetRaw(c.Line) == withTyped)
            return true;
        }
        return false;
      };
      EXPECT_TRUE(pressUntilTyped(false)) << "undo gives it back";
      PressAll(source, false);
      EXPECT_EQ(Text(source), before);
      EXPECT_TRUE(pressUntilTyped(true)) << "redo types it again";
      PressAll(source, true);
      EXPECT_EQ(Text(source), before) << "and deletes it again";
      EXPECT_EQ(source.Lines().SaveToBytes(), c.Bytes);
    }
}
