// The two looks of menus and toolbars ("Default", shown as Standard, and "OfficeXP") and the two icon sets.
#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// Holds the theme of one window and paints its menus and toolbars in it.
class TThemeSwitcher {
public:
  explicit TThemeSwitcher(QWidget* window) : FWindow(window) {}
  const QString& Theme() const { return FTheme; }
  void ApplyTheme(const QString& name);

private:
  QWidget* FWindow;
  QString FTheme = QStringLiteral("Default");
};

// Changes the theme only when it differs from the current one.
void SetTheme(TThemeSwitcher& switcher, const QString& name);

// The style sheet of a theme; empty for "Default" (the platform's own look).
QString ThemeStyleSheet(const QString& name);

// The Classic set: the same pictures brought down to the sixteen standard colours.
QIcon ClassicIcon(const QIcon& modern);
