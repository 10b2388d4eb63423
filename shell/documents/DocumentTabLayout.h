// The document tab control's decisions: when it draws its own tabs, how wide they are, where each tab and
// its picture and caption lie, which tab a point hits, and which sheet is active after one closes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QFontMetrics;

enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };
enum class TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// Own tabs and the close button only on one row of tabs along the top; every other shape is the library's.
bool OwnDrawingApplies(int pageCount, bool multiLine, TTabStyle style, TTabPosition position);

// The close button sits at the right end of the row, 3 pixels from the top.
inline constexpr int CloseButtonTop = 3;
inline constexpr int CloseButtonSize = 16;
int CloseButtonLeft(int controlWidth, int buttonWidth);

// Equal widths that fit left of the close button, none wider than InitialTabWidth. Without pages the
// current width stays. A row too narrow for one pixel per tab still gives 1, never 0 (which a tab bar would
// take as "size to the caption" and so overflow the row).
int TabWidthFor(int closeButtonLeft, int pageCount, int initialTabWidth, int currentTabWidth);

// Tabs lie side by side from the row's left edge; Slot is the whole cell a tab owns in the row.
QRect TabSlot(int index, int tabWidth, int rowHeight);
// The tab whose slot holds Point, or -1.
int TabAtPoint(QPoint point, int pageCount, int tabWidth, int rowHeight);

// Inactive tabs sit this far below the row's top so that the active one can rise over them.
inline constexpr int ActiveTabRise = 2;

// Where one tab's face, picture and caption go. ImageRect is empty when the tab shows no picture.
struct TTabFace {
  QRect TabRect;
  QRect ImageRect;
  QRect TextRect;
  bool Bold = false;
};
// ImageSize is the picture's size, or an empty size when the tab has none.
TTabFace TabFace(QRect slot, bool active, QSize imageSize);

// The caption as it fits Width: whole, else its start with an ellipsis; where not even one letter and the
// ellipsis fit, the letters of its start that do, cut off without one, so a tab never reads "..." alone.
QString FitTabCaption(const QString& caption, int width, const QFontMetrics& metrics);

// Every tab but the active one in order, the active one last so that it lies on top.
std::vector<int> TabPaintOrder(int pageCount, int activeIndex);

// The active index once the tab at ClosedIndex is gone: the sheet right of a closed active sheet, or the new
// last one when the last was closed; another sheet's closing keeps the same sheet active. -1 when none is left.
int ActiveIndexAfterClose(int closedIndex, int activeIndex, int countBefore);
