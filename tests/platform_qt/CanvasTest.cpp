/*
 * Drives the Canvas interface through two implementations: QPainterCanvas paints into an in-memory
 * QImage, and RecordingCanvas logs each call as text. Tests paint on white images and probe pixels
 * for fills, lines, clipping with save and restore, masked images and turned text. A whole-run
 * text path is compared with cell-by-cell drawing. Cell widths come from the canvas, so the
 * assertions depend on the named monospace fonts being installed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/RecordingCanvas.h"

namespace {

// Liberation Mono at 13 px, whose cell width is asserted as 8 below.
const FontDescription Mono{"Liberation Mono", 13};

QImage BlankImage(int width = 200, int height = 40) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// One equal width per UTF-16 unit, as on a fixed-pitch grid.
std::vector<int> Cells(const QString& text, int width) {
  return std::vector<int>(static_cast<std::size_t>(text.size()), width);
}

// Pixels of Image inside Rect that are not Background.
int InkInside(const QImage& image, const QRect& rect, QRgb background = qRgb(255, 255, 255)) {
  // QRect's bottom and right are inclusive, hence the <= bounds; every pixel unlike the background
  // counts.
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      ink += image.pixel(x, y) != background;
  return ink;
}

// A gutter and one line of code, as the editor paints them.
void PaintLine(Canvas& canvas) {
  canvas.SetFont(Mono);
  canvas.SetBrush(QColor(0xF0, 0xF0, 0xF0));
  canvas.FillRect(QRect(0, 0, 20, 20));
  canvas.SetPen(Qt::gray);
  canvas.MoveTo(QPoint(20, 0));
  canvas.LineTo(QPoint(20, 20));
  canvas.SetTextColor(Qt::blue);
  canvas.SetBackgroundColor(Qt::yellow);
  const QString text = QStringLiteral("echo");
  const std::vector<int> cells = Cells(text, canvas.FontItem().CellWidth());
  // The run box is four cells wide from 24,2, and the last argument asks for an opaque run.
  canvas.TextOutCells(QRect(24, 2, 4 * cells[0], canvas.FontMetrics().Height), QPoint(24, 2), text, cells, true);
}

} // namespace

TEST(Canvas, PaintsALineIntoAnImageAndRecordsTheSameCalls) {
  QImage image = BlankImage();
  {
    // The painter ends when the block closes, so drawing is finished before pixels are read.
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    PaintLine(canvas);
  }
  RecordingCanvas recording;
  PaintLine(recording);
  const int cell = recording.FontItem().CellWidth();
  const int height = recording.FontMetrics().Height;
  // At 8 pixels per cell the four-letter run is 32 wide, as the recorded call shows.
  ASSERT_EQ(cell, 8);
  EXPECT_THAT(recording.Calls(),
              testing::ElementsAre("SetFont(Liberation Mono 13px style 0 default)", "SetBrush(#f0f0f0 solid)",
                                   "FillRect(0,0 20x20)", "SetPen(#a0a0a4 1 solid)", "MoveTo(20,0)", "LineTo(20,20)",
                                   "SetTextColor(#0000ff)", "SetBackgroundColor(#ffff00)",
                                   "TextOutCells(24,2 32x" + std::to_string(height) + " at 24,2 \"echo\" [8,8,8,8] opaque)"));

  EXPECT_EQ(image.pixel(5, 5), qRgb(0xF0, 0xF0, 0xF0));
  // The line from 20,0 to 20,20 covers 20,19 in the pen's gray.
  EXPECT_EQ(image.pixel(20, 19), QColor(Qt::gray).rgb());
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)) << "the end point of a line stays undrawn";
  const QRect run(24, 2, 4 * cell, height);
  // Ink is counted against yellow, the run's own background.
  EXPECT_GT(InkInside(image, run, qRgb(255, 255, 0)), 20) << "glyphs inside the run";
  EXPECT_EQ(image.pixel(run.topLeft()), qRgb(255, 255, 0)) << "opaque run filled with the background";
  // From one past the run's inclusive right edge to the image's 200-pixel edge.
  EXPECT_EQ(InkInside(image, QRect(run.right() + 1, 0, 200 - run.right() - 1, 40)), 0) << "nothing beyond the run";
}

TEST(Canvas, FixedPitchRunDrawnWholeMatchesTheRunDrawnCellByCell) {
  const QString text = QStringLiteral("<?php function f($a) { return $a * 42; } ?>");
  // A second face, larger and bold, checks the match holds beyond one font.
  for (const FontDescription& font : {Mono, FontDescription{"DejaVu Sans Mono", 15, fsBold}}) {
    QImage images[2] = {BlankImage(420), BlankImage(420)};
    bool drawnWhole[2] = {};
    for (int i = 0; i < 2; ++i) {
      QPainter painter(&images[i]);
      QPainterCanvas canvas(painter);
      // Image 0 may draw the run in one call, image 1 is forced cell by cell; identical images
      // show the whole-run path keeps each glyph on its cell.
      canvas.SetWholeRunDrawing(i == 0);
      canvas.SetFont(font);
      const std::vector<int> cells = Cells(text, canvas.FontItem().CellWidth());
      canvas.TextOutCells(QRect(0, 0, 420, 40), QPoint(3, 4), text, cells, false);
      drawnWhole[i] = canvas.LastRunDrawnWhole();
    }
    EXPECT_TRUE(drawnWhole[0]) << font.Name.toStdString();
    EXPECT_FALSE(drawnWhole[1]);
    EXPECT_GT(InkInside(images[0], images[0].rect()), 100);
    EXPECT_EQ(images[0], images[1]) << font.Name.toStdString();
  }
}

TEST(Canvas, RunsThatBreakTheGridAreDrawnCellByCell) {
  struct Case { const char* picture; QString text; int cellDelta; };
  // A wide character from a fallback face, cells 2 px wider than the glyphs, and a tab each break
  // the grid.
  const Case cases[] = {
      {"wide glyph from a fallback face", QStringLiteral("a\u4E2Db"), 0},
      {"cells wider than the glyphs", QStringLiteral("abc"), 2},
      {"control character", QStringLiteral("a\tb"), 0},
  };
  for (const Case& c : cases) {
    QImage image = BlankImage();
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.SetFont(Mono);
    const std::vector<int> cells = Cells(c.text, canvas.FontItem().CellWidth() + c.cellDelta);
    canvas.TextOutCells(QRect(0, 0, 200, 40), QPoint(0, 0), c.text, cells, false);
    EXPECT_FALSE(canvas.LastRunDrawnWhole()) << c.picture;
  }
}

TEST(Canvas, ClipsAndRestores) {
  QImage image = BlankImage(40, 20);
  {
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.SetBrush(Qt::black);
    canvas.Save();
    // The clip becomes x 0 to 29 without column 10, so the red fill over the top half stops there.
    canvas.IntersectClipRect(QRect(0, 0, 30, 20));
    canvas.ExcludeClipRect(QRect(10, 0, 1, 20));
    canvas.SetBrush(Qt::red);
    canvas.FillRect(QRect(0, 0, 40, 10));
    // Restore brings back the black brush and the unclipped area.
    canvas.Restore();
    EXPECT_EQ(canvas.CurrentState().BrushColor, QColor(Qt::black));
    canvas.FillRect(QRect(0, 10, 40, 10));
    canvas.SetBrush(Qt::green);
    // FrameRect draws its border with the brush: the 5x5 box at 35,0 has corner 39,4 green and an
    // untouched inside.
    canvas.FrameRect(QRect(35, 0, 5, 5));
  }
  struct Probe { const char* picture; QPoint at; QColor color; };
  const Probe probes[] = {
      {"inside the clip", {5, 5}, Qt::red},
      {"excluded margin column", {10, 5}, Qt::white},
      {"beyond the intersected clip", {32, 5}, Qt::white},
      {"after restore, unclipped", {10, 15}, Qt::black},
      {"frame corner", {39, 4}, Qt::green},
      {"inside the frame", {37, 2}, Qt::white},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(QColor(image.pixel(p.at)), p.color) << p.picture;
}

TEST(Canvas, OpaqueTextOutFillsItsBoxAndMeasuresThroughTheCache) {
  QImage image = BlankImage();
  QPainter painter(&image);
  QPainterCanvas canvas(painter);
  canvas.SetFont(Mono);
  canvas.SetBackgroundColor(Qt::cyan);
  canvas.TextOut(QPoint(10, 5), QStringLiteral("abc"));
  const int width = canvas.TextWidth(QStringLiteral("abc"));
  // Measured through the font cache as three fixed cells.
  EXPECT_EQ(width, 3 * canvas.FontItem().CellWidth());
  EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::cyan));
  // The opaque fill stops exactly at the measured width and the font height.
  EXPECT_EQ(QColor(image.pixel(10 + width, 5)), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(10, 5 + canvas.FontMetrics().Height)), QColor(Qt::white));
}

TEST(Canvas, MaskedImageLeavesItsTransparentColourOut) {
  QImage icon(2, 1, QImage::Format_RGB32);
  icon.setPixel(0, 0, qRgb(255, 255, 255));
  icon.setPixel(1, 0, qRgb(255, 0, 0));
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    // White pixels of the icon are left out, so black shows at 1,1 and red at 2,1.
    canvas.DrawMaskedImage(QPoint(1, 1), icon, Qt::white);
  }
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(2, 1)), QColor(Qt::red));
}

TEST(Canvas, TurnedTextRunsUpwardsFromItsOrigin) {
  QImage image = BlankImage(60, 80);
  QPainter painter(&image);
  QPainterCanvas canvas(painter);
  canvas.SetFont(Mono);
  canvas.SetBackgroundMode(TBackgroundMode::Transparent);
  // 900 tenths of a degree is 90°, so text runs upward from the origin.
  canvas.SetTextEscapement(900);
  canvas.TextOut(QPoint(10, 60), QStringLiteral("WWW"));
  const int width = canvas.TextWidth(QStringLiteral("WWW"));
  const int height = canvas.FontMetrics().Height;
  // The turned text fills a column font height wide and text width tall, ending at the origin's y.
  EXPECT_GT(InkInside(image, QRect(10, 60 - width, height, width)), 0);
  EXPECT_EQ(InkInside(image, QRect(0, 0, 10, 80)), 0) << "left of the origin";
  EXPECT_EQ(InkInside(image, QRect(0, 61, 60, 19)), 0) << "below the origin";
}
