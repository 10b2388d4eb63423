// History, colour and style combo boxes.
#include "editor/popups/EasyBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "editor/dialogs/EasyHistoryList.h"

namespace {

TEasyBoxItemColors ItemColors(const QPalette& palette, bool selected) {
  return selected ? TEasyBoxItemColors{palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)}
                  : TEasyBoxItemColors{palette.color(QPalette::Base), palette.color(QPalette::Text)};
}

// Hands the drawing of every list item to the box.
class TEasyOwnerDrawDelegate : public QStyledItemDelegate {
public:
  explicit TEasyOwnerDrawDelegate(TEasyOwnerDrawBox& box) : QStyledItemDelegate(&box), FBox(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    FBox.DrawItem(*painter, option.rect, index.row(), ItemColors(option.palette, selected));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width() + 34, std::max(TEasyOwnerDrawBox::ItemHeight, option.fontMetrics.height() + 2)};
  }

private:
  TEasyOwnerDrawBox& FBox;
};

} // namespace

// History editor

TCustomEasyHistoryEditor::TCustomEasyHistoryEditor(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // What is typed is what the dialog uses: the box's completer would finish a text from the list, without
  // regard to case, so that typing 2 with 22 remembered gave 22. The list stays one click away.
  setCompleter(nullptr);
  // The list is ours to order; the box must not add entries of its own on Return.
  setInsertPolicy(QComboBox::NoInsert);
  setDuplicatesEnabled(false);
}

TCustomEasyHistoryEditor::~TCustomEasyHistoryEditor() {
  // A destructor cannot pass an error on; the list then keeps its stored state.
  try {
    SaveHistory();
  } catch (...) {
  }
  FSaved = true;
}

QString TCustomEasyHistoryEditor::GetHistoryValueName() const {
  const QWidget* owner = window();
  return ::GetHistoryValueName(FRegistryKey, owner != this ? owner->objectName() : QString(), objectName());
}

QStringList TCustomEasyHistoryEditor::History() const {
  QStringList items;
  for (int i = 0; i < count(); ++i)
    items.append(itemText(i));
  return items;
}

void TCustomEasyHistoryEditor::SetHistory(const QStringList& items) {
  const QString text = currentText();
  {
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
  }
  // Removing the current entry may have changed the edit text; it must read as entered.
  setEditText(text);
}

void TCustomEasyHistoryEditor::AddToHistory() {
  QStringList items = History();
  ::AddToHistory(items, currentText());
  SetHistory(items);
}

void TCustomEasyHistoryEditor::SaveHistory() {
  if (FSaved || !FLoaded || !FStoreInRegistry)
    return;
  SaveHistoryList(GetHistoryValueName(), History());
}

void TCustomEasyHistoryEditor::LoadHistory() {
  if (!FStoreInRegistry)
    return;
  SetHistory(LoadHistoryList(GetHistoryValueName()));
  FLoaded = true;
}

void TCustomEasyHistoryEditor::showEvent(QShowEvent* event) {
  if (!FLoaded)
    LoadHistory();
  QComboBox::showEvent(event);
  // The remembered text is offered for replacing: typing into a box that opens with it overwrites it.
  if (QLineEdit* edit = lineEdit())
    edit->selectAll();
}

void TCustomEasyHistoryEditor::focusOutEvent(QFocusEvent* event) {
  // Opening the drop-down list takes the focus without leaving the box.
  if (event->reason() != Qt::PopupFocusReason)
    AddToHistory();
  QComboBox::focusOutEvent(event);
}

// Whether the key came to the box or to its edit field, it passes here before going on to the dialog.
void TCustomEasyHistoryEditor::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible())
    AddToHistory();
  QComboBox::keyPressEvent(event);
}

// Owner-drawn box

TEasyOwnerDrawBox::TEasyOwnerDrawBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new TEasyOwnerDrawDelegate(*this));
}

