// The completion list: an owner-drawn list whose items are formatted texts, each with an optional image
// and "|" columns lined up across items.
#pragma once

#include <QListWidget>

#include <vector>

#include "editor/paint/EasyImageList.h"
#include "editor/popups/EasyRtfPainter.h"

// Draws one row: the chain filled and drawn, then the item's image (its Data indexes Images) centred in
// the cell left of the text, cut to the cell. Items without runs draw no text and no image.
void DrawRtfListItem(const TEasyRtfPainter& painter, Canvas& canvas, const QRect& rect, const TEasyRtfInfo* head,
                     bool selected, const TEasyImageList* images);

class TEasyListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TEasyListBox(QWidget* parent = nullptr);

  // Parses Text into a chain and adds it; Data goes to the chain's head (the image index).
  int AddItem(const WideString& text, int data);
  void Clear();
  // The list font's ascent plus descent; every row has this height unless set otherwise.
  int ItemHeightFor() const;
  int ItemHeight() const { return FItemHeight > 0 ? FItemHeight : ItemHeightFor(); }
  void SetItemHeight(int value);
  // Lines up the columns of all items and returns the preferred width.
  int CalcWidth();
  // The item's data, -1 for an index out of range.
  int GetItemData(int index) const;
  const TEasyRtfInfo* ItemHead(int index) const;

  // Not owned; whoever frees the image list sets it to nullptr first.
  TEasyImageList* Images() const { return FImages; }
  void SetImages(TEasyImageList* value);
  const TEasyRtfPainter& Painter() const { return FPainter; }

protected:
  void changeEvent(QEvent* event) override;

public:
  // The list's font as the painter and the metrics cache name it.
  FontDescription ListFont() const;

private:

  TEasyRtfPainter FPainter;
  std::vector<TEasyRtfInfo*> FHeads;
  TEasyImageList* FImages = nullptr;
  int FItemHeight = 0;
};
