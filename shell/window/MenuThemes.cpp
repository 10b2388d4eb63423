// Themes as style sheets over the platform style; the Classic icons as sixteen-colour copies.
#include "shell/window/MenuThemes.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

QString ThemeStyleSheet(const QString& name) {
  if (name != QLatin1String("OfficeXP"))
    return {};
  // Flat white menus with a framed light-blue highlight, and a grey band behind the toolbars' buttons.
  return QStringLiteral(
      "QMenuBar { background: #f0efe9; }"
      "QMenuBar::item:selected { background: #c1d2ee; border: 1px solid #316ac5; }"
      "QMenu { background: #fcfcf9; border: 1px solid #8a867a; }"
      "QMenu::item { padding: 3px 24px 3px 28px; }"
      "QMenu::item:selected { background: #c1d2ee; color: black; border: 1px solid #316ac5; }"
      "QMenu::item:disabled { color: #a0a0a0; }"
      "QMenu::separator { height: 1px; background: #c5c2b8; margin: 2px 4px 2px 28px; }"
      "QToolBar { background: #f0efe9; border: none; }"
      "QToolButton:hover { background: #c1d2ee; border: 1px solid #316ac5; }");
}

void TThemeSwitcher::ApplyTheme(const QString& name) {
  FTheme = name;
  if (FWindow)
    FWindow->setStyleSheet(ThemeStyleSheet(name));
}

void SetTheme(TThemeSwitcher& switcher, const QString& name) {
  if (switcher.Theme() != name)
    switcher.ApplyTheme(name);
}

QIcon ClassicIcon(const QIcon& modern) {
  static const QList<QRgb> vga = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                  0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                  0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
  QIcon result;
  for (const QSize& size : modern.availableSizes()) {
    const QImage source = modern.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage reduced = source.convertToFormat(QImage::Format_Indexed8, vga, Qt::ThresholdDither);
    // Sixteen colours and a transparent mask, as the old lists had.
    QImage withMask = reduced.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x)
        if (qAlpha(source.pixel(x, y)) < 128)
          withMask.setPixel(x, y, 0);
    result.addPixmap(QPixmap::fromImage(withMask));
  }
  return result;
}
