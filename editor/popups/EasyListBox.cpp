// The completion list's widget and row drawing.
#include "editor/popups/EasyListBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/qt/EasyFontManager.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/SystemColors.h"

// Paints the parsed row first and then, when an image list is given, draws the image that the
// row's Data picks. Rows without a Next part, or with Data out of range, get no image.
void DrawRtfListItem(const TEasyRtfPainter& painter, Canvas& canvas, const QRect& rect, const TEasyRtfInfo* head,
                     bool selected, const TEasyImageList* images) {
  painter.PaintLine(canvas, rect, images != nullptr, selected, true, head);
  if (!images || !head || !head->Next || head->Data < 0 || head->Data >= images->Count())
    return;
  const int h = rect.height();
  const QRect cell(rect.left() + 2, rect.top(), h, h);
  const QImage& image = images->Image(head->Data);
  const QImage cut = image.copy(0, 0, std::min(image.width(), cell.width()), std::min(image.height(), cell.height()));
  // The image is cut to a square cell as tall as the row, 2 pixels in from the left, and centred
  // in that cell. Example: a 16-pixel row at left 0 gives the cell x 2 to 18, so a 12 by 12 image
  // lands at x 4.
  const QPoint at((cell.left() + cell.left() + cell.width() - cut.width()) / 2,
                  (cell.top() + cell.top() + cell.height() - cut.height()) / 2);
  canvas.DrawMaskedImage(at, cut, ColorToQColor(images->TransparentColor()));
}

namespace {

// Paints each row from its parsed head instead of the item's plain text.
class TEasyListBoxDelegate : public QStyledItemDelegate {
public:
  explicit TEasyListBoxDelegate(TEasyListBox& list) : QStyledItemDelegate(&list), FList(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Colours come from the option's palette: highlight for the selected row, base otherwise.
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    QPainterCanvas canvas(*painter);
    canvas.SetFont(FList.ListFont());
    canvas.SetBrush(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    canvas.SetTextColor(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    DrawRtfListItem(FList.Painter(), canvas, option.rect, FList.ItemHead(index.row()), selected, FList.Images());
    if (option.state & QStyle::State_HasFocus) {
      // The focus frame leaves the image cell out.
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      // With images, the focus frame starts past the image cell, at the row height plus 4 pixels.
      if (FList.Images())
        focus.rect.setLeft(focus.rect.left() + option.rect.height() + 4);
      FList.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &FList);
    }
  }

  // With uniform item sizes set, this one size serves every row: the viewport's width by the
  // list's item height.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(FList.viewport()->width(), FList.ItemHeight());
  }

private:
  TEasyListBox& FList;
};

} // namespace

// The painter's default font is taken from the widget's font here and again on each font change.
TEasyListBox::TEasyListBox(QWidget* parent) : QListWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new TEasyListBoxDelegate(*this));
  FPainter.SetDefaultFont(ListFont());
}

// The same conversion as the hint window's font, with underline and strike-out added.
FontDescription TEasyListBox::ListFont() const {
  FontDescription description;
  const QFont& f = font();
  description.Name = f.family();
  description.PixelSize = f.pixelSize() > 0 ? f.pixelSize() : PointsToPixels(f.pointSize());
  description.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                      (f.strikeOut() ? fsStrikeOut : 0);
  return description;
}

void TEasyListBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange)
    FPainter.SetDefaultFont(ListFont());
  QListWidget::changeEvent(event);
}

// The parsed head goes into FHeads at the same index as the widget row and carries Data. The
// widget row holds the raw text. Returns the new row's index.
int TEasyListBox::AddItem(const WideString& text, int data) {
  TEasyRtfInfo* head = FPainter.ParseText(text);
  head->Data = data;
  FHeads.push_back(head);
  addItem(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  return count() - 1;
}

// Empties the painter, the heads and the widget rows together, so that row indexes and heads stay
// aligned.
void TEasyListBox::Clear() {
  FPainter.Clear();
  FHeads.clear();
  clear();
}

// The height of one text line in the list font: ascent plus descent, from the font manager's
// metrics.
int TEasyListBox::ItemHeightFor() const {
  const TEasyFontMetrics& metrics = EasyFontManager().GetFontMetrics(ListFont());
  return metrics.Ascent + metrics.Descent;
}

// A new height lays the rows out again, so the delegate's size hint is asked anew.
void TEasyListBox::SetItemHeight(int value) {
  if (value == FItemHeight)
    return;
  FItemHeight = value;
  doItemsLayout();
}

// Lays out the parsed rows' columns, leaving room for images when a list is set.
int TEasyListBox::CalcWidth() { return LayoutRtfColumns(FHeads, FImages != nullptr); }

// An index out of range gives -1.
int TEasyListBox::GetItemData(int index) const {
  return index >= 0 && index < static_cast<int>(FHeads.size()) ? FHeads[static_cast<std::size_t>(index)]->Data : -1;
}

const TEasyRtfInfo* TEasyListBox::ItemHead(int index) const {
  return index >= 0 && index < static_cast<int>(FHeads.size()) ? FHeads[static_cast<std::size_t>(index)] : nullptr;
}

// Only a changed image list repaints the rows.
void TEasyListBox::SetImages(TEasyImageList* value) {
  if (value == FImages)
    return;
  FImages = value;
  viewport()->update();
}
