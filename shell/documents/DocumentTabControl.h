// The document tab control: one sheet per open document, tabs that share one row and shrink as it fills,
// painted by the control itself, and one close button at the row's right end for the active sheet.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QTabWidget>

#include <functional>

#include "shell/documents/DocumentTabLayout.h"

class TKwPageControl;
class TKwTabBar;

// A page of the control. Caption is its tab's text, Hint the full name of its document, ImageIndex the
// picture of its tab in the control's Images (-1 for none).
class TTabSheet : public QWidget {
  Q_OBJECT

public:
  // Joins PageControl as its last page; deleting the sheet removes the page.
  explicit TTabSheet(TKwPageControl* pageControl);

  QString Caption() const;
  void SetCaption(const QString& caption);
  const QString& Hint() const { return m_hint; }
  void SetHint(const QString& hint);
  int ImageIndex() const { return m_imageIndex; }
  void SetImageIndex(int index);
  int PageIndex() const;
  TKwPageControl* PageControl() const { return m_pageControl; }

private:
  TKwPageControl* m_pageControl;
  QString m_hint;
  int m_imageIndex = -1;
};

// Which of the close button's pictures shows.
enum class TCloseButtonPicture { None, Normal, Down, Over };
TCloseButtonPicture CloseButtonPictureFor(bool enabled, bool hover, bool pressed);

// A 16 x 16 button drawn from three pictures: normal, pressed under the mouse, and under the mouse.
class TCloseButton : public QAbstractButton {
  Q_OBJECT

public:
  explicit TCloseButton(QWidget* parent);

  // Each picture's change repaints the button; an empty picture draws nothing.
  const QPixmap& Picture(TCloseButtonPicture which) const;
  void SetPicture(TCloseButtonPicture which, const QPixmap& picture);
  bool Transparent() const { return m_transparent; }
  // Pictures drawn transparently leave out the pixels of their bottom-left pixel's colour.
  void SetTransparent(bool transparent);
  bool Hover() const { return m_hover; }
  TCloseButtonPicture CurrentPicture() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QPixmap m_normalState;
  QPixmap m_downState;
  QPixmap m_overState;
  bool m_transparent = false;
  bool m_hover = false;
};

class TKwPageControl : public QTabWidget {
  Q_OBJECT

public:
  explicit TKwPageControl(QWidget* parent = nullptr);

  int PageCount() const { return count(); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* sheet);
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int index) { setCurrentIndex(index); }

  int InitialTabWidth() const { return m_initialTabWidth; }
  // Values of 0 or less are ignored.
  void SetInitialTabWidth(int width);
  int TabWidth() const { return m_tabWidth; }

  bool MultiLine() const { return m_multiLine; }
  void SetMultiLine(bool multiLine);
  TTabStyle Style() const { return m_style; }
  void SetStyle(TTabStyle style);
  TTabPosition TabPosition() const { return m_tabPosition; }
  void SetTabPosition(TTabPosition position);
  bool OwnDrawing() const;

  // The pictures tabs show by their sheet's ImageIndex.
  const QList<QPixmap>& Images() const { return m_images; }
  void SetImages(const QList<QPixmap>& images);
  QPixmap SheetImage(int index) const;

  void SetGlyphNormalState(const QPixmap& picture) { m_closeButton->SetPicture(TCloseButtonPicture::Normal, picture); }
  void SetGlyphDownState(const QPixmap& picture) { m_closeButton->SetPicture(TCloseButtonPicture::Down, picture); }
  void SetGlyphOverState(const QPixmap& picture) { m_closeButton->SetPicture(TCloseButtonPicture::Over, picture); }
  void SetGlyphTransparent(bool transparent) { m_closeButton->SetTransparent(transparent); }
  TCloseButton* CloseButton() const { return m_closeButton; }

  // The tab under Point (in the control's coordinates), or -1.
  int IndexOfTabAt(QPoint point) const;
  // Where tab Index is drawn and what its caption reads once fitted, in the control's coordinates.
  TTabFace TabFaceOf(int index) const;
  QString FittedCaption(int index) const;

  // The close button was clicked; the owner closes the active sheet.
  std::function<void()> OnGlyphClick;
  // The user chose another tab (not fired when the program changes the active page).
  std::function<void()> OnChange;

  void UpdateTabWidth();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

private:
  friend class TTabSheet;
  friend class TKwTabBar;

  void UpdateLayout();
  void RelayoutTabs();
  void ApplyLibraryShape();

  TKwTabBar* m_tabBar;
  TCloseButton* m_closeButton;
  QList<QPixmap> m_images;
  int m_initialTabWidth = 128;
  int m_tabWidth = 128;
  bool m_multiLine = false;
  TTabStyle m_style = TTabStyle::tsTabs;
  TTabPosition m_tabPosition = TTabPosition::tpTop;
};
