// The ruler control above or beside the editor's text: a thin window over TEasyRulerModel that paints it,
// passes it the mouse and reports released margins and markers.
#pragma once

#include <QWidget>

#include <functional>

#include "editor/gutter/EasyRulerModel.h"
#include "editor/gutter/EasyRulerOwner.h"
#include "platform/qt/FontDescription.h"

class TEasyRuler : public QWidget {
public:
  explicit TEasyRuler(QWidget* parent = nullptr, TEasyRulerOwner* owner = nullptr);

  TEasyRulerModel& Model() { return FModel; }
  const TEasyRulerModel& Model() const { return FModel; }

  bool Vertical() const { return FModel.Vertical(); }
  // Also resizes the control to the orientation's default size.
  void SetVertical(bool value);
  int ScaleStart() const { return FModel.ScaleStart(); }
  void SetScaleStart(int value) { FModel.SetScaleStart(value); }
  int ScaleEnd() const { return FModel.ScaleEnd(); }
  void SetScaleEnd(int value) { FModel.SetScaleEnd(value); }
  int LeftMargin() const { return FModel.LeftMargin(); }
  void SetLeftMargin(int value) { FModel.SetLeftMargin(value); }
  int RightMargin() const { return FModel.RightMargin(); }
  void SetRightMargin(int value) { FModel.SetRightMargin(value); }
  TEasyRulerOptions Options() const { return FModel.Options(); }
  void SetOptions(TEasyRulerOptions value) { FModel.SetOptions(value); }
  TEasyRulerUnits Units() const { return FModel.Units(); }
  void SetUnits(TEasyRulerUnits value) { FModel.SetUnits(value); }
  int CharWidth() const { return FModel.CharWidth(); }
  void SetCharWidth(int value) { FModel.SetCharWidth(value); }
  const FontDescription& Font() const { return FFont; }
  void SetFont(const FontDescription& value);

  TEasyRulerOwner* Owner() const { return FOwner; }
  void SetOwner(TEasyRulerOwner* owner) { FOwner = owner; }
  // Follows the owner's text: the editor calls this after scrolls, layout changes and caret moves.
  void UpdateFromOwner();

  // Raised when the user releases a margin or marker that was pressed.
  std::function<void(TEasyRuler& sender, TEasyRulerItem& item)> OnChange;

protected:
  virtual void DoChange(TEasyRulerItem& item);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ShowCursorAt(QPoint point);

  TEasyRulerModel FModel;
  FontDescription FFont;
  TEasyRulerOwner* FOwner;
};
