// The small controls of a document sheet and of the main window.
#include "shell/documents/SheetParts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Draws each item's text as HTML over the usual item background.
class THtmlItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style draws background, selection and focus with the text emptied, then the HTML document
  // is laid over the text rectangle, so markup never shows as raw characters.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    QTextDocument document;
    Prepare(document, item);
    // Without clearing the text, the style would also draw the raw HTML under the formatted copy.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = item.palette;
    // Selected rows draw their text in the highlighted-text colour so it stays readable on the
    // selection.
    if (item.state & QStyle::State_Selected)
      context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    painter->save();
    // The document paints from its own origin, so the painter moves to the text rectangle and
    // clips in the moved coordinates; save and restore keep the shift from reaching later items.
    painter->translate(textRect.topLeft());
    painter->setClipRect(textRect.translated(-textRect.topLeft()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
  }

  // The size is measured on a document prepared the same way paint prepares it, so the row fits
  // the formatted text rather than the markup.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    QTextDocument document;
    Prepare(document, item);
    return QSize(static_cast<int>(document.idealWidth()), static_cast<int>(document.size().height()));
  }

private:
  // Shared by paint and sizeHint, so both lay out the HTML with the same font and a one-pixel
  // margin.
  static void Prepare(QTextDocument& document, const QStyleOptionViewItem& item) {
    document.setDefaultFont(item.font);
    document.setDocumentMargin(1);
    document.setHtml(item.text);
  }
};

} // namespace

TMessagesToolWindow::TMessagesToolWindow(QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(QStringLiteral("Messages"), this)), m_list(new QListWidget(this)) {
  setFrameShape(QFrame::StyledPanel);
  auto* closeButton = new QToolButton(this);
  closeButton->setObjectName(QStringLiteral("CloseButton"));
  closeButton->setAutoRaise(true);
  closeButton->setText(QStringLiteral("\u00d7"));
  closeButton->setToolTip(QStringLiteral("Close"));
  // Closing only hides the frame; hideEvent then raises OnVisibleChanged.
  connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
  auto* captionBar = new QHBoxLayout;
  captionBar->setContentsMargins(4, 0, 0, 0);
  captionBar->addWidget(m_caption, 1);
  captionBar->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(captionBar);
  layout->addWidget(m_list, 1);
  // The delegate's parent is the list, so the list deletes it.
  m_list->setItemDelegate(new THtmlItemDelegate(m_list));
  // The bottom panel takes the height it remembers, however small; the list's own minimum is taller.
  m_list->setMinimumHeight(fontMetrics().height());
}

QString TMessagesToolWindow::Caption() const {
  return m_caption->text();
}

void TMessagesToolWindow::showEvent(QShowEvent* event) {
  // Show and hide both raise the same callback, so one handler follows either change.
  QFrame::showEvent(event);
  if (OnVisibleChanged)
    OnVisibleChanged();
}

void TMessagesToolWindow::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (OnVisibleChanged)
    OnVisibleChanged();
}

TSheetDock::TSheetDock(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  // No margins, so the tool window fills the dock's width.
  layout->setContentsMargins(0, 0, 0, 0);
}

// Each call adds the window to the dock's layout below anything already there.
void TSheetDock::SetToolWindow(TMessagesToolWindow* window) {
  m_toolWindow = window;
  layout()->addWidget(window);
}

TStatusBarPanels::TStatusBarPanels(QWidget* parent, const QList<int>& widths, const QList<bool>& centred)
    : QStatusBar(parent) {
  setSizeGripEnabled(true);
  // One panel per width; centred is read with value, so a shorter centred list leaves the
  // remaining panels left-aligned.
  for (qsizetype i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignVCenter | (centred.value(i) ? Qt::AlignHCenter : Qt::AlignLeft));
    const bool last = i + 1 == widths.size();
    // A panel of fixed size takes a new text without laying the window out again, which the caret's
    // position does on every keystroke.
    if (last)
      panel->setMinimumWidth(widths[i]);
    else
      panel->setFixedSize(widths[i], panel->sizeHint().height());
    // Only the last panel stretches, taking whatever width the fixed panels leave.
    addWidget(panel, last ? 1 : 0);
    m_panels << panel;
  }
}

QString TStatusBarPanels::PanelText(int index) const {
  // An index out of range gives an empty text instead of failing.
  return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

QStringList TStatusBarPanels::PanelTexts() const {
  QStringList texts;
  for (const QLabel* panel : m_panels)
    texts << panel->text();
  return texts;
}

void TStatusBarPanels::SetPanelTexts(const QStringList& texts) {
  // Texts beyond the panel count are ignored; with fewer texts the later panels keep theirs.
  for (qsizetype i = 0; i < texts.size() && i < m_panels.size(); ++i)
    SetPanelText(static_cast<int>(i), texts[i]);
}

void TStatusBarPanels::SetPanelText(int index, const QString& text) {
  // An unchanged text returns at once, so a repeated update costs nothing.
  if (index < 0 || index >= m_panels.size() || m_panels[index]->text() == text)
    return;
  QLabel* panel = m_panels[index];
  panel->setText(text);
  // The widths were chosen for another system's fonts: a fixed panel grows to show its whole text, and does not
  // shrink back, so the panels beside it do not jump while typing.
  if (index + 1 < m_panels.size()) {
    // Text advance plus both frame edges plus 6 pixels of room: text 80 pixels wide in a panel
    // with a 1-pixel frame needs 88; compared with the minimum width that setFixedWidth also sets,
    // the panel only ever grows.
    const int needed = panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() + 6;
    if (needed > panel->minimumWidth())
      panel->setFixedWidth(needed);
  }
}
