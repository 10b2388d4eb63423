// The print preview: the print copy's pages shown on screen, scaled, several per view, drawn by the same
// routine as the printed pages, so what is previewed is what is printed.
#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <memory>

#include "editor/print/EasyPrintSettings.h"

class QPrinter;
class TCustomEasyEdit;
class TEasyPrintCopy;

class TEasyPrintPreview : public QAbstractScrollArea {
public:
  explicit TEasyPrintPreview(QWidget* parent = nullptr, TEasyPrintSettings* settings = nullptr);
  ~TEasyPrintPreview() override;

  TCustomEasyEdit* Editor() const { return FEditor; }
  // Makes the copy of a new editor (null drops it) and shows its first page.
  void SetEditor(TCustomEasyEdit* editor);
  TEasyPrintCopy* Copy() const { return FCopy.get(); }
  int PageCount() const;

  int PageIndex() const { return FPageIndex; }
  // Kept within the pages.
  void SetPageIndex(int value);
  int Rows() const { return FRows; }
  void SetRows(int value);
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  // Percent, at least 1.
  int Scale() const { return FScale; }
  void SetScale(int value);
  int PageInterval() const { return FPageInterval; }
  void SetPageInterval(int value);
  bool UseMagnifier() const { return FUseMagnifier; }
  void SetUseMagnifier(bool value);
  // The magnifier's click: 100 and 50 percent in turn, as many pages as fit, centred.
  void ToggleZoom();

  // Prints pages First..Last (all without Range) of the copy; nothing without an editor.
  void Print(QPrinter& printer, int first, int last, int copies, bool range);

  // Raised when the page index or the zoom changes.
  std::function<void(TEasyPrintPreview&)> OnChange;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  QSize ScaledPage() const;
  void UpdateScrollRanges();
  void UpdateCursor();
  void Changed();
  void ScrollBy(int pixels);

  TEasyPrintSettings& FSettings;
  TCustomEasyEdit* FEditor = nullptr;
  std::unique_ptr<TEasyPrintCopy> FCopy;
  int FPageIndex = 0;
  int FRows = 1;
  int FColumns = 1;
  int FScale = 100;
  int FPageInterval = 8;
  bool FUseMagnifier = false;
  int FMarginX = 16;
  int FMarginY = 16;
  int FWheelAccumulator = 0;
};
