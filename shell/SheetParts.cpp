// The small controls of a document sheet and of the main window.
#include "shell/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

// A framed pane with a caption row, holding the caption and a "×" button, above a list that takes
// all the remaining height.
TMessagesToolWindow::TMessagesToolWindow(QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(QStringLiteral("Messages"), this)), m_list(new QListWidget(this)) {
  setFrameShape(QFrame::StyledPanel);
  auto* closeButton = new QToolButton(this);
  closeButton->setObjectName(QStringLiteral("CloseButton"));
  closeButton->setAutoRaise(true);
  closeButton->setText(QStringLiteral("\u00d7"));
  closeButton->setToolTip(QStringLiteral("Close"));
  // The button only hides the frame; hideEvent then reports the change through OnVisibleChanged.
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
}

QString TMessagesToolWindow::Caption() const {
  return m_caption->text();
}

void TMessagesToolWindow::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // The hook runs after the base handling, so isVisible() already gives the new state.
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
  layout->setContentsMargins(0, 0, 0, 0);
}

void TSheetDock::SetToolWindow(TMessagesToolWindow* window) {
  // The dock keeps the pointer and adds the window to its margin-free vertical layout.
  m_toolWindow = window;
  layout()->addWidget(window);
}

// One sunken label per width. centred may be shorter than widths, and missing entries count as
// false. Every panel but the last has a fixed width, while the last has only a minimum and stretch
// 1. For example, widths {80, 120, 200} give panels of exactly 80 and 120 and a third of at least
// 200 that takes the rest of the bar.
TStatusBarPanels::TStatusBarPanels(QWidget* parent, const QList<int>& widths, const QList<bool>& centred)
    : QStatusBar(parent) {
  setSizeGripEnabled(true);
  for (qsizetype i = 0; i < widths.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignVCenter | (centred.value(i) ? Qt::AlignHCenter : Qt::AlignLeft));
    const bool last = i + 1 == widths.size();
    if (last)
      panel->setMinimumWidth(widths[i]);
    else
      panel->setFixedWidth(widths[i]);
    addWidget(panel, last ? 1 : 0);
    m_panels << panel;
  }
}

QString TStatusBarPanels::PanelText(int index) const {
  // An index outside the panels gives an empty string.
  return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

QStringList TStatusBarPanels::PanelTexts() const {
  QStringList texts;
  for (const QLabel* panel : m_panels)
    texts << panel->text();
  return texts;
}

void TStatusBarPanels::SetPanelTexts(const QStringList& texts) {
  // Texts beyond the last panel are ignored, and panels beyond the last text keep what they show.
  for (qsizetype i = 0; i < texts.size() && i < m_panels.size(); ++i)
    SetPanelText(static_cast<int>(i), texts[i]);
}

void TStatusBarPanels::SetPanelText(int index, const QString& text) {
  // An out-of-range index is ignored, and an unchanged text is not set again.
  if (index < 0 || index >= m_panels.size() || m_panels[index]->text() == text)
    return;
  m_panels[index]->setText(text);
}
