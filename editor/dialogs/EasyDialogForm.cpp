// Placement of a Qt window through the dialog settings.
#include "editor/dialogs/EasyDialogForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Uses the widget's own screen, or the primary screen if it has none, and falls back to 1024×768
// when neither exists. The available geometry leaves out the areas the window system reserves.
QSize ScreenSize(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

} // namespace

// Only NormalPosition is filled in, taken from the widget's geometry; Right and Bottom are left
// plus width and top plus height, so left 10 and width 200 give Right 210.
TEasyWindowPlacement TEasyWidgetDialogForm::GetPlacement() const {
  TEasyWindowPlacement placement;
  const QRect r = FWidget.geometry();
  placement.NormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return placement;
}

int TEasyWidgetDialogForm::Width() const { return FWidget.width(); }
int TEasyWidgetDialogForm::Height() const { return FWidget.height(); }

void TEasyWidgetDialogForm::SetBounds(int left, int top, int width, int height) {
  FWidget.setGeometry(left, top, width, height);
}

int TEasyWidgetDialogForm::ScreenWidth() const { return ScreenSize(FWidget).width(); }
int TEasyWidgetDialogForm::ScreenHeight() const { return ScreenSize(FWidget).height(); }
