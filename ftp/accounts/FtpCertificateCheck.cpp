// The server-certificate check of the FTP windows.
#include "ftp/accounts/FtpCertificateCheck.h"

#include <QHostAddress>
#include <QUrl>

#include <set>

#include "platform/qt/Seams.h"

namespace {

// Every line of the alert text ends in CR LF.
const QString LineEnd = QStringLiteral("\r\n");

// Certificates the user accepted while the program runs, as server and fingerprint: each transfer opens its
// own connection, and one answer is meant for all of them.
std::set<QString>& AcceptedCertificates() {
  // Lives until the program ends, and nothing here removes entries, so an accepted certificate
  // stays accepted for every later connection.
  static std::set<QString> accepted;
  return accepted;
}

QString AcceptedKey(const TFtpConnectionSettings& settings, const TFtpRemoteCertificate& certificate) {
  // Without a fingerprint there is no key, so such a certificate is never remembered and the
  // question comes each time.
  if (certificate.Fingerprint.empty()) return QString();
  // The host is trimmed and lower-cased, then the port and fingerprint follow, e.g. "
  // FTP.Example.com" on port 21 gives "ftp.example.com 21 " plus the fingerprint.
  return settings.Host.trimmed().toLower() + QLatin1Char(' ') + QString::number(settings.Port) + QLatin1Char(' ') +
         QString::fromStdString(certificate.Fingerprint);
}

bool IsIpAddress(const QString& host, QHostAddress* address = nullptr) {
  QHostAddress parsed;
  // Any text QHostAddress parses as an IPv4 or IPv6 address counts as an address.
  if (!parsed.setAddress(host)) return false;
  if (address) *address = parsed;
  return true;
}

QString WithoutTrailingDot(QString name) {
  // Only one trailing dot is removed.
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  return name;
}

// Certificates carry names in ASCII; a host typed with other letters is compared in its punycode form.
QString ReferenceName(const QString& host) {
  const QString name = WithoutTrailingDot(host.trimmed());
  // toAce gives an empty result when the name cannot be converted; the typed name is then compared
  // as it is.
  const QByteArray ace = QUrl::toAce(name);
  return (ace.isEmpty() ? name : QString::fromLatin1(ace)).toLower();
}

} // namespace

bool HostNameMatchesPattern(const QString& pattern, const QString& host) {
  const QString reference = ReferenceName(host);
  const QString presented = WithoutTrailingDot(pattern.trimmed()).toLower();
  if (reference.isEmpty() || presented.isEmpty()) return false;
  if (!presented.contains(QLatin1Char('*'))) return presented == reference;

  // Only a leading "*." with no other star is a usable wildcard.
  if (!presented.startsWith(QLatin1String("*.")) || presented.count(QLatin1Char('*')) != 1) return false;
  const QString parent = presented.mid(2);
  // "*.com" would vouch for a whole top-level domain.
  if (!parent.contains(QLatin1Char('.')) || parent.startsWith(QLatin1Char('.')) || IsIpAddress(reference))
    return false;
  // The host's first label is cut off and the rest compared with the wildcard's parent:
  // "ftp.example.com" leaves "example.com", which fits "*.example.com"; "a.b.example.com" leaves
  // "b.example.com", which does not; a host with no dot, or starting with one, fails.
  const qsizetype firstDot = reference.indexOf(QLatin1Char('.'));
  return firstDot > 0 && reference.mid(firstDot + 1) == parent;
}

bool CertificateMatchesHost(const TFtpRemoteCertificate& certificate, const QString& host) {
  QHostAddress address;
  // An IP host is checked only against address entries, never against DNS names.
  if (IsIpAddress(host.trimmed(), &address)) {
    for (const std::string& presented : certificate.IpAddresses)
      if (QHostAddress(QString::fromStdString(presented)).isEqual(address)) return true;
    QHostAddress commonName;
    // The common name stands in only when the certificate has neither DNS names nor IP addresses.
    return certificate.DnsNames.empty() && certificate.IpAddresses.empty() &&
           commonName.setAddress(QString::fromStdString(certificate.Name)) && commonName.isEqual(address);
  }
  // When DNS names are present, the common name is ignored.
  if (certificate.DnsNames.empty()) return HostNameMatchesPattern(QString::fromStdString(certificate.Name), host);
  for (const std::string& presented : certificate.DnsNames)
    if (HostNameMatchesPattern(QString::fromStdString(presented), host)) return true;
  return false;
}

QString CertificateConditions(const TFtpRemoteCertificate& certificate, const QString& host, bool TrustedRoot,
                              bool ValidDate, bool ValidSignature, bool& Valid) {
  QString message;
  // The three flags are reported only when the caller's Valid arrived false.
  if (!Valid) {
    if (!ValidDate) message += QStringLiteral("- Certificate date is invalid") + LineEnd;
    if (!TrustedRoot) message += QStringLiteral("- Certificate Authority is not trusted") + LineEnd;
    if (!ValidSignature) message += QStringLiteral("- Certificate does not contain a valid signature") + LineEnd;
  }
  // The name is checked whatever Valid was, so a certificate accepted otherwise is still turned
  // down when it names another host.
  if (!CertificateMatchesHost(certificate, host)) {
    Valid = false;
    message += QStringLiteral("- The name on the security certificate does not match the name of the site") + LineEnd;
  }
  return message;
}

QString SecurityAlertText(const QString& conditions) {
  return QStringLiteral("The following conditions are true:") + LineEnd + LineEnd + conditions + LineEnd + LineEnd +
         QStringLiteral("Do you still want to authenticate?");
}

void AuthenticateServerCertificate(QWidget* parent, const TFtpConnectionSettings& settings,
                                   const TFtpRemoteCertificate& RemoteCertificate, bool TrustedRoot,
                                   bool ValidDate, bool ValidSignature, bool& Valid) {
  // Ignoring certificates skips every check, the name included.
  if (settings.IgnoreCertificate) {
    Valid = true;
    return;
  }
  const QString conditions =
      CertificateConditions(RemoteCertificate, settings.Host, TrustedRoot, ValidDate, ValidSignature, Valid);
  // With no conditions, nothing is asked and Valid stays as it arrived.
  if (conditions.isEmpty()) return;
  const QString key = AcceptedKey(settings, RemoteCertificate);
  // An earlier Yes for this server, port and fingerprint accepts without asking.
  if (!key.isEmpty() && AcceptedCertificates().count(key)) {
    Valid = true;
    return;
  }
  // Conditions are non-empty only when Valid is false here, so No leaves the connection refused;
  // Yes also remembers the certificate when it has a key.
  if (ShowMessageBox(parent, SecurityAlertText(conditions), QStringLiteral("Security Alert"),
                     MB_YESNO | MB_ICONWARNING) == IDYES) {
    Valid = true;
    if (!key.isEmpty()) AcceptedCertificates().insert(key);
  }
}
