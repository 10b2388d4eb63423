// The document tab control's widgets: sheets, the close button and the control with its own tab bar.
#include "shell/documents/DocumentTabControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>

// The tab bar of the control. While own drawing applies it sizes every tab to the control's TabWidth, paints
// the tabs itself and hit-tests with the control's layout; otherwise it is the library's tab bar.
class TKwTabBar : public QTabBar {
public:
  // Non-expanding tabs keep their hinted width instead of being stretched to fill the bar.
  explicit TKwTabBar(TKwPageControl* control) : QTabBar(control), m_control(control) {
    setExpanding(false);
    setDrawBase(false);
  }

  // Lays the tabs out again after a change of width or of drawing mode.
  void Relayout() {
    // QTabBar recomputes its tab sizes on a font change, so a synthetic one makes it read the size
    // hints again after the width or the drawing mode changes.
    QEvent fontChange(QEvent::FontChange);
    changeEvent(&fontChange);
  }

  // The row is as tall as the tallest library tab or the tallest image plus 6, whichever is
  // larger, plus ActiveTabRise. For example, tabs of 22, images of 16 and a rise of 2 give max(22,
  // 22) + 2 = 24.
  int RowHeight() const {
    int height = 0;
    for (int i = 0; i < count(); ++i)
      height = std::max(height, QTabBar::tabSizeHint(i).height());
    int imageHeight = 0;
    for (const QPixmap& image : m_control->Images())
      imageHeight = std::max(imageHeight, image.height());
    return std::max(height, imageHeight + 6) + ActiveTabRise;
  }

  QSize ImageSizeOf(int index) const {
    const QPixmap image = m_control->SheetImage(index);
    // The logical size is used, so a high-density image is measured as it is laid out and not in
    // device pixels.
    return image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
  }

  QString FittedCaption(int index) const {
    // The same TabFace as painting is used, including bold for the face that asks for it, so the
    // fitted caption matches the drawn text width.
    const TTabFace face = TabFace(TabSlot(index, m_control->TabWidth(), height()), index == currentIndex(),
                                  ImageSizeOf(index));
    QFont tabFont = font();
    tabFont.setBold(face.Bold);
    return FitTabCaption(tabText(index), face.TextRect.width(), QFontMetrics(tabFont));
  }

protected:
  QSize tabSizeHint(int index) const override {
    // With own drawing every tab gets the same width, the control's TabWidth, and the common row
    // height.
    if (!m_control->OwnDrawing())
      return QTabBar::tabSizeHint(index);
    return QSize(m_control->TabWidth(), RowHeight());
  }

  QSize minimumTabSizeHint(int index) const override {
    // With own drawing the minimum equals the hint, so the bar never squeezes the fixed-width
    // tabs.
    return m_control->OwnDrawing() ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
  }

  bool event(QEvent* event) override {
    // Only a mouse press, a key press or a wheel turn counts as a user change; setCurrentIndex
    // from code never raises OnChange.
    const bool byUser = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
                        event->type() == QEvent::Wheel;
    const int before = currentIndex();
    const bool result = QTabBar::event(event);
    if (byUser && currentIndex() != before && m_control->OnChange)
      m_control->OnChange();
    return result;
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (!m_control->OwnDrawing())
      return QTabBar::mousePressEvent(event);
    // A button other than the left one is ignored and passed on to the parent.
    if (event->button() != Qt::LeftButton)
      return event->ignore();
    // Hit-testing uses the same slots as painting; a point on no tab gives -1 and leaves the
    // selection as it was.
    const int index = TabAtPoint(event->position().toPoint(), count(), m_control->TabWidth(), height());
    if (index >= 0)
      setCurrentIndex(index);
  }

  void paintEvent(QPaintEvent* event) override {
    if (!m_control->OwnDrawing())
      return QTabBar::paintEvent(event);
    QPainter painter(this);
    // Tabs are painted in the order TabPaintOrder gives, each one over those before it.
    for (int index : TabPaintOrder(count(), currentIndex()))
      DrawTab(painter, index);
  }

private:
  void DrawTab(QPainter& painter, int index) {
    const bool active = index == currentIndex();
    const TTabFace face = TabFace(TabSlot(index, m_control->TabWidth(), height()), active, ImageSizeOf(index));
    QStyleOptionTab option;
    // The style option is filled from the bar, then its text and icon are cleared, so the style
    // draws only the tab's shape; the image and caption go into the face's own rectangles.
    initStyleOption(&option, index);
    option.rect = face.TabRect;
    option.text.clear();
    option.icon = QIcon();
    // The selected state is set from currentIndex explicitly in both directions.
    if (active)
      option.state |= QStyle::State_Selected;
    else
      option.state &= ~QStyle::State_Selected;
    style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    if (!face.ImageRect.isEmpty())
      style()->drawItemPixmap(&painter, face.ImageRect, Qt::AlignCenter, m_control->SheetImage(index));
    QFont tabFont = font();
    tabFont.setBold(face.Bold);
    painter.setFont(tabFont);
    style()->drawItemText(&painter, face.TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          palette(), isEnabled(), FittedCaption(index), QPalette::WindowText);
  }

