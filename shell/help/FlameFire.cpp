// The fire behind the flame animation.
#include "shell/help/FlameFire.h"

#include <random>

namespace {

constexpr int FirstSeededCell = 10;
constexpr int LastSeededCell = 149;
constexpr int BurntRows = 98;
constexpr std::uint16_t FullHeat = 256;

} // namespace

std::array<QRgb, 256> FirePalette(TFireColor color) {
  std::array<QRgb, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    const int band = i / 64;
    const int k = i % 64;
    // Levels 0..63 as the palette hardware had them, times four for 8-bit colour.
    const int a = (band == 0 ? k : 63) * 4;
    const int b = (band == 0 ? 0 : band == 1 ? k : 63) * 4;
    const int c = (band < 2 ? 0 : band == 2 ? k : 63) * 4;
    switch (color) {
    case TFireColor::FireRed: palette[i] = qRgb(a, b, c); break;
    case TFireColor::FireGreen: palette[i] = qRgb(b, a, c); break;
    case TFireColor::FireBlue: palette[i] = qRgb(c, b, a); break;
    case TFireColor::FireDeepPurple: palette[i] = qRgb(a, b, a); break;
    case TFireColor::FireCyan: palette[i] = qRgb(c, a, a); break;
    case TFireColor::FireYellow: palette[i] = qRgb(a, a, c); break;
    }
  }
  return palette;
}

TFireRandom::TFireRandom() : m_seed(std::random_device{}()) {}

int TFireRandom::Next(int range) {
  m_seed = m_seed * 134775813u + 1u;
  if (range <= 0)
    return 0;
  return static_cast<int>((static_cast<std::uint64_t>(m_seed) * static_cast<std::uint32_t>(range)) >> 32);
}

TFlameFire::TFlameFire(TFireRandom random) : m_random(random) {}

TFlameFire::TTickResult TFlameFire::Tick(bool fadeOut, bool solidFlame) {
  bool outOfFuel = false;
  if (fadeOut)
    outOfFuel = SeedFuelRow(FirstSeedRow + m_random.Next(2));
  else
    SeedRow(solidFlame ? FirstSeedRow + m_random.Next(2) : FirstSeedRow);
  Burn();
  return outOfFuel ? TTickResult::OutOfFuel : TTickResult::Burning;
}

void TFlameFire::SeedRow(int row) {
  std::uint16_t* cells = &m_cells[row * GridWidth];
  for (int x = FirstSeededCell; x <= LastSeededCell; ++x)
    cells[x] = static_cast<std::uint16_t>(m_random.Next(2) << 8);
}

bool TFlameFire::SeedFuelRow(int row) {
  std::uint16_t* cells = &m_cells[row * GridWidth];
  for (int x = FirstSeededCell; x <= LastSeededCell; ++x) {
    const int spark = m_random.Next(2);
    cells[x] = static_cast<std::uint16_t>(spark + m_random.Next(m_fuel));
  }
  if (m_fuel == 0) {
    RefillFuel();
    return true;
  }
  --m_fuel;
  return false;
}

void TFlameFire::Burn() {
  // The grid is read as one run of words, so the left neighbour of a row's first cell is the last cell of the
  // row above and the right neighbour of its last cell the first of the row below; the sums wrap at 16 bits.
  std::uint16_t* cells = m_cells.data();
  std::uint8_t* image = m_image.data();
  for (int y = 0; y < BurntRows; ++y) {
    for (int x = 0; x < GridWidth; ++x) {
      const int below = (y + 1) * GridWidth + x;
      const auto sum = static_cast<std::uint16_t>(cells[below - 1] + cells[below] + cells[below + 1] +
                                                   cells[below + GridWidth]);
      std::uint16_t heat = sum >> 2;
      if (heat != 0)
        --heat;
      cells[y * GridWidth + x] = heat;
      // Each cell is a 2 x 2 block, the picture mirrored left to right.
      const auto colour = static_cast<std::uint8_t>(heat);
      const int offset = (99 - y) * 2 * ImageWidth - 2 * x - 1;
      image[offset] = image[offset + 1] = colour;
      image[offset - ImageWidth] = image[offset - ImageWidth + 1] = colour;
    }
  }
}

void TFlameFire::HotSpot(int x, int y) {
  if (x >= 0 && x < GridWidth && y >= 0 && y < GridRows)
    m_cells[y * GridWidth + x] = FullHeat;
}
