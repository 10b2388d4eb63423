/*
 * Tests TEasyWrapList, which maps text positions (column, line) to wrapped positions (column
 * within row, global row index) and back. FakeWrapEngine answers each OnNeedRows request by
 * calling AddRow for fixed-width pieces and logs the request. AllRows and ExpectedRow build the
 * whole row table at once, so positions from the lazily filled list can be checked against it.
 * Other tests cover the identity mapping with no rows, which row owns a boundary column, the size
 * of each row request, and DeleteLines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/lines/EasyWrapList.h"

namespace {

// Formats a point for failure messages.
std::string Text(TPoint p) {
  return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

// A wrap engine that breaks lines of the given lengths every Width columns and logs each request.
struct FakeWrapEngine {
  // lineLengths holds each line's length in columns, width the row width, and requests each
  // (firstLine, count) the list asked for.
  std::vector<int> lineLengths;
  int width = 10;
  std::vector<std::pair<int, int>> requests;

  void Attach(TEasyWrapList& list) {
    list.OnNeedRows = [this](TEasyWrapList& sender, int firstLine, int count) {
      requests.emplace_back(firstLine, count);
      // Requests past the last line are clamped, so the document ends at lineLengths.size().
      const int end = std::min<int>(firstLine + count, static_cast<int>(lineLengths.size()));
      for (int line = firstLine; line < end; ++line)
        for (int start = 0;; start += width) {
          // With <=, a length that is a multiple of width gets no extra empty row: length 10 gives
          // one row, 25 gives [0,10), [10,20), [20,WrapMaxCol). An empty line still gets one row.
          const bool last = lineLengths[line] - start <= width;
          sender.AddRow(line, start, last ? WrapMaxCol : start + width);
          if (last)
            break;
        }
    };
  }
};

// Every row of every line, made at once: the answer the lazy map must agree with.
std::vector<TEasyWrapRow> AllRows(const FakeWrapEngine& engine) {
  std::vector<TEasyWrapRow> rows;
  for (int line = 0; line < static_cast<int>(engine.lineLengths.size()); ++line)
    for (int start = 0;; start += engine.width) {
      const bool last = engine.lineLengths[line] - start <= engine.width;
      // The braces follow TEasyWrapRow's member order: line, end column, start column.
      rows.push_back({line, last ? WrapMaxCol : start + engine.width, start});
      if (last)
        break;
    }
  return rows;
}

// A column equal to a row's EndCol belongs to that row only when preferEnd is set or the column is
// WrapMaxCol; otherwise it falls to the next row, which starts there. Returns -1 when no row holds
// the position.
int ExpectedRow(const std::vector<TEasyWrapRow>& rows, TPoint pos, bool preferEnd) {
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TEasyWrapRow& r = rows[i];
    if (r.Line == pos.Y && pos.X >= r.StartCol &&
        (pos.X < r.EndCol || (pos.X == r.EndCol && (preferEnd || pos.X == WrapMaxCol))))
      return i;
  }
  return -1;
}

} // namespace

TEST(EasyWrapList, WithoutRowsEveryConversionReturnsItsInput) {
  TEasyWrapList list;
  for (TPoint p : {TPoint{0, 0}, TPoint{7, 3}, TPoint{WrapMaxCol, 12}}) {
    // With no rows, every conversion returns its input, and both row lookups give -1.
    EXPECT_EQ(list.TextToWrapPos(p, true), p) << Text(p);
    EXPECT_EQ(list.TextToWrapPos(p, false), p) << Text(p);
    EXPECT_EQ(list.WrapToTextPos(p), p) << Text(p);
    EXPECT_EQ(list.WrapToTextPosEx(p), p) << Text(p);
  }
  EXPECT_EQ(list.FindRow({0, 0}, false), -1);
  EXPECT_EQ(list.EnsureRow({0, 0}), -1);
}

TEST(EasyWrapList, RowBoundaryBelongsToTheEndingRowOnlyWhenPreferred) {
  TEasyWrapList list;
  list.AddRow(0, 0, 20);
  list.AddRow(0, 20, WrapMaxCol);
  list.AddRow(1, 0, WrapMaxCol);
  struct Case { const char* picture; TPoint text; bool preferEnd; TPoint wrapped; };
  const Case cases[] = {
      {"[0..20)|20.. at 20, end preferred", {20, 0}, true, {20, 0}},
      {"[0..20)|20.. at 20", {20, 0}, false, {0, 1}},
      {"inside the second row", {25, 0}, false, {5, 1}},
      {"line start", {0, 0}, false, {0, 0}},
      {"end of line stays", {WrapMaxCol, 0}, false, {WrapMaxCol, 1}},
      {"next line", {3, 1}, true, {3, 2}},
      {"line without rows", {4, 9}, false, {4, 9}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list.TextToWrapPos(c.text, c.preferEnd), c.wrapped) << c.picture;

  struct Back { TPoint wrapped; TPoint text; };
  const Back backs[] = {{{5, 1}, {25, 0}}, {{0, 1}, {20, 0}}, {{WrapMaxCol, 0}, {WrapMaxCol, 0}},
                        {{2, 7}, {2, 1}} /* past the last row: the last row */};
  for (const Back& b : backs)
    EXPECT_EQ(list.WrapToTextPos(b.wrapped), b.text) << Text(b.wrapped);
  EXPECT_EQ(list.WrapToTextPosEx({2, 5}), (TPoint{2, 4})) << "three rows past the last row";
  EXPECT_TRUE(list.Check());
}

