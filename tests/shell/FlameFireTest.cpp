#include <gtest/gtest.h>

#include <algorithm>

#include "shell/help/FlameFire.h"

namespace {

constexpr int Width = TFlameFire::ImageWidth;

int ImageAt(const TFlameFire& fire, int offset) {
  return fire.ImageBuffer()[offset];
}

} // namespace

TEST(FlameFire, PaletteAssignsTheThreeBandLevelsPerColour) {
  struct Case {
    TFireColor Color;
    int Entry;
    QRgb Expected;
  };
  // Entry 100 lies in band 1 (k = 36): A = 252, B = 144, C = 0. Entry 150 in band 2 (k = 22): C = 88.
  const Case cases[] = {
      {TFireColor::FireRed, 0, qRgb(0, 0, 0)},         {TFireColor::FireRed, 63, qRgb(252, 0, 0)},
      {TFireColor::FireRed, 100, qRgb(252, 144, 0)},   {TFireColor::FireRed, 150, qRgb(252, 252, 88)},
      {TFireColor::FireGreen, 100, qRgb(144, 252, 0)}, {TFireColor::FireBlue, 100, qRgb(0, 144, 252)},
      {TFireColor::FireBlue, 150, qRgb(88, 252, 252)}, {TFireColor::FireDeepPurple, 100, qRgb(252, 144, 252)},
      {TFireColor::FireCyan, 100, qRgb(0, 252, 252)},  {TFireColor::FireYellow, 150, qRgb(252, 252, 88)},
      {TFireColor::FireCyan, 255, qRgb(252, 252, 252)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirePalette(c.Color)[c.Entry], c.Expected) << "colour " << int(c.Color) << " entry " << c.Entry;
}

TEST(FlameFire, RandomRepeatsPerSeedAndStaysInRange) {
  TFireRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int value = a.Next(7);
    EXPECT_EQ(value, b.Next(7));
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
    differs = differs || value != c.Next(7);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Next(0), 0);
}

TEST(FlameFire, BurnCoolsTheAverageOfTheCellsBelowAndDrawsMirroredTwoByTwoBlocks) {
  TFlameFire fire(TFireRandom(1));
  fire.HotSpot(5, 99);
  fire.Burn();
  // (256 / 4) - 1 straight above; rows are burnt top first, so heat climbs one row per step.
  EXPECT_EQ(fire.Cell(5, 97), 63);
  EXPECT_EQ(fire.Cell(4, 97), 0);
  EXPECT_EQ(fire.Cell(5, 96), 0);
  // Row 97, cell 5: the bytes at 2 * 640 - 11 and one after, and the same 320 bytes earlier.
  for (int offset : {1269, 1270, 949, 950})
    EXPECT_EQ(ImageAt(fire, offset), 63) << offset;
  // Its neighbours on the right of the picture (cell 6) and on the left (cell 4) stayed cold.
  for (int offset : {1268, 1271, 948, 951})
    EXPECT_EQ(ImageAt(fire, offset), 0) << offset;

  // Next step a quarter of that (less one) spreads one cell either way; row 96 lies one block higher.
  fire.Burn();
  EXPECT_EQ(fire.Cell(5, 97), 63);
  for (auto [x, heat] : {std::pair{3, 0}, {4, 14}, {5, 14}, {6, 14}, {7, 0}})
    EXPECT_EQ(fire.Cell(x, 96), heat) << x;
  for (int offset : {1909, 1910, 1589, 1590})
    EXPECT_EQ(ImageAt(fire, offset), 14) << offset;
}

TEST(FlameFire, RowEndsNeighbourTheAdjacentRowsAsOneRunOfCells) {
  // Left of a row's first cell is the last cell of the row above, read before it is burnt in the same pass.
  TFlameFire left(TFireRandom(1));
  left.HotSpot(159, 97);
  left.Burn();
  EXPECT_EQ(left.Cell(0, 97), 63);
  EXPECT_EQ(left.Cell(159, 97), 0);

  // Right of a row's last cell is the first cell of the row below.
  TFlameFire right(TFireRandom(1));
  right.HotSpot(0, 99);
  right.Burn();
  EXPECT_EQ(right.Cell(159, 97), 63);
  EXPECT_EQ(right.Cell(0, 97), 63);
}

TEST(FlameFire, HotSpotOutsideTheGridIsIgnored) {
  TFlameFire fire(TFireRandom(1));
  for (auto [x, y] : {std::pair{-1, 50}, {160, 50}, {10, -1}, {10, 101}})
    fire.HotSpot(x, y);
  fire.Burn();
  const auto& image = fire.ImageBuffer();
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(FlameFire, NormalSeedingFillsTheMiddleCellsOfRow98WithNoHeatOrFullHeat) {
  TFlameFire fire(TFireRandom(7));
  fire.Tick(false, false);
  int hot = 0;
  for (int x = 0; x < TFlameFire::GridWidth; ++x) {
    const int cell = fire.Cell(x, 98);
    if (x < 10 || x > 149)
      EXPECT_EQ(cell, 0) << x;
    else
      EXPECT_TRUE(cell == 0 || cell == 256) << x << ": " << cell;
    hot += cell == 256;
    EXPECT_EQ(fire.Cell(x, 99), 0) << x;
  }
  EXPECT_GT(hot, 30);
  EXPECT_LT(hot, 110);
}

TEST(FlameFire, SolidFlameSeedsEitherBottomRow) {
  TFlameFire fire(TFireRandom(7));
  bool row99 = false;
  for (int i = 0; i < 20 && !row99; ++i) {
    fire.Tick(false, true);
    for (int x = 10; x < 150; ++x)
      row99 = row99 || fire.Cell(x, 99) != 0;
  }
  EXPECT_TRUE(row99);
}

TEST(FlameFire, SameSeedGivesTheSameFire) {
  TFlameFire a(TFireRandom(99)), b(TFireRandom(99)), c(TFireRandom(100));
  for (int i = 0; i < 60; ++i) {
    a.Tick(false, i % 2 == 0);
    b.Tick(false, i % 2 == 0);
    c.Tick(false, i % 2 == 0);
  }
  EXPECT_EQ(a.ImageBuffer(), b.ImageBuffer());
  EXPECT_NE(a.ImageBuffer(), c.ImageBuffer());
}

TEST(FlameFire, FadingOutBurnsTheFuelDownOverTwoHundredFiftySixTicks) {
  TFlameFire fire(TFireRandom(5));
  for (int i = 0; i < 100; ++i)
    fire.Tick(false, false);
  const auto& image = fire.ImageBuffer();
  const int burning = *std::max_element(image.begin(), image.end());
  ASSERT_GT(burning, 200);

  for (int tick = 1; tick <= 255; ++tick) {
    ASSERT_EQ(fire.Tick(true, false), TFlameFire::TTickResult::Burning) << tick;
    EXPECT_EQ(fire.Fuel(), 255 - tick);
  }
  EXPECT_EQ(fire.Tick(true, false), TFlameFire::TTickResult::OutOfFuel);
  EXPECT_EQ(fire.Fuel(), 255);
  // The heat still rising comes from the last hundred ticks' little fuel.
  EXPECT_LT(*std::max_element(image.begin(), image.end()), burning / 2);
  // The picture's bottom lines have gone dark.
  EXPECT_TRUE(std::all_of(image.begin(), image.begin() + 10 * Width, [](std::uint8_t b) { return b < 2; }));
}
