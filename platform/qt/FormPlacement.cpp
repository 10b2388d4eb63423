// Window size and position kept per screen resolution.
#include "platform/qt/FormPlacement.h"

#include "platform/core/PlatformError.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, key names and centring both use 1024x768.
  return screen ? screen->size() : QSize(1024, 768);
}

QString ClassNamePart(const QWidget* form) {
  QString name = QString::fromLatin1(form->metaObject()->className());
  // Drops a single leading T, so a class TFtpDialog gives "FtpDialog_".
  if (name.startsWith('T'))
    name.remove(0, 1);
  return name + "_";
}

std::string Name(const QString& prefix, const QWidget* form, const char* item) {
  // Builds a key name such as "1024x768_FtpDialog_Width" from the resolution prefix, the class
  // part and the item.
  return (prefix + ClassNamePart(form) + item).toStdString();
}

} // namespace

QString FormPlacementPrefix(QSize screen, const QWidget* form) {
  return QString("%1x%2_").arg(screen.width()).arg(screen.height()) + ClassNamePart(form);
}

void SaveFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix, int offset) {
  SaveFormPlacement(root, key, form, prefix, offset, PrimaryScreenSize());
}

void SaveFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix, int offset,
                       QSize screen) {
  // The prefix handed back holds only the resolution. Name adds the class part for each key.
  prefix = QString("%1x%2_").arg(screen.width()).arg(screen.height());
  const bool maximized = form->isMaximized();
  // A maximized window writes only State, so the last normal size and position stay stored for the
  // next restore.
  RegWriteInteger(root, key, Name(prefix, form, "State"), maximized ? 2 : 0);
  if (maximized)
    return;
  RegWriteInteger(root, key, Name(prefix, form, "Width"), form->width());
  RegWriteInteger(root, key, Name(prefix, form, "Height"), form->height());
  // The position is stored with offset added, for example x 100 with offset 20 stores 120. Restore
  // reads it back unchanged.
  RegWriteInteger(root, key, Name(prefix, form, "Left"), form->x() + offset);
  RegWriteInteger(root, key, Name(prefix, form, "Top"), form->y() + offset);
}

void RestoreFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix,
                          bool restorePosition, bool restoreSize) {
  RestoreFormPlacement(root, key, form, prefix, restorePosition, restoreSize, PrimaryScreenSize());
}

void RestoreFormPlacement(TRegRoot root, const std::string& key, QWidget* form, QString& prefix,
                          bool restorePosition, bool restoreSize, QSize screen) {
  // A call that restores neither position nor size is rejected before anything is read.
  if (!restorePosition && !restoreSize)
    throw EPlatformError("Empty RestoreFormPlacement function call");
  prefix = QString("%1x%2_").arg(screen.width()).arg(screen.height());
  int width = form->width();
  int height = form->height();
  if (restoreSize) {
    // Leaving the maximized and minimized states first lets the stored size apply to the normal
    // window. Maximized is set again at the end when State says 2.
    form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // A missing key keeps the window's current size.
    width = RegReadInteger(root, key, Name(prefix, form, "Width"), width);
    height = RegReadInteger(root, key, Name(prefix, form, "Height"), height);
  }
  // A window cannot place itself under Wayland; the size still applies there. Without a stored position the
  // window is not moved at all, so that a dialog still opens centred over its parent.
  if (restorePosition)
    form->move(RegReadInteger(root, key, Name(prefix, form, "Left"), (screen.width() - width) / 2),
               RegReadInteger(root, key, Name(prefix, form, "Top"), (screen.height() - height) / 2));
  // When only the position is restored, width and height are still the current size, so this
  // resize changes nothing.
  form->resize(width, height);
  // Maximizing last keeps the restored size as the normal geometry the window returns to.
  if (restoreSize && RegReadInteger(root, key, Name(prefix, form, "State"), 0) == 2)
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}
