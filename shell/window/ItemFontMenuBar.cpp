// A menu bar that shows each item in its action's font.
#include "shell/window/ItemFontMenuBar.h"

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The bar's own style, with the item's text measured and drawn in the font its option carries.
class TItemFontStyle : public QProxyStyle {
public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize contents = size;
    if (type == CT_MenuBarItem)
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
          item && item->icon.isNull() && !item->text.isEmpty())
        contents = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuBarItem || !item) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    painter->save();
    painter->setFont(item->font);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
  }
};

} // namespace

TItemFontMenuBar::TItemFontMenuBar(QWidget* parent) : QMenuBar(parent) {
  // The bar owns its style: a widget does not own the style it is given.
  auto* style = new TItemFontStyle;
  style->setParent(this);
  setStyle(style);
}

void TItemFontMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenuBar::initStyleOption(option, action);
  option->font = action->font().resolve(font());
  option->fontMetrics = QFontMetrics(option->font, this);
}