void TEasyOwnerDrawBox::paintEvent(QPaintEvent* event) {
  (void)event;
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0)
    return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  DrawItem(painter, field, currentIndex(), ItemColors(palette(), hasFocus()));
}

// Colour box

TEasyColorBox::TEasyColorBox(QWidget* parent) : TEasyOwnerDrawBox(parent) {
  FState.OnChange = [this] {
    SyncItems();
    if (OnChange)
      OnChange();
  };
  SyncItems();
  connect(this, &QComboBox::activated, this, [this](int index) { FState.Pick(index); });
}

void TEasyColorBox::SyncItems() {
  const QSignalBlocker blocker(this);
  const std::vector<TEasyColorItem>& items = FState.Items();
  while (count() > static_cast<int>(items.size()))
    removeItem(count() - 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int row = static_cast<int>(i);
    if (row >= count())
      addItem(items[i].Text, items[i].Color);
    else if (itemText(row) != items[i].Text || itemData(row).toInt() != items[i].Color) {
      setItemText(row, items[i].Text);
      setItemData(row, items[i].Color);
    }
  }
  setCurrentIndex(FState.ItemIndex());
  update();
}

void TEasyColorBox::SetSelectedColor(TColor color) {
  FState.SetSelectedColor(color);
  SyncItems();
}

void TEasyColorBox::SetCustomColor(TColor color) {
  FState.SetCustomColor(color);
  SyncItems();
}

void TEasyColorBox::SetUseCustomColor(bool use) {
  FState.SetUseCustomColor(use);
  SyncItems();
}

void TEasyColorBox::DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) {
  if (index >= 0 && index < static_cast<int>(FState.Items().size()))
    PaintColorBoxItem(painter, rect, FState.Items()[static_cast<std::size_t>(index)].Color, colors);
}

// Style boxes

TCustomEasyStyleBox::TCustomEasyStyleBox(QWidget* parent) : TEasyOwnerDrawBox(parent) {
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index < 0)
      return;
    SetStyleFromPick(index);
    if (OnChange)
      OnChange();
  });
}

void TCustomEasyStyleBox::Rebuild() {
  const QSignalBlocker blocker(this);
  clear();
  FillItems();
  SelectCurrent();
}

void TCustomEasyStyleBox::SelectStyle(int style) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(findData(style));
}

TEasyPenStyleBox::TEasyPenStyleBox(QWidget* parent) : TCustomEasyStyleBox(parent) { Rebuild(); }

void TEasyPenStyleBox::SetPenStyle(TEasyPenStyle style) {
  if (style == FPenStyle)
    return;
  FPenStyle = style;
  SelectCurrent();
}

void TEasyPenStyleBox::FillItems() {
  for (std::size_t i = 0; i < PenStyleNames.size(); ++i)
    addItem(QString::fromLatin1(PenStyleNames[i]), static_cast<int>(i));
}

void TEasyPenStyleBox::SelectCurrent() { SelectStyle(static_cast<int>(FPenStyle)); }

void TEasyPenStyleBox::DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) {
  PaintPenStyleItem(painter, rect, itemData(index).toInt(), colors);
}

TEasyBrushStyleBox::TEasyBrushStyleBox(QWidget* parent) : TCustomEasyStyleBox(parent) { Rebuild(); }

void TEasyBrushStyleBox::SetBrushStyle(TBrushStyle style) {
  if (style == FBrushStyle)
    return;
  FBrushStyle = style;
  SelectCurrent();
}

void TEasyBrushStyleBox::FillItems() {
  for (std::size_t i = 0; i < BrushStyleNames.size(); ++i)
    addItem(QString::fromLatin1(BrushStyleNames[i]), static_cast<int>(i));
}

void TEasyBrushStyleBox::SelectCurrent() { SelectStyle(static_cast<int>(FBrushStyle)); }

void TEasyBrushStyleBox::DrawItem(QPainter& painter, const QRect& rect, int index, const TEasyBoxItemColors& colors) {
  PaintBrushStyleItem(painter, rect, itemData(index).toInt(), colors);
}