  TKwPageControl* m_control;
};

// --- TTabSheet

TTabSheet::TTabSheet(TKwPageControl* pageControl) : m_pageControl(pageControl) {
  // A new sheet adds itself at the end of the control with an empty caption.
  pageControl->addTab(this, QString());
}

QString TTabSheet::Caption() const {
  return m_pageControl->tabText(PageIndex());
}

void TTabSheet::SetCaption(const QString& caption) {
  m_pageControl->setTabText(PageIndex(), caption);
}

// However short the caption gets, the tab's tooltip names the whole document.
void TTabSheet::SetHint(const QString& hint) {
  m_hint = hint;
  m_pageControl->setTabToolTip(PageIndex(), hint);
}

void TTabSheet::SetImageIndex(int index) {
  // An unchanged index does nothing; otherwise the tab icon is rebuilt from the control's image
  // list and the bar repainted.
  if (m_imageIndex == index)
    return;
  m_imageIndex = index;
  const int page = PageIndex();
  m_pageControl->setTabIcon(page, QIcon(m_pageControl->SheetImage(page)));
  m_pageControl->m_tabBar->update();
}

int TTabSheet::PageIndex() const {
  // indexOf takes a non-const widget pointer, so the const is cast away only for the lookup.
  return m_pageControl->indexOf(const_cast<TTabSheet*>(this));
}

// --- TCloseButton

TCloseButtonPicture CloseButtonPictureFor(bool enabled, bool hover, bool pressed) {
  // A disabled button shows nothing. Pressed but no longer under the mouse shows Normal, and Down
  // shows only while it is both hovered and pressed.
  if (!enabled)
    return TCloseButtonPicture::None;
  if (hover)
    return pressed ? TCloseButtonPicture::Down : TCloseButtonPicture::Over;
  return TCloseButtonPicture::Normal;
}

TCloseButton::TCloseButton(QWidget* parent) : QAbstractButton(parent) {
  // The button stays a fixed square, and NoFocus keeps a click from taking the keyboard focus.
  resize(CloseButtonSize, CloseButtonSize);
  setFocusPolicy(Qt::NoFocus);
}

const QPixmap& TCloseButton::Picture(TCloseButtonPicture which) const {
  // A static empty pixmap gives None a reference that stays valid after the call.
  static const QPixmap none;
  switch (which) {
  case TCloseButtonPicture::Normal: return m_normalState;
  case TCloseButtonPicture::Down: return m_downState;
  case TCloseButtonPicture::Over: return m_overState;
  case TCloseButtonPicture::None: break;
  }
  return none;
}

void TCloseButton::SetPicture(TCloseButtonPicture which, const QPixmap& picture) {
  switch (which) {
  case TCloseButtonPicture::Normal: m_normalState = picture; break;
  case TCloseButtonPicture::Down: m_downState = picture; break;
  case TCloseButtonPicture::Over: m_overState = picture; break;
  // None stores nothing and causes no repaint.
  case TCloseButtonPicture::None: return;
  }
  update();
}

void TCloseButton::SetTransparent(bool transparent) {
  if (m_transparent == transparent)
    return;
  m_transparent = transparent;
  update();
}

TCloseButtonPicture TCloseButton::CurrentPicture() const {
  return CloseButtonPictureFor(isEnabled(), m_hover, isDown());
}

QSize TCloseButton::sizeHint() const {
  return QSize(CloseButtonSize, CloseButtonSize);
}

void TCloseButton::paintEvent(QPaintEvent*) {
  // The picture is copied, so the mask below never alters the stored pixmap.
  QPixmap picture = Picture(CurrentPicture());
  if (picture.isNull())
    return;
  if (m_transparent) {
    const QImage image = picture.toImage();
    // The bottom-left pixel's colour is the transparent one, and every pixel of that colour is
    // masked out.
    picture.setMask(picture.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
  }
  QPainter(this).drawPixmap(0, 0, picture);
}

void TCloseButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // Hover is taken only while enabled, but leaving always clears it.
  if (isEnabled()) {
    m_hover = true;
    update();
  }
}

void TCloseButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  m_hover = false;
  update();
}

void TCloseButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click is one more press, not a double click.
  mousePressEvent(event);
}

// --- TKwPageControl

TKwPageControl::TKwPageControl(QWidget* parent)
    : QTabWidget(parent), m_tabBar(new TKwTabBar(this)), m_closeButton(new TCloseButton(this)) {
  // The own tab bar must be set before any tab is added. SelectRightTab makes the right-hand
  // neighbour current when the current tab is removed.
  setTabBar(m_tabBar);
  m_tabBar->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
  m_closeButton->hide();
  // Clicks reach OnGlyphClick only when it is set.
  connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
    if (OnGlyphClick)
      OnGlyphClick();
  });
  // Applies the default position and style, and with them the first layout.
  ApplyLibraryShape();
}

