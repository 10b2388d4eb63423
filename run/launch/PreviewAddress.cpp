/*
 * Builds the preview's address label and filters its page source. PreviewAddressText returns a
 * single space for about:blank; otherwise it puts the document's name in place of the first
 * occurrence of the temporary copy's name, hides the loopback host behind "/.../", and puts a
 * space in front. PageSourceText drops a source that has fewer than five characters once trimmed.
 */
#include "run/launch/PreviewAddress.h"

#include <QFileInfo>

namespace {

QString ReplaceFirstIgnoringCase(const QString& text, const QString& from, const QString& to) {
  if (from.isEmpty())
    return text;
  const qsizetype at = text.indexOf(from, 0, Qt::CaseInsensitive);
  if (at < 0)
    return text;
  QString result = text;
  return result.replace(at, from.size(), to);
}

} // namespace

QString PreviewAddressText(const QString& url, const QString& tempRunFileName, const QString& runningFileName,
                           const QString& port) {
  QString address = url;
  if (address.trimmed().toLower() == u"about:blank")
    return QString(u' ');
  if (!tempRunFileName.isEmpty()) {
    const QString documentName = QFileInfo(runningFileName).fileName();
    address = ReplaceFirstIgnoringCase(address, QFileInfo(tempRunFileName).fileName(),
                                       documentName.isEmpty() ? runningFileName : documentName);
  }
  const QString withPort = QStringLiteral("/127.0.0.1:") + port + u'/';
  if (address.toLower().contains(withPort))
    address = ReplaceFirstIgnoringCase(address, withPort, QStringLiteral("/.../"));
  else if (address.startsWith(u"http", Qt::CaseInsensitive))
    address = ReplaceFirstIgnoringCase(address, QStringLiteral("/127.0.0.1/"), QStringLiteral("/.../"));
  return u' ' + address;
}

QString PageSourceText(const QString& source) {
  return source.trimmed().size() < 5 ? QString() : source;
}
