// The accessible text of an editor window over the edit-control interface of its editor: read, changed and
// acted on.
#include "editor/control/EasyEditorAccessible.h"

#include <QAccessibleWidget>

#include <array>
#include <mutex>
#include <utility>

#include "editor/control/EasyEditWidget.h"

namespace {

// Accessibility tools count a line break as one character.
constexpr int BreakLength = 1;

// What the edit-control messages that change the text do, offered as actions: cut, copy and paste work on
// the selection as the editor's commands do, undo takes back one step, and the scroll actions move the view
// by one line or column without moving the caret.
enum class TTextAction { Cut, Copy, Paste, Undo, ScrollUp, ScrollDown, ScrollLeft, ScrollRight };

const std::array<std::pair<TTextAction, QString>, 8>& TextActions() {
  static const std::array<std::pair<TTextAction, QString>, 8> actions = {{
      {TTextAction::Cut, QStringLiteral("Cut")},
      {TTextAction::Copy, QStringLiteral("Copy")},
      {TTextAction::Paste, QStringLiteral("Paste")},
      {TTextAction::Undo, QStringLiteral("Undo")},
      {TTextAction::ScrollUp, QAccessibleActionInterface::scrollUpAction()},
      {TTextAction::ScrollDown, QAccessibleActionInterface::scrollDownAction()},
      {TTextAction::ScrollLeft, QAccessibleActionInterface::scrollLeftAction()},
      {TTextAction::ScrollRight, QAccessibleActionInterface::scrollRightAction()},
  }};
  return actions;
}

class TEasyEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
  explicit TEasyEditAccessible(TEasyEditWidget* widget)
      : QAccessibleWidget(widget, QAccessible::EditableText), FWidget(*widget) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Each change selects its range first and replaces the selection, as one undo step; the caret stays
  // behind the new text. A read-only text refuses them all.
  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    TCustomEasyEdit& e = Editor();
    if (e.ReadOnly())
      return;
    TCustomEasyEditSource& source = e.EditSource();
    source.BeginUndoBlock();
    e.SetSel(startOffset, endOffset, BreakLength);
    e.SetSelText(text.toStdU16String());
    source.EndUndoBlock();
    e.MakeCaretVisible();
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    for (const auto& [action, name] : TextActions())
      if (Offers(action))
        names << name;
    return names;
  }
  void doAction(const QString& actionName) override {
    for (const auto& [action, name] : TextActions())
      if (name == actionName && Offers(action)) {
        Run(action);
        return;
      }
    QAccessibleWidget::doAction(actionName);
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

  bool Offers(TTextAction action) const {
    TCustomEasyEdit& e = Editor();
    switch (action) {
    case TTextAction::Cut: return e.HasSelection() && !e.ReadOnly();
    case TTextAction::Copy: return e.HasSelection();
    case TTextAction::Paste: return !e.ReadOnly();
    case TTextAction::Undo: return !e.ReadOnly() && e.EditSource().CanUndo();
    default: return true;
    }
  }

  void Run(TTextAction action) {
    TCustomEasyEdit& e = Editor();
    switch (action) {
    case TTextAction::Cut: e.CutToClipboard(); break;
    case TTextAction::Copy: e.CopyToClipboard(); break;
    case TTextAction::Paste: e.PasteFromClipboard(); break;
    case TTextAction::Undo: e.UndoRedoCommand(ecUndo); break;
    case TTextAction::ScrollUp: e.VertScroll(EasyScrollLineUp, 0); break;
    case TTextAction::ScrollDown: e.VertScroll(EasyScrollLineDown, 0); break;
    case TTextAction::ScrollLeft: e.HorzScroll(EasyScrollLineUp, 0); break;
    case TTextAction::ScrollRight: e.HorzScroll(EasyScrollLineDown, 0); break;
    }
  }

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