TTabSheet* TKwPageControl::Pages(int index) const {
  // qobject_cast gives null for an index with no page or a page that is not a TTabSheet.
  return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TKwPageControl::ActivePage() const {
  return qobject_cast<TTabSheet*>(currentWidget());
}

void TKwPageControl::SetActivePage(TTabSheet* sheet) {
  setCurrentWidget(sheet);
}

void TKwPageControl::SetInitialTabWidth(int width) {
  // A non-positive width is ignored and keeps the previous one.
  if (width <= 0)
    return;
  m_initialTabWidth = width;
  UpdateTabWidth();
}

void TKwPageControl::UpdateTabWidth() {
  // The close button's left edge bounds the space for tabs; a relayout happens only when the width
  // actually changes.
  const int width = TabWidthFor(m_closeButton->x(), count(), m_initialTabWidth, m_tabWidth);
  if (width == m_tabWidth)
    return;
  m_tabWidth = width;
  RelayoutTabs();
}

void TKwPageControl::SetMultiLine(bool multiLine) {
  if (m_multiLine == multiLine)
    return;
  m_multiLine = multiLine;
  ApplyLibraryShape();
}

void TKwPageControl::SetStyle(TTabStyle style) {
  if (m_style == style)
    return;
  m_style = style;
  ApplyLibraryShape();
}

void TKwPageControl::SetTabPosition(TTabPosition position) {
  if (m_tabPosition == position)
    return;
  m_tabPosition = position;
  ApplyLibraryShape();
}

bool TKwPageControl::OwnDrawing() const {
  // This is recomputed on each call from the tab count and the shape, so adding or removing tabs
  // can switch the drawing mode; UpdateLayout reacts to that.
  return OwnDrawingApplies(count(), m_multiLine, m_style, m_tabPosition);
}

void TKwPageControl::SetImages(const QList<QPixmap>& images) {
  m_images = images;
  // Every tab's icon is rebuilt from the new list; an image index outside it gives a null pixmap
  // and so an empty icon.
  for (int i = 0; i < count(); ++i)
    setTabIcon(i, QIcon(SheetImage(i)));
  RelayoutTabs();
}

QPixmap TKwPageControl::SheetImage(int index) const {
  const TTabSheet* sheet = Pages(index);
  if (!sheet || sheet->ImageIndex() < 0 || sheet->ImageIndex() >= m_images.size())
    return QPixmap();
  return m_images[sheet->ImageIndex()];
}

int TKwPageControl::IndexOfTabAt(QPoint point) const {
  // The point is taken in the control's coordinates and mapped into the bar's before hit-testing.
  const QPoint inBar = m_tabBar->mapFrom(this, point);
  if (!OwnDrawing())
    return m_tabBar->tabAt(inBar);
  return TabAtPoint(inBar, count(), m_tabWidth, m_tabBar->height());
}

TTabFace TKwPageControl::TabFaceOf(int index) const {
  TTabFace face = TabFace(TabSlot(index, m_tabWidth, m_tabBar->height()), index == currentIndex(),
                          m_tabBar->ImageSizeOf(index));
  // The face is computed in bar coordinates and shifted by the bar's position into the control's;
  // an empty image rectangle is left unmoved.
  const QPoint offset = m_tabBar->pos();
  face.TabRect.translate(offset);
  if (!face.ImageRect.isEmpty())
    face.ImageRect.translate(offset);
  face.TextRect.translate(offset);
  return face;
}

QString TKwPageControl::FittedCaption(int index) const {
  return m_tabBar->FittedCaption(index);
}

void TKwPageControl::resizeEvent(QResizeEvent* event) {
  // The close button and tab width are updated before the base class lays out the bar for the new
  // size.
  UpdateLayout();
  QTabWidget::resizeEvent(event);
}

void TKwPageControl::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  UpdateLayout();
}

void TKwPageControl::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  UpdateLayout();
}

// The close button follows the right edge and shows only with own drawing; the tabs fit left of it.
void TKwPageControl::UpdateLayout() {
  const bool own = OwnDrawing();
  // switched is true when the button is about to appear or disappear, that is, when the drawing
  // mode has just changed.
  const bool switched = own == m_closeButton->isHidden();
  m_closeButton->setVisible(own);
  m_closeButton->move(CloseButtonLeft(width(), m_closeButton->width()), CloseButtonTop);
  // Raising keeps the close button above the tab bar it overlaps.
  m_closeButton->raise();
  UpdateTabWidth();
  // A mode switch changes where the size hints come from, so the tabs must be laid out again even
  // if the width stayed the same.
  if (switched)
    RelayoutTabs();
}

void TKwPageControl::RelayoutTabs() {
  m_tabBar->Relayout();
  // The layout request makes the tab widget place its bar and pages again for the new tab sizes.
  QEvent layoutRequest(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &layoutRequest);
}

void TKwPageControl::ApplyLibraryShape() {
  static constexpr QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South,
                                                           QTabWidget::West, QTabWidget::East};
  // The table is indexed by the TTabPosition value, so its order must match that enum.
  setTabPosition(positions[static_cast<int>(m_tabPosition)]);
  // The library has no button-shaped tabs; its frameless document look is the nearest.
  setDocumentMode(m_style != TTabStyle::tsTabs);
  UpdateLayout();
  RelayoutTabs();
}
