// The accessible text of an editor window over the edit-control interface of its editor.
#include "editor/control/EasyEditorAccessible.h"

#include <QAccessibleWidget>

#include <mutex>

#include "editor/control/EasyEditWidget.h"

namespace {

// Accessibility tools count a line break as one character.
constexpr int BreakLength = 1;

class TEasyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TEasyEditAccessible(TEasyEditWidget* widget)
      : QAccessibleWidget(widget, QAccessible::EditableText), FWidget(*widget) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = !Editor().ReadOnly();
    state.readOnly = Editor().ReadOnly();
    state.selectableText = true;
    return state;
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0)
      Editor().GetSel(*startOffset, *endOffset, BreakLength);
  }
  int selectionCount() const override { return Editor().HasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0)
      Editor().Deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0)
      Editor().SetSel(startOffset, endOffset, BreakLength);
  }
  int cursorPosition() const override { return Editor().PosToCharIndex(Editor().CaretPos(), BreakLength); }
  void setCursorPosition(int position) override {
    Editor().Deselect();
    Editor().SetCaretPos(Editor().CharIndexToPos(position, BreakLength));
  }

  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  QString text(int startOffset, int endOffset) const override {
    return QString::fromStdU16String(Editor().GetTextRange(startOffset, endOffset, u"\n"));
  }
  // A line is read from its line alone; the other boundaries look at the whole text.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override {
    if (boundaryType != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    TCustomEasyEdit& e = Editor();
    const int line = e.LineFromChar(offset, BreakLength);
    *startOffset = e.LineIndex(line, BreakLength);
    *endOffset = *startOffset + static_cast<int>(e.GetLine(line).size());
    if (line + 1 < e.Lines().GetCount())
      ++*endOffset;
    return text(*startOffset, *endOffset);
  }
  int characterCount() const override {
    const int count = Editor().Lines().GetCount();
    return count == 0 ? 0 : Editor().LineIndex(count, BreakLength) - BreakLength;
  }
  QRect characterRect(int offset) const override {
    TCustomEasyEdit& e = Editor();
    const TPoint pos = e.CharIndexToPos(offset, BreakLength);
    const TPoint client = e.TextPosToClient(pos, 0);
    const QPoint global = FWidget.viewport()->mapToGlobal(QPoint(client.X, client.Y));
    return QRect(global, QSize(e.CharWidth(), e.LineHeight()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    TCustomEasyEdit& e = Editor();
    const QPoint client = FWidget.viewport()->mapFromGlobal(point);
    if (!FWidget.viewport()->rect().contains(client))
      return -1;
    TEasyWrapPart part = 0;
    return e.PosToCharIndex(e.ClientToTextPos({client.x(), client.y()}, false, part), BreakLength);
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    TCustomEasyEdit& e = Editor();
    e.SetCaretPos(e.CharIndexToPos(startIndex, BreakLength));
    e.MakeCaretVisible();
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

private:
  TCustomEasyEdit& Editor() const { return FWidget.Editor(); }
  TEasyEditWidget& FWidget;
};

// The window class has no meta-object of its own, so it asks under its base's name and is recognised by its
// type. Only that name is tried: objects of libraries built without type information (the web view's) come
// here too, and a dynamic_cast on them crashes.
QAccessibleInterface* EasyEditAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(QAbstractScrollArea::staticMetaObject.className()))
    return nullptr;
  if (auto* widget = dynamic_cast<TEasyEditWidget*>(object))
    return new TEasyEditAccessible(widget);
  return nullptr;
}

} // namespace

void InstallEasyEditAccessible() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(EasyEditAccessibleFactory); });
}

void NotifyEasyEditAccessible(TEasyEditWidget& widget) {
  if (!QAccessible::isActive())
    return;
  TCustomEasyEdit& e = widget.Editor();
  QAccessibleTextCursorEvent caret(&widget, e.PosToCharIndex(e.CaretPos(), BreakLength));
  QAccessible::updateAccessibility(&caret);
  int start = 0;
  int end = 0;
  e.GetSel(start, end, BreakLength);
  // Only a change of the selection is news.
  const QPoint selection(start, end);
  const QVariant last = widget.property("easyAccessibleSelection");
  if (last.isValid() && last.toPoint() == selection)
    return;
  widget.setProperty("easyAccessibleSelection", selection);
  QAccessibleTextSelectionEvent selected(&widget, start, end);
  QAccessible::updateAccessibility(&selected);
}
