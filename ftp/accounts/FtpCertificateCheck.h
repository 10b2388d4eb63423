// The check of an FTP server's certificate that both FTP windows make when the control asks: whether it
// names the host, which conditions the user is told about, and the user's answer.
#pragma once

#include <QString>

#include "ftp/accounts/FtpAccounts.h"
#include "ftp/control/FtpControlTypes.h"

class QWidget;

// One presented name against the host, without regard to case; a trailing dot on either is ignored and
// the host is compared in its ASCII (punycode) form. "*" stands only for the whole left-most label and
// matches exactly one label: "*.example.com" fits "ftp.example.com", not "example.com" nor
// "a.b.example.com"; "f*.example.com" and wildcards over fewer than two labels ("*.com") fit nothing.
bool HostNameMatchesPattern(const QString& pattern, const QString& host);

// Whether the certificate was issued for the host: an IP address against the certificate's IP addresses,
// a name against its DNS names, or against its common name only when it has no DNS name. A certificate
// without alternative names is also taken for an IP address written as its common name.
bool CertificateMatchesHost(const TFtpRemoteCertificate& certificate, const QString& host);

// The lines ("- ..." + CR LF) telling what is wrong with the certificate, empty when nothing is.
// Valid becomes false when the name does not fit; the findings count only when Valid arrives false.
QString CertificateConditions(const TFtpRemoteCertificate& certificate, const QString& host, bool TrustedRoot,
                              bool ValidDate, bool ValidSignature, bool& Valid);

// The question asked when there are conditions.
QString SecurityAlertText(const QString& conditions);

// The control's OnAuthenticate for a connection: accepts unchecked when the connection ignores
// certificates, else asks "Security Alert" (through the message-box seam) when anything is wrong; Yes
// accepts, No leaves Valid as the check made it. A Yes holds, while the program runs, for later connections
// to the same server and port that present the same certificate.
void AuthenticateServerCertificate(QWidget* parent, const TFtpConnectionSettings& settings,
                                   const TFtpRemoteCertificate& RemoteCertificate, bool TrustedRoot,
                                   bool ValidDate, bool ValidSignature, bool& Valid);
