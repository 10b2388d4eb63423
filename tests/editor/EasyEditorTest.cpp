/*
 * Checks the editor control against a window that records invalidations, frame changes and caret
 * updates. It covers defaults on construction, setters that repaint only on a real change, linking
 * and unlinking sources, repaint spans for edits, caret-driven scrolling and selection, and
 * colours passed between the editor and a syntax parser. WindowedEditor fills the source first,
 * then attaches the window and resets its record. Tests then read the window's Invalidated list,
 * Span, FrameChanges and CaretUpdates after their own calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/control/EasyEditor.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/base/EasyError.h"
#include "tests/editor/RecordingEditWindow.h"

namespace {

// Builds count one-line PHP statements numbered from 0 and replaces the whole text with them in
// one SetLines call. With count 3 the lines hold $line0, $line1 and $line2.
void FillLines(TCustomEasyEditSource& source, int count) {
  TEasyStrings lines;
  for (int i = 0; i < count; ++i)
    lines.Add(u"<?php $line" + Utf8ToWide(std::to_string(i)) + u" = 1; ?>");
  source.SetLines(lines);
}

// An editor in a 400 x 300 window, the caret parked on line 0.
struct WindowedEditor {
  // Lines are filled before the window is attached, and Reset then clears whatever SetWindow
  // logged, so a test sees only the repaints its own calls cause. The default of 1000 lines is far
  // taller than the 300-pixel window, which the below-the-window test relies on.
  explicit WindowedEditor(int lines = 1000) {
    FillLines(editor.EditSource(), lines);
    editor.SetWindow(&window);
    window.Reset();
  }
  // Members are destroyed in reverse order, so the window goes before the editor; detaching first
  // keeps the editor from holding the window's address after it is gone.
  ~WindowedEditor() { editor.SetWindow(nullptr); }
  int Row(int line) { return line * editor.LineHeight(); }

  TEasyEdit editor;
  RecordingEditWindow window;
};

// Pins the defaults of an editor that has no window. The option word is compared as one raw
// constant, so any change to the default option set fails here first.
TEST(EasyEditor, ANewEditorHasTheDeclaredDefaults) {
  TEasyEdit editor;
  EXPECT_EQ(editor.Options(), 0xE1F3u);
  EXPECT_EQ(editor.CollapseOptions(), coPaintCollapseLines | coPaintCollapsedButtons | coShowCollapsedHints);
  EXPECT_EQ(editor.BlockIndent(), 2);
  EXPECT_EQ(editor.BlockSelMode(), bsBoth);
  EXPECT_EQ(editor.MaxScrollPos(), 255);
  EXPECT_EQ(editor.AutoCompletePause(), 500);
  EXPECT_EQ(editor.HintPause(), 500);
  EXPECT_EQ(editor.AutoCorrectDelims(), u" .,;:");
  EXPECT_EQ(editor.CodeParamChars(), u".");
  EXPECT_EQ(editor.Color(), clWindow);
  EXPECT_EQ(editor.BorderColor(), clBtnShadow);
  EXPECT_EQ(editor.BorderStyle(), bsSingle);
  EXPECT_EQ(editor.KeyMapping(), kmDefault);
  EXPECT_EQ(editor.PageType(), ptNormal);
  EXPECT_EQ(editor.ScrollBars(), ssNone);
  EXPECT_TRUE(editor.WantReturns());
  EXPECT_FALSE(editor.WantTabs());
  EXPECT_FALSE(editor.WordWrap());
  EXPECT_TRUE(editor.TabStop());
  EXPECT_EQ(editor.Font().Name.toStdString(), "Courier New");
  EXPECT_EQ(editor.Font().PixelSize, PointsToPixels(10));
  // Only that the default key list is non-empty is checked, not which keys it binds.
  EXPECT_GT(editor.KeyList().Count(), 0);
  EXPECT_EQ(editor.View().BlockMark(), (TPoint{-1, -1}));
  EXPECT_TRUE(editor.EditSource().CollapseButtons());
  EXPECT_EQ(editor.LinkedSource(), nullptr);
}

// Construction makes the editor the active view of its own source and appends it to the static
// editor list; leaving the scope must remove it. The address is kept only for pointer comparison
// and is never dereferenced.
TEST(EasyEditor, ANewEditorIsItsSourcesActiveViewAndInTheEditorListUntilDestroyed) {
  const TCustomEasyEdit* address = nullptr;
  {
    TEasyEdit editor;
    address = &editor;
    EXPECT_TRUE(editor.IsActiveView());
    EXPECT_EQ(TCustomEasyEdit::EditorList().back(), &editor);
  }
  // The whole list is scanned because other editors may still be registered; the destroyed address
  // must appear nowhere.
  for (const TCustomEasyEdit* e : TCustomEasyEdit::EditorList())
    EXPECT_NE(e, address);
}

// Each setter runs first with the value a new editor already has, which must not invalidate, then
// with a different value, which must.
TEST(EasyEditor, SettersActOnlyOnANewValue) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  struct Case {
    const char* Name;
    std::function<void()> SetSame;
    std::function<void()> SetNew;
  };
  // The "same" lambdas repeat the defaults checked in the previous test, so a change to a default
  // breaks both tests.
  const Case repainting[] = {
      {"BorderColor", [&] { e.SetBorderColor(clBtnShadow); }, [&] { e.SetBorderColor(clRed); }},
      {"Color", [&] { e.SetColor(clWindow); }, [&] { e.SetColor(clYellow); }},
      {"DrawLineBookmarks", [&] { e.SetDrawLineBookmarks(false); }, [&] { e.SetDrawLineBookmarks(true); }},
      {"Options", [&] { e.SetOptions(0xE1F3); }, [&] { e.SetOptions(0xE1F3 | eoPaintFormattingMarks); }},
      {"CollapseOptions", [&] { e.SetCollapseOptions(EasyDefaultCollapseOptions); },
       [&] { e.SetCollapseOptions(coPaintCollapseLines); }},
  };
  for (const Case& c : repainting) {
    // Clearing the log per case keeps the previous case's repaint from counting as this case's.
    w.window.Reset();
    c.SetSame();
    EXPECT_TRUE(w.window.Invalidated.empty()) << c.Name;
    c.SetNew();
    EXPECT_FALSE(w.window.Invalidated.empty()) << c.Name;
  }
  // The last case left CollapseOptions without coPaintCollapsedButtons, and that setting is
  // expected to reach the source's own collapse-button flag.
  EXPECT_FALSE(e.EditSource().CollapseButtons());

  w.window.Reset();
  // Border style and flat scroll bars touch the window frame rather than the client area, so they
  // are counted as FrameChanges: 0 for the unchanged values, then one each for the two changes.
  e.SetBorderStyle(bsSingle);
  e.SetFlatScrollBars(false);
  EXPECT_EQ(w.window.FrameChanges, 0);
  e.SetBorderStyle(bsNone);
  e.SetFlatScrollBars(true);
  EXPECT_EQ(w.window.FrameChanges, 2);

  // A negative maximum scroll position is clamped to 0.
  e.SetMaxScrollPos(-5);
  EXPECT_EQ(e.MaxScrollPos(), 0);
  // kmOther leaves the key list empty, and switching to a named scheme such as kmBrief fills it
  // again.
  e.SetKeyMapping(kmOther);
  EXPECT_EQ(e.KeyList().Count(), 0);
  e.SetKeyMapping(kmBrief);
  EXPECT_GT(e.KeyList().Count(), 0);
}

// EffectiveColor returns plain Color unless eoUseReadOnlyColor is on for a read-only source or
// eoUseDisabledColor is on while the window is disabled. A read-only source alone, or the option
// alone, still gives clWindow.
TEST(EasyEditor, BackgroundFollowsReadOnlyAndDisabledOptions) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  e.Colors().SetReadOnlyColor(clSilver);
  e.Colors().SetDisabledColor(clGray);
  e.EditSource().SetReadOnly(true);
  EXPECT_EQ(e.EffectiveColor(), clWindow);
  e.SetOptions(e.Options() | eoUseReadOnlyColor);
  EXPECT_EQ(e.EffectiveColor(), clSilver);
  w.window.Reset();
  e.EditSource().SetReadOnly(false);
  EXPECT_FALSE(w.window.Invalidated.empty()); // read-only change repaints with eoUseReadOnlyColor
  // The disabled state is read from the window's Enabled flag. The source is writable again here,
  // so only the disabled rule can change the colour.
  w.window.Enabled = false;
  EXPECT_EQ(e.EffectiveColor(), clWindow);
  e.SetOptions(e.Options() | eoUseDisabledColor);
  EXPECT_EQ(e.EffectiveColor(), clGray);
}

// A linked editor shows the shared source's 7 lines and falls back to its own 3 lines once
// unlinked. The active-view role stays with the first editor that linked, and the source has no
// active view once every editor has unlinked.
TEST(EasyEditor, LinkingASourceShowsItsTextAndClearingTheLinkShowsTheOwnTextAgain) {
  TEasyEdit editor;
  FillLines(editor.EditSource(), 3);
  TEasyEditSource shared;
  FillLines(shared, 7);
  TEasyEdit other;
  other.SetEditSource(&shared);
  EXPECT_EQ(shared.ActiveView(), &other);

  editor.SetEditSource(&shared);
  EXPECT_EQ(editor.Lines().GetCount(), 7);
  EXPECT_EQ(shared.ActiveView(), &other); // the first linking editor keeps the role
  editor.SetEditSource(nullptr);
  EXPECT_EQ(editor.Lines().GetCount(), 3);
  other.SetEditSource(nullptr);
  EXPECT_EQ(shared.ActiveView(), nullptr);
}

// Linking while word wrap is on clears srAllowHiddenLines on the source and applies the editor's
// page type, so the source becomes paged. Unlinking restores the unpaged state; only Paged is
// checked afterwards.
TEST(EasyEditor, LinkingUnderWordWrapTurnsOffHiddenLines) {
  TEasyEdit editor;
  editor.SetWordWrap(true);
  TEasyEditSource source;
  source.SetOptions(source.Options() | srAllowHiddenLines);
  source.SetPaged(false);
  editor.SetPageType(ptPageBreaks);
  editor.SetEditSource(&source);
  EXPECT_FALSE(source.HasOption(srAllowHiddenLines));
  EXPECT_TRUE(source.Paged());
  editor.SetEditSource(nullptr);
  EXPECT_FALSE(source.Paged());
}

// The linked source dies first inside the inner scope. The editor must then drop the link on its
// own and show its two own lines again rather than the dead source's nine.
TEST(EasyEditor, ALinkedSourceThatIsDestroyedLeavesTheEditorOnItsOwnSource) {
  TEasyEdit editor;
  FillLines(editor.EditSource(), 2);
  {
    TEasyEditSource source;
    FillLines(source, 9);
    editor.SetEditSource(&source);
    EXPECT_EQ(editor.Lines().GetCount(), 9);
  }
  EXPECT_EQ(editor.LinkedSource(), nullptr);
  EXPECT_EQ(editor.Lines().GetCount(), 2);
}

// An editor that accepts only sources of its own kind.
class TStrictSource : public TEasyEditSource {};
// Hands its own TStrictSource to the base constructor and overrides the class check used when a
// source is linked; OwnSourceClassName supplies the name that appears in the rejection message.
class TStrictEdit : public TCustomEasyEdit {
public:
  TStrictEdit() : TCustomEasyEdit(std::make_unique<TStrictSource>()) {}

protected:
  // Accepts a source only when its dynamic type is TStrictSource or derives from it; a plain
  // TEasyEditSource fails.
  bool IsOwnSourceClass(const TCustomEasyEditSource& s) const override {
    return dynamic_cast<const TStrictSource*>(&s) != nullptr;
  }
  std::string OwnSourceClassName() const override { return "TStrictSource"; }
};

// A rejected link throws EEasyError naming the expected class and leaves the earlier link to good
// in place.
TEST(EasyEditor, LinkingASourceOfAnotherClassFailsAndKeepsTheLink) {
  TStrictEdit editor;
  TStrictSource good;
  editor.SetEditSource(&good);
  TEasyEditSource wrong;
  try {
    editor.SetEditSource(&wrong);
    // Reached only if SetEditSource returns without throwing.
    FAIL() << "no error";
  } catch (const EEasyError& e) {
    EXPECT_STREQ(e.what(), "The instance of TStrictSource expected");
  }
  EXPECT_EQ(editor.LinkedSource(), &good);
}

TEST(EasyEditor, AnEditRepaintsOnlyTheRowsItChanged) {
  WindowedEditor w;
  TCustomEasyEditSource& source = w.editor.EditSource();
  const int h = w.editor.LineHeight();

  source.SetCaretPos(2, 3);
  w.window.Reset();
  source.InsertText(u"x");
  ASSERT_FALSE(w.window.Invalidated.empty());
  EXPECT_EQ(w.window.Span().Top, w.Row(3));
  EXPECT_EQ(w.window.Span().Bottom, w.Row(3) + h);

  // A split moves every line below: from the line to the bottom of the window.
  w.window.Reset();
  source.SplitLine();
  EXPECT_EQ(w.window.Span().Top, w.Row(3));
  EXPECT_EQ(w.window.Span().Bottom, 300);

  // A bookmark repaints its line only.
  w.window.Reset();
  source.SetBookmark(1, {0, 5});
  EXPECT_EQ(w.window.Span().Top, w.Row(5));
  EXPECT_EQ(w.window.Span().Bottom, w.Row(5) + h);
}

TEST(EasyEditor, AnEditBelowTheWindowRepaintsNothing) {
  WindowedEditor w;
  TCustomEasyEditSource& source = w.editor.EditSource();
  source.SetBookmark(0, {0, 900}); // far below the window
  EXPECT_TRUE(w.window.Invalidated.empty());
  source.SetLineStyle(950, 1);
  EXPECT_TRUE(w.window.Invalidated.empty());
}

TEST(EasyEditor, ACaretMoveScrollsTheCaretIntoViewAndNotifies) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  int sourceChanges = 0;
  int selectionChanges = 0;
  TEasyEditSourceStates lastStates = 0;
  e.OnSourceChanged = [&](TCustomEasyEdit&, TEasyEditSourceStates s) {
    ++sourceChanges;
    lastStates = s;
  };
  e.OnSelectionChanged = [&](TCustomEasyEdit&) { ++selectionChanges; };
  e.EditSource().SetCaretPos(0, 500);
  EXPECT_EQ(sourceChanges, 1);
  EXPECT_EQ(selectionChanges, 1);
  EXPECT_TRUE(lastStates & csPositionChanged);
  EXPECT_LE(e.TopLine(), 500);
  EXPECT_GE(e.TopLine() + e.VisibleRows() - 1, 500);
  EXPECT_GT(w.window.CaretUpdates, 0);
}

// A caret move clears the selection unless kpSelection is kept between BeginKeep and EndKeep, or
// eoPersistentBlocks is on. The search match is cleared even while the selection is kept.
TEST(EasyEditor, ACaretMoveDropsTheSelectionAndSearchMarkUnlessKept) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  const TEasySelection selection{{1, 1}, {4, 2}, smStream};
  e.View().SetSelection(selection);
  e.View().SetSearchMatch(selection);
  e.View().BeginKeep(TEasyEditViewState::kpSelection);
  e.EditSource().SetCaretPos(3, 3);
  // The keep must be ended here, because the checks below expect plain caret moves to act without
  // it.
  e.View().EndKeep(TEasyEditViewState::kpSelection);
  EXPECT_TRUE(e.View().HasSelection());
  EXPECT_EQ(e.View().SearchMatch().Mode, smNone);

  e.SetOptions(e.Options() | eoPersistentBlocks);
  e.EditSource().SetCaretPos(0, 0);
  EXPECT_TRUE(e.View().HasSelection());
  e.SetOptions(e.Options() & ~eoPersistentBlocks);
  e.EditSource().SetCaretPos(1, 0);
  EXPECT_FALSE(e.View().HasSelection());
}

TEST(EasyEditor, TypingMovesAStreamSelectionAndStoredPositionsWithTheText) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  e.SetOptions(e.Options() | eoPersistentBlocks);
  e.View().SetSelection({{4, 2}, {8, 2}, smStream});
  const int stored = e.View().AddStoredPosition({6, 5});
  e.EditSource().SetCaretPos(1, 2);
  e.EditSource().InsertText(u"abc");
  EXPECT_EQ(e.View().Selection().Start, (TPoint{7, 2}));
  e.EditSource().SetCaretPos(0, 1);
  e.EditSource().SplitLine();
  EXPECT_EQ(e.View().StoredPosition(stored), (TPoint{6, 6}));
  EXPECT_EQ(e.View().Selection().End, (TPoint{11, 3}));
}

// Undoing the insert also clears a selection made after it, even under eoPersistentBlocks.
TEST(EasyEditor, UndoRemovesTheSelection) {
  WindowedEditor w;
  TEasyEdit& e = w.editor;
  e.SetOptions(e.Options() | eoPersistentBlocks);
  e.EditSource().SetCaretPos(0, 0);
  e.EditSource().InsertText(u"a");
  e.View().SetSelection({{0, 1}, {2, 1}, smStream});
  e.EditSource().Undo();
  EXPECT_FALSE(e.View().HasSelection());
}

// Under word wrap, a horizontal move past the wrap width lands at column 0 of the next line, and
// on the last line only the horizontal part is dropped. Without wrap the caret goes to the
// requested column, past the text.
TEST(EasyEditor, UnderWordWrapACaretMovePastTheWrapWidthGoesToTheNextLine) {
  TEasyEdit e;
  e.SetBounds(400, 89); // each line fits in one row
  FillLines(e.EditSource(), 3);
  e.SetWordWrap(true);
  TCustomEasyEditSource& source = e.EditSource();
  // Five columns beyond the last one that fits the wrap width; with WrapWidth 392 and CharWidth 8
  // this is 49 + 5 = 54.
  const int beyond = e.WrapWidth() / e.CharWidth() + 5;
  source.SetCaretPos(0, 0);
  source.MoveCaret(beyond, 0);
  EXPECT_EQ(source.Caret(), (TPoint{0, 1}));

  source.SetCaretPos(0, 2);
  source.MoveCaret(beyond, 0);
  EXPECT_EQ(source.Caret(), (TPoint{0, 2})); // last line: only the horizontal part is dropped

  e.SetWordWrap(false);
  source.MoveCaret(beyond, 0);
  EXPECT_EQ(source.Caret(), (TPoint{beyond, 2}));
}

// Colours flow both ways. Setting the editor's selection background writes the parser's "Active
// Selection" style. Linking a parser whose colour mapping has a default background copies that
// background and its selection colour into the editor. The parser is unlinked at the end because
// the parsers are declared after the editor and are destroyed before it.
TEST(EasyEditor, EditorColoursReachTheParserAndAParserBackgroundReachesTheEditor) {
  TEasyEdit e;
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  e.SetParser(&parser);
  e.Colors().SetSelBackColor(clFuchsia);
  ASSERT_NE(parser.Styles().Find(u"Active Selection"), nullptr);
  EXPECT_EQ(parser.Styles().Find(u"Active Selection")->Color(), clFuchsia);

  TEasyEditorParser ocean;
  ocean.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  ocean.SetColorMapping(cmOcean);
  // Guards the premise, since otherwise the next check would compare the editor's colour with
  // clNoColor.
  ASSERT_NE(ocean.GetDefaultBackColor(), clNoColor);
  e.SetParser(&ocean);
  EXPECT_EQ(e.Color(), ocean.GetDefaultBackColor());
  EXPECT_EQ(e.Colors().SelBackColor(), ocean.Styles().Find(u"Active Selection")->Color());
  e.SetParser(nullptr);
}

// After a parser is linked to 5000 lines and the caret moves near the top, parsing runs ahead only
// part of the way: ParsedUpTo must reach at least 100 but stay below 1000.
TEST(EasyEditor, OnlyTheLinesNearTheWindowAreColouredAhead) {
  TEasyEdit e;
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  FillLines(e.EditSource(), 5000);
  e.SetParser(&parser);
  e.EditSource().SetCaretPos(0, 1);
  EXPECT_GE(e.EditSource().ParsedUpTo(), 100);
  EXPECT_LT(e.EditSource().ParsedUpTo(), 1000);
  e.SetParser(nullptr);
}

} // namespace
