// A menu bar that shows each item in its action's font.
#pragma once

#include <QMenuBar>

// QMenuBar measures and paints every item in its own font and leaves an action's font to menus; here an item
// whose action has a font of its own (the bold update reminder) is measured and painted in it. The style on
// the bar does it; a theme's style sheet that paints the hovered item itself paints it in the bar's font.
class TItemFontMenuBar : public QMenuBar {
  Q_OBJECT

public:
  explicit TItemFontMenuBar(QWidget* parent);

protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
