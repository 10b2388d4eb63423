// Links in the text: the runs the colouring marks with the URL style, found under the mouse and followed.
// The address comes from the document, so it reaches the desktop only as a URL of a known harmless kind,
// never as a command line.
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "text/search/EasyLinks.h"

namespace {

bool IsOpenableScheme(const QString& scheme) {
  static const QString allowed[] = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                    QStringLiteral("mailto"), QStringLiteral("file")};
  return std::find(std::begin(allowed), std::end(allowed), scheme.toLower()) != std::end(allowed);
}

// The scheme the address names itself ("tel" of "tel:1"), lower-cased; empty when it names none.
QString ExplicitScheme(const QString& address) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
  const QRegularExpressionMatch match = scheme.match(address);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Hands web, FTP, mail and file addresses to the desktop; "www.example.org" without a scheme is a web address.
// An address that names another scheme is refused as it stands: read as a host and port ("tel:1" as
// "http://tel:1"), it would open as something it does not say. One the desktop cannot open is reported.
bool OpenLinkUrl(const WideString& address) {
  const QString text = QString::fromStdU16String(address).trimmed();
  QUrl url;
  if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
    url = QUrl(QStringLiteral("http://") + text);
  } else if (const QString scheme = ExplicitScheme(text); !scheme.isEmpty()) {
    if (!IsOpenableScheme(scheme))
      return false;
    url = QUrl(text);
  } else {
    url = QUrl::fromUserInput(text);
  }
  if (!url.isValid() || !IsOpenableScheme(url.scheme()))
    return false;
  if (OpenUrl(url))
    return true;
  ReportShellOpenFailure(nullptr, text);
  return false;
}

} // namespace

WideString TCustomEasyEdit::LinkAtPoint(int x, int y) {
  TCustomEasyEditSource& source = EditSource();
  if (!source.IsUrlHighlightActive() || y < TextTop() || x < TextLeft())
    return {};
  TEasyWrapPart part = 0;
  TPoint pos = ClientToTextPos({x, y}, false, part);
  const TEasyStrings& lines = source.Lines();
  if (pos.Y < 0 || pos.Y >= lines.GetCount())
    return {};
  // The character under the point, not the nearer gap between characters.
  if (pos.X > 0 && TextPosToClient(pos, part).X > x)
    --pos.X;
  const WideString text = lines.GetRaw(pos.Y);
  int index = pos.X;
  if (source.KeepsTabs()) {
    int offset = 0;
    int width = 0;
    index = source.TabStops().ColumnToCharPos(text, pos.X, offset, width);
  }
  const int size = static_cast<int>(text.size());
  if (index < 0 || index >= size)
    return {};
  source.ParseToLine(pos.Y);
  const std::uint16_t style = static_cast<std::uint16_t>(source.GetUrlStyle());
  const auto isLink = [&](int i) { return lines.GetCharStyle(pos.Y, i + 1) == style; };
  if (!isLink(index))
    return {};
  int first = index;
  int last = index;
  while (first > 0 && isLink(first - 1))
    --first;
  while (last + 1 < size && isLink(last + 1))
    ++last;
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

bool TCustomEasyEdit::IsLinkAtPoint(int x, int y) { return !LinkAtPoint(x, y).empty(); }

void TCustomEasyEdit::FollowLinkAtPoint(int x, int y) {
  const WideString url = LinkAtPoint(x, y);
  if (!url.empty())
    FollowLink(url);
}

bool TCustomEasyEdit::FollowLink(const WideString& url) {
  WideString address = url;
  const QString upper = QString::fromStdU16String(url).toUpper();
  if (IsEMail(WideToUtf8(url)) && !upper.contains(QStringLiteral("MAILTO:")))
    address = u"mailto:" + address;
  bool handled = false;
  if (OnUrlJump)
    OnUrlJump(*this, address, handled);
  return handled || OpenLinkUrl(address);
}
