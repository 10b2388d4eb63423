/*
 * Checks the completion list box: item data and column alignment of its rich-text items, how an
 * item's image is drawn into its cell, and offscreen painting of the widget with an image list.
 * Each item is parsed into a chain of rich-text runs, reached from ItemHead through Next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "editor/popups/EasyListBox.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"

using testing::ElementsAre;

// The text before and after '|' forms two columns. After CalcWidth, the width of the run after the
// head plus that of the next run is the same for both items, so the second columns line up. An
// index outside the list gives data -1, and the item height is the list font's ascent plus
// descent.
TEST(EasyListBox, KeepsItemDataAndLinesUpColumns) {
  TEasyListBox list;
  EXPECT_EQ(list.AddItem(u"if|{\\b if}", 3), 0);
  EXPECT_EQ(list.AddItem(u"for each loop|{\\b fore}", -1), 1);
  EXPECT_EQ(list.GetItemData(0), 3);
  EXPECT_EQ(list.GetItemData(2), -1);
  EXPECT_EQ(list.GetItemData(-1), -1);
  const TEasyFontMetrics& metrics = EasyFontManager().GetFontMetrics(list.ListFont());
  EXPECT_EQ(list.ItemHeightFor(), metrics.Ascent + metrics.Descent);
  list.CalcWidth();
  const TEasyRtfInfo* bar0 = list.ItemHead(0)->Next->Next;
  const TEasyRtfInfo* bar1 = list.ItemHead(1)->Next->Next;
  EXPECT_EQ(list.ItemHead(0)->Next->Width + bar0->Width, list.ItemHead(1)->Next->Width + bar1->Width);
  list.Clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.ItemHead(0), nullptr);
}

// The item's Data picks the image. With index 0, a 20 by 20 red image is drawn 16 by 16 at x 2 and
// the cell's top, with white masked out. Data -1 and an index past the list draw no image.
TEST(EasyListBox, DrawsTheItemsImageCentredAndCutToItsCell) {
  SetSystemColorSource(TSystemColorSource::ClassicTable);
  TEasyImageList images(20, 20);
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  images.Add(image);
  TEasyRtfPainter painter;
  RecordingCanvas canvas;
  const TEasyRtfInfo* head = painter.ParseText(u"item");
  const_cast<TEasyRtfInfo*>(head)->Data = 0;
  DrawRtfListItem(painter, canvas, QRect(0, 16, 100, 16), head, false, &images);
  EXPECT_EQ(canvas.Calls().back(), "DrawMaskedImage(2,16 16x16 without #ffffff)");

  for (int data : {-1, 1}) {
    const_cast<TEasyRtfInfo*>(head)->Data = data;
    canvas.ClearCalls();
    DrawRtfListItem(painter, canvas, QRect(0, 0, 100, 16), head, false, &images);
    EXPECT_FALSE(canvas.Calls().back().starts_with("DrawMaskedImage")) << data;
  }
  SetSystemColorSource(TSystemColorSource::ApplicationPalette);
}

// grab renders the widget without showing it. The shot has the widget's size, and the row is as
// high as ItemHeightFor.
TEST(EasyListBox, PaintsOffscreenWithImages) {
  TEasyListBox list;
  TEasyImageList images(16, 16);
  images.Add(QImage(16, 16, QImage::Format_RGB32));
  list.SetImages(&images);
  list.AddItem(u"{\\b bold}|x", 0);
  list.setCurrentRow(0);
  list.resize(200, 100);
  const QImage shot = list.grab().toImage();
  EXPECT_EQ(shot.width(), 200);
  EXPECT_EQ(list.visualItemRect(list.item(0)).height(), list.ItemHeightFor());
}
