// The fire behind the flame animation: a grid of 16-bit heat cells burnt upwards each tick and shown as
// palette indexes in a 320 x 200 picture, without any widget, so that it can be stepped and checked alone.
#pragma once

#include <QRgb>

#include <array>
#include <cstdint>

enum class TFireColor { FireRed, FireGreen, FireBlue, FireDeepPurple, FireCyan, FireYellow };

// The 256 colours of the fire: black through the main colour and a lighter one to white, in four bands.
std::array<QRgb, 256> FirePalette(TFireColor color);

// The class library's random numbers: a linear congruential sequence, so that a seed repeats a fire exactly.
class TFireRandom {
public:
  // Seeded from the system's random source.
  TFireRandom();
  explicit TFireRandom(std::uint32_t seed) : m_seed(seed) {}
  // 0 .. range - 1; 0 when the range is 0.
  int Next(int range);

private:
  std::uint32_t m_seed;
};

class TFlameFire {
public:
  static constexpr int ImageWidth = 320;
  static constexpr int ImageHeight = 200;
  static constexpr int GridWidth = 160;
  // One spare row below the two seeded ones keeps every read of the burn step inside the grid.
  static constexpr int GridRows = 101;
  static constexpr int FirstSeedRow = 98;
  static constexpr std::uint8_t FullFuel = 255;

  explicit TFlameFire(TFireRandom random = TFireRandom());

  // Seeds the bottom rows, burns and reports whether the flame goes on; after the last of the fuel it stops,
  // and the fuel is full again for the next fade-out.
  enum class TTickResult { Burning, OutOfFuel };
  TTickResult Tick(bool fadeOut, bool solidFlame);

  // Cells 10..149 of the row become 0 or 256 at random.
  void SeedRow(int row);
  // Cells 10..149 of the row get at most the remaining fuel, which then runs down by one; true when it was
  // already empty (the fuel is then refilled).
  bool SeedFuelRow(int row);
  // Rows 0..97 take the cooled average of the cells below them and are drawn into the picture.
  void Burn();

  void RefillFuel() { m_fuel = FullFuel; }
  std::uint8_t Fuel() const { return m_fuel; }
  // Sets a cell of the grid to full heat; a cell outside the grid is ignored.
  void HotSpot(int x, int y);
  std::uint16_t Cell(int x, int y) const { return m_cells[y * GridWidth + x]; }

  // One palette index per pixel, bottom row first (the lowest line of the picture is row 0).
  const std::array<std::uint8_t, ImageWidth * ImageHeight>& ImageBuffer() const { return m_image; }

private:
  TFireRandom m_random;
  std::array<std::uint16_t, GridWidth * GridRows> m_cells{};
  std::array<std::uint8_t, ImageWidth * ImageHeight> m_image{};
  std::uint8_t m_fuel = FullFuel;
};
