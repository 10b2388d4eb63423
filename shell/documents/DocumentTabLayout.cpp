// The document tab control's decisions, free of any widget.
#include "shell/documents/DocumentTabLayout.h"

#include <QFontMetrics>

#include <algorithm>

bool OwnDrawingApplies(int pageCount, bool multiLine, TTabStyle style, TTabPosition position) {
  return pageCount > 0 && !multiLine && style == TTabStyle::tsTabs && position == TTabPosition::tpTop;
}

int CloseButtonLeft(int controlWidth, int buttonWidth) {
  // The button's right edge stays 2 pixels inside the control: a control 400 wide with a 16-pixel
  // button gives 400 - 16 - 2 = 382.
  return controlWidth - buttonWidth - 2;
}

int TabWidthFor(int closeButtonLeft, int pageCount, int initialTabWidth, int currentTabWidth) {
  if (pageCount <= 0)
    return currentTabWidth;
  // Tabs keep 6 pixels clear of the close button, and a negative remainder counts as 0. With the
  // button at 382, 376 pixels are left: 4 pages at 128 would need 512, so each gets 376 / 4 = 94,
  // while 2 pages need only 256 and keep 128.
  const int available = std::max(closeButtonLeft - 6, 0);
  if (available < pageCount * initialTabWidth)
    return std::max(available / pageCount, 1);
  return initialTabWidth;
}

QRect TabSlot(int index, int tabWidth, int rowHeight) {
  return QRect(index * tabWidth, 0, tabWidth, rowHeight);
}

int TabAtPoint(QPoint point, int pageCount, int tabWidth, int rowHeight) {
  // A zero width would make the division below fail, and points above, below or left of the row
  // hit nothing.
  if (tabWidth <= 0 || point.x() < 0 || point.y() < 0 || point.y() >= rowHeight)
    return -1;
  // With tabs 94 wide, x = 200 falls in slot 200 / 94 = 2; an index past the last page means empty
  // row.
  const int index = point.x() / tabWidth;
  return index < pageCount ? index : -1;
}

TTabFace TabFace(QRect slot, bool active, QSize imageSize) {
  TTabFace face;
  QRect r = slot.adjusted(0, ActiveTabRise, 0, 0);
  QRect text = r;
  if (active) {
    // The inactive face starts ActiveTabRise below the slot. The active one moves its top back up
    // by those 2 pixels to the row's top, widens by 2 on each side and reaches 1 lower, so it
    // covers its neighbours' edges.
    r.adjust(-2, -2, 2, 1);
    text.translate(0, -2);
    face.Bold = true;
  }
  text.adjust(5, 1, 3 - 5, 1);
  if (!imageSize.isEmpty()) {
    // The picture is centred in the face and then put 1 pixel lower: a 16-high picture in a
    // 20-high face starts (20 - 16) / 2 + 1 = 3 below the top.
    const int top = r.top() + (r.height() - imageSize.height()) / 2 + 1;
    face.ImageRect = QRect(QPoint(r.left() + 6, top), imageSize);
    text.setLeft(face.ImageRect.right() + 1 + 7);
  }
  face.TabRect = r;
  face.TextRect = text;
  return face;
}

QString FitTabCaption(const QString& caption, int width, const QFontMetrics& metrics) {
  if (metrics.horizontalAdvance(caption) <= width)
    return caption;
  const QString elided = metrics.elidedText(caption, Qt::ElideRight, std::max(width, 0));
  // When the ellipsis alone or nothing came back, a one-letter result is no use, so the letters
  // that fit are counted instead.
  if (elided.size() > 1)
    return elided;
  // Starting at 1 keeps the first letter even when it is wider than Width.
  int length = 1;
  while (length < caption.size() && metrics.horizontalAdvance(caption.left(length + 1)) <= width)
    ++length;
  return caption.left(length);
}

std::vector<int> TabPaintOrder(int pageCount, int activeIndex) {
  // With 4 pages and tab 1 active the order is 0, 2, 3, 1. An active index out of range paints
  // every tab in plain order.
  std::vector<int> order;
  for (int i = 0; i < pageCount; ++i)
    if (i != activeIndex)
      order.push_back(i);
  if (activeIndex >= 0 && activeIndex < pageCount)
    order.push_back(activeIndex);
  return order;
}

int ActiveIndexAfterClose(int closedIndex, int activeIndex, int countBefore) {
  if (countBefore <= 1)
    return -1;
  if (closedIndex < activeIndex)
    return activeIndex - 1;
  if (closedIndex > activeIndex)
    return activeIndex;
  // Closing the active sheet keeps its index, which now holds its right neighbour: closing 1 of 4
  // leaves 1 active. Closing the last of 4 gives 2. A sheet closed left of the active one shifts
  // it down: closing 1 with 3 active gives 2.
  return closedIndex < countBefore - 1 ? closedIndex : countBefore - 2;
}
