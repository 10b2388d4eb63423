// A Qt window seen as the form whose placement the dialog settings restore and save.
#pragma once

#include "text/settings/EasyDialogSettings.h"

class QWidget;

class TEasyWidgetDialogForm : public TEasyDialogForm {
public:
  explicit TEasyWidgetDialogForm(QWidget& widget) : FWidget(widget) {}

  bool WindowExists() const override { return true; }
  TEasyWindowPlacement GetPlacement() const override;
  int Width() const override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;

private:
  QWidget& FWidget;
};