TEST(EasyWrapList, LazyMapAgreesWithEveryRowMadeAtOnce) {
  FakeWrapEngine engine;
  for (int i = 0; i < 700; ++i)
    engine.lineLengths.push_back((i * 37) % 45); // 0 .. 44 columns: one to five rows, boundaries included
  const std::vector<TEasyWrapRow> rows = AllRows(engine);
  for (bool preferEnd : {false, true}) {
    TEasyWrapList list;
    engine.Attach(list);
    // Checks every seventh line at row edges (10, 20, ...), at the line's end and at WrapMaxCol,
    // skipping columns past the line's length.
    for (int line = 0; line < static_cast<int>(engine.lineLengths.size()); line += 7)
      for (int col : {0, 1, 9, 10, 11, 20, 30, 40, engine.lineLengths[line], WrapMaxCol}) {
        const TPoint text{col, line};
        if (col > engine.lineLengths[line] && col != WrapMaxCol)
          continue;
        const int row = ExpectedRow(rows, text, preferEnd);
        ASSERT_GE(row, 0) << Text(text);
        const TPoint wrapped = list.TextToWrapPos(text, preferEnd);
        const int startCol = rows[static_cast<std::size_t>(row)].StartCol;
        // The wrapped column is relative to the row start, except that WrapMaxCol stays as it is;
        // the row is the global index in the full table.
        ASSERT_EQ(wrapped, (TPoint{col == WrapMaxCol ? WrapMaxCol : col - startCol, row})) << Text(text);
        ASSERT_EQ(list.WrapToTextPos(wrapped), text) << Text(text);
      }
    ASSERT_TRUE(list.Check());
    // The list may hold fewer rows than the full table, but those it holds must equal the table's
    // first rows.
    for (int i = 0; i < list.Count(); ++i) {
      const TEasyWrapRow& made = list.Row(i);
      const TEasyWrapRow& expected = rows[static_cast<std::size_t>(i)];
      ASSERT_TRUE(made.Line == expected.Line && made.StartCol == expected.StartCol && made.EndCol == expected.EndCol)
          << "row " << i;
    }
  }
}

TEST(EasyWrapList, AsksForRowsInChunksFromTheLineAfterTheLastRow) {
  FakeWrapEngine engine;
  engine.lineLengths.assign(2000, 25); // three rows a line
  TEasyWrapList list;
  engine.Attach(list);

  list.TextToWrapPos({0, 0}, false);
  EXPECT_THAT(engine.requests, testing::ElementsAre(std::pair{0, 256}));
  list.TextToWrapPos({5, 255}, false); // covered
  list.WrapToTextPos({0, 767});
  EXPECT_EQ(engine.requests.size(), 1u);
  EXPECT_EQ(list.Count(), 768);

  list.TextToWrapPos({0, 300}, false);
  EXPECT_EQ(engine.requests.back(), (std::pair{256, 256 + 300}));
  ASSERT_EQ(list.Row(list.Count() - 1).Line, 811);

  // Row 3000 with 2436 rows, last line 811: 256 + 3000 - (2436 - 811) lines more.
  list.WrapToTextPos({0, 3000});
  EXPECT_EQ(engine.requests.back(), (std::pair{812, 256 + 3000 - (2436 - 811)}));
  EXPECT_EQ(list.WrapToTextPos({4, 3000}), (TPoint{4, 1000}));

  list.WrapToTextPos({0, 100000}); // beyond the document: one request, then the last row
  EXPECT_EQ(list.Row(list.Count() - 1).Line, 1999);
  EXPECT_EQ(list.WrapToTextPos({1, 100000}), (TPoint{21, 1999}));
}

TEST(EasyWrapList, DeleteLinesFreesOnlyTheRowsOfThoseLines) {
  FakeWrapEngine engine;
  // Rows per line are 3, 1, 2, 1 and 4, giving lines {0,0,0,1,2,2,3,4,4,4,4}. The expected results
  // keep the remaining line numbers as they were, and a reversed range or lines without rows
  // remove nothing.
  engine.lineLengths = {25, 5, 15, 0, 35};
  struct Case { const char* picture; int first, last; std::vector<int> linesLeft; };
  const Case cases[] = {
      {"middle lines", 1, 2, {0, 0, 0, 3, 4, 4, 4, 4}},
      {"first line", 0, 0, {1, 2, 2, 3, 4, 4, 4, 4}},
      {"last line", 4, 4, {0, 0, 0, 1, 2, 2, 3}},
      {"all", 0, 4, {}},
      {"lines without rows", 7, 9, {0, 0, 0, 1, 2, 2, 3, 4, 4, 4, 4}},
      {"range reaching past the rows", 3, 100, {0, 0, 0, 1, 2, 2}},
      {"reversed range", 3, 1, {0, 0, 0, 1, 2, 2, 3, 4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    TEasyWrapList list;
    engine.Attach(list);
    // Five lines fit in one request, so every row exists before the delete.
    list.EnsureWrapped(0, false);
    list.DeleteLines(c.first, c.last);
    std::vector<int> lines;
    for (int i = 0; i < list.Count(); ++i)
      lines.push_back(list.Row(i).Line);
    EXPECT_EQ(lines, c.linesLeft) << c.picture;
    EXPECT_TRUE(list.Check()) << c.picture;
  }
}
