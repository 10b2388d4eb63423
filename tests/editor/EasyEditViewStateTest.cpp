/*
 * Tests how edits move remembered positions. ShiftPosition maps one position through an edit given
 * by its place, a column delta and a line delta. TEasyEditViewState applies the same mapping to
 * its stored positions and to a stream selection, leaving unset positions and block selections
 * where they are.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditViewState.h"
#include "text/lines/EasyWrapList.h"

namespace {

struct ShiftCase {
  const char* Picture;
  TPoint Position;
  TPoint Place;
  int ColDelta;
  int LineDelta;
  TPoint Expected;
};

TEST(EasyEditViewState, PositionsAfterAnEditMoveByItsDeltas) {
  const ShiftCase cases[] = {
      {"ab|cd insert 3 before X: moves right", {3, 0}, {2, 0}, 3, 0, {6, 0}},
      {"X before the insertion stays", {1, 0}, {2, 0}, 3, 0, {1, 0}},
      {"other line stays on a column change", {5, 1}, {2, 0}, 3, 0, {5, 1}},
      {"X inside deleted text stays at the place", {3, 0}, {2, 0}, -4, 0, {2, 0}},
      {"X after deleted text moves left", {8, 0}, {2, 0}, -4, 0, {4, 0}},
      {"split before X: next line, column less the split", {5, 0}, {2, 0}, -2, 1, {3, 1}},
      {"split: lines below move down", {1, 4}, {2, 0}, -2, 1, {1, 5}},
      {"split after X: stays", {1, 0}, {2, 0}, -2, 1, {1, 0}},
      {"join: X on the joined line moves up and right", {1, 1}, {4, 0}, 4, -1, {5, 0}},
      {"join: lines further below only move up", {1, 3}, {4, 0}, 4, -1, {1, 2}},
      {"end-of-line column stays", {WrapMaxCol, 1}, {4, 0}, 4, -1, {WrapMaxCol, 0}},
  };
  for (const ShiftCase& c : cases) {
    // In the split case, (5,0) with a split at (2,0), delta -2 and one line added, lands on the
    // next line at column 5-2 = 3. In the join case, a join at (4,0) with +4 and one line removed
    // takes (1,1) to (5,0).
    const TPoint got = ShiftPosition(c.Position, c.Place, c.ColDelta, c.LineDelta);
    EXPECT_EQ(got.X, c.Expected.X) << c.Picture;
    EXPECT_EQ(got.Y, c.Expected.Y) << c.Picture;
  }
}

TEST(EasyEditViewState, EditsMoveStoredPositionsAndAStreamSelectionButNotABlock) {
  TEasyEditViewState view;
  const int a = view.AddStoredPosition({5, 2});
  const int b = view.AddStoredPosition({-1, -1}); // unset: never moves
  view.SetSelection({{1, 2}, {7, 3}, smStream});
  view.ShiftPositions({0, 1}, 0, 1);
  EXPECT_EQ(view.StoredPosition(a), (TPoint{5, 3}));
  EXPECT_EQ(view.StoredPosition(b), (TPoint{-1, -1}));
  EXPECT_EQ(view.Selection().Start, (TPoint{1, 3}));
  EXPECT_EQ(view.Selection().End, (TPoint{7, 4}));

  view.SetSelection({{1, 2}, {7, 3}, smBlock});
  view.ShiftPositions({0, 1}, 0, 1);
  EXPECT_EQ(view.Selection().Start, (TPoint{1, 2}));

  view.RemoveStoredPosition(a);
  // The slot freed by a is handed out again on the next add.
  EXPECT_EQ(view.AddStoredPosition({0, 0}), a); // a freed slot is reused
}

} // namespace
