/*
 * Checks CopyEditorConfig, which copies a hidden template editor's settings onto a document
 * editor: options, layout, tab stops, code templates and parser, but neither its colours nor its
 * text.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditor.h"
#include "shell/documents/EditorConfig.h"
#include "text/syntax/EasyEditorParser.h"

TEST(EditorConfig, CopiesTheTemplatesSettingsButNotItsColoursOrText) {
  TEasyEdit hidden;
  hidden.SetBlockIndent(4);
  // XOR toggles selection so that the options differ from a fresh editor's, and equality proves a
  // copy.
  hidden.SetOptions(hidden.Options() ^ eoEnableSelection);
  hidden.SetSourceOptions(EasyDefaultSourceOptions & ~srAutoIndent);
  hidden.SetWantTabs(true);
  hidden.SetScrollBars(ssVertical);
  hidden.SetWordWrap(true);
  hidden.Gutter().SetWidth(40);
  hidden.LineNumbers().SetVisible(true);
  hidden.EditSource().SetTabStops("4 8");
  hidden.CodeTemplates().Add().SetName(u"fori");
  hidden.SetColor(clYellow);
  hidden.Colors().SetSelBackColor(clFuchsia);
  hidden.EditSource().Lines().SetTextStr(u"template text");

  TEasyEdit sheetEditor;
  // Taken before the copy, so the selection colour can be shown to stay unchanged.
  const TColor ownSelection = sheetEditor.Colors().SelBackColor();
  CopyEditorConfig(sheetEditor, hidden);
  EXPECT_EQ(sheetEditor.BlockIndent(), 4);
  EXPECT_EQ(sheetEditor.Options(), hidden.Options());
  EXPECT_EQ(sheetEditor.SourceOptions(), hidden.SourceOptions());
  EXPECT_TRUE(sheetEditor.WantTabs());
  EXPECT_EQ(sheetEditor.ScrollBars(), ssVertical);
  EXPECT_TRUE(sheetEditor.WordWrap());
  EXPECT_EQ(sheetEditor.Gutter().Width(), 40);
  EXPECT_TRUE(sheetEditor.LineNumbers().Visible());
  EXPECT_EQ(sheetEditor.EditSource().GetTabStops(), hidden.EditSource().GetTabStops());
  ASSERT_EQ(sheetEditor.CodeTemplates().Count(), 1);
  EXPECT_EQ(sheetEditor.CodeTemplates().Items(0).Name(), u"fori");

  EXPECT_NE(sheetEditor.Color(), clYellow);
  EXPECT_EQ(sheetEditor.Colors().SelBackColor(), ownSelection) << "colours are not copied";
  EXPECT_TRUE(sheetEditor.Lines().GetTextStr().empty()) << "the text is not copied";

  // Clearing the source's templates afterwards shows that the document editor holds its own list.
  hidden.CodeTemplates().Clear();
  EXPECT_EQ(sheetEditor.CodeTemplates().Count(), 1) << "a copy, not shared";
}

TEST(EditorConfig, DocumentEditorsShareTheTemplatesParser) {
  TEasyEditorParser parser;
  TEasyEdit hidden;
  hidden.SetParser(&parser);
  TEasyEdit sheetEditor;
  CopyEditorConfig(sheetEditor, hidden);
  // The pointer is shared, not cloned.
  EXPECT_EQ(sheetEditor.Parser(), &parser);
  sheetEditor.SetParser(nullptr);
  hidden.SetParser(nullptr);
}
