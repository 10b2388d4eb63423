// FTP account records, legacy password scrambling and account-to-connection settings.
#include "ftp/accounts/FtpAccounts.h"

#include "platform/core/StrUtils.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

// The separator between the fields of a line in "ftp.dat" and "proxy.dat"; CheckStorableField
// refuses any value that contains it.
const QString FieldDelimiter = QStringLiteral("<~>");

QByteArray& ScrambleKey() {
  // A function-local static, so a key set by SetScrambleKey is what every later default-key call
  // of ScrambleField and UnscrambleField uses for the rest of the process.
  static QByteArray key = DefaultScrambleKey;
  return key;
}

int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  // Surrounding spaces are allowed; empty or non-numeric text gives fallback, e.g. " 2121 " gives
  // 2121 and "21a" gives fallback.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

bool IsYes(const QString& flag) {
  // Case and surrounding spaces are ignored, so " y " counts as yes; anything else, empty text
  // included, counts as no.
  return flag.trimmed().toUpper() == QLatin1String("Y");
}

} // namespace

QString DecodeFtpFileText(const QByteArray& bytes) {
  // Stateless, so hasError covers the whole buffer; on any invalid UTF-8 the bytes are read again
  // as Latin-1, which maps each byte to exactly one character.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  return decoder.hasError() ? QString::fromLatin1(bytes) : text;
}

const QByteArray DefaultScrambleKey = QByteArrayLiteral("q7#Lw2!Zr9@Ke4$X");

QByteArray GetScrambleKey() {
  return ScrambleKey();
}

void SetScrambleKey(const QByteArray& key) {
  // An empty key restores the default, so the stored key is never empty.
  ScrambleKey() = key.isEmpty() ? DefaultScrambleKey : key;
}

QString ScrambleField(const QString& text, const QByteArray& key) {
  const QByteArray bytes = text.toUtf8();
  QByteArray mixed(bytes.size(), '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i)
    mixed[i] = char(bytes[i] ^ key[i % key.size()]);
  return QStringLiteral("00-") + QString::fromLatin1(mixed.toHex());
}

QString UnscrambleField(const QString& stored, const QByteArray& key) {
  // Only "00-<hex>" is accepted; empty parts from repeated dashes are dropped and anything after
  // the second part is ignored.
  const QStringList words = stored.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  if (words.isEmpty() || words[0].trimmed() != QLatin1String("00") || words.size() < 2 || key.isEmpty())
    return QString();
  const QByteArray digits = words[1].trimmed().toLatin1();
  QByteArray bytes;
  // Hex digits are taken in pairs and an odd last digit is dropped; byte N is XOR-ed with key[N %
  // key size], e.g. "00-4a" gives the single byte 0x4a XOR key[0].
  for (qsizetype j = 0; j + 1 < digits.size(); j += 2) {
    const int high = HexDigitValue(digits[j]);
    const int low = HexDigitValue(digits[j + 1]);
    const int value = high < 0 || low < 0 ? 32 : high * 16 + low;
    bytes += char(value ^ static_cast<unsigned char>(key[(j / 2) % key.size()]));
  }
  // The bytes go through the same UTF-8-or-Latin-1 decoding as the files.
  return DecodeFtpFileText(bytes);
}

const TFtpProxy* FindProxyById(const std::vector<TFtpProxy>& proxies, const QString& id) {
  const QString wanted = id.trimmed();
  // Empty and "0" both mean no proxy.
  if (wanted.isEmpty() || wanted == QLatin1String("0"))
    return nullptr;
  for (const TFtpProxy& proxy : proxies)
    if (proxy.Id.trimmed() == wanted && !proxy.Name.trimmed().isEmpty())
      return &proxy;
  return nullptr;
}

QString NewProxyId(const std::vector<TFtpProxy>& proxies) {
  qint64 highest = 0; // wide, so that an Id of INT_MAX does not overflow
  for (const TFtpProxy& proxy : proxies)
    highest = std::max<qint64>(highest, NumberOr(proxy.Id, 0));
  return QString::number(highest + 1);
}

TFtpConnectionSettings MakeConnectionSettings(const TFtpConnection& connection,
                                              const std::vector<TFtpProxy>& proxies) {
  TFtpConnectionSettings settings;
  settings.Host = connection.Host;
  settings.User = connection.User;
  settings.Password = connection.Password;
  settings.InitialDir = connection.InitialDir;
  // Each number field falls back to its default when it is not a number.
  settings.Port = NumberOr(connection.Port, 21);
  // ServerType "1" maps to authentication 3 and "2" to 5; any other value, non-numbers included,
  // maps to 0.
  switch (NumberOr(connection.ServerType, 0)) {
  case 1: settings.Authentication = 3; break;
  case 2: settings.Authentication = 5; break;
  default: settings.Authentication = 0; break;
  }
  settings.IgnoreCertificate = IsYes(connection.IgnoreCert);
  if (const TFtpProxy* proxy = FindProxyById(proxies, connection.ProxyId)) {
    settings.UseProxy = true;
    settings.ProxyHost = proxy->Host;
    settings.ProxyUser = proxy->User;
    settings.ProxyPassword = proxy->Password;
    settings.ProxyPort = NumberOr(proxy->Port, 21);
    settings.ProxyType = NumberOr(proxy->ProxyType, fptSocks4);
    settings.Timeout = NumberOr(proxy->Timeout, 30);
    // A time-out of zero or below is replaced by 30, as a non-number is.
    if (settings.Timeout < 1)
      settings.Timeout = 30;
    settings.Passive = IsYes(proxy->Passive);
  }
  // The account's own choice wins over its proxy's.
  settings.Passive = connection.Passive.toUpper() == QLatin1String("Y");
  return settings;
}

QString CheckStorableField(const QString& caption, const QString& value) {
  // These are the three sequences "ftp.dat" and "proxy.dat" cannot hold; the caption is put into
  // the message as given.
  if (value.contains(FieldDelimiter) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
    return QStringLiteral("The %1 cannot contain \"<~>\" or a line break.").arg(caption);
  return QString();
}

QString CheckFtpConnection(const TFtpConnection& c) {
  // Checked in this order, and the first refusal is returned; Password is absent because it is not
  // written to the file.
  const std::pair<const char*, const QString*> fields[] = {
      {"connection name", &c.Name}, {"host", &c.Host},         {"user name", &c.User},
      {"initial folder", &c.InitialDir}, {"port", &c.Port},    {"proxy", &c.ProxyId},
      {"passive mode", &c.Passive}, {"server type", &c.ServerType}, {"certificate option", &c.IgnoreCert},
  };
  for (const auto& [caption, value] : fields) {
    const QString message = CheckStorableField(QLatin1String(caption), *value);
    if (!message.isEmpty())
      return message;
  }
  return QString();
}

QString CheckFtpProxy(const TFtpProxy& p) {
  const std::pair<const char*, const QString*> fields[] = {
      {"proxy name", &p.Name}, {"proxy id", &p.Id},          {"proxy type", &p.ProxyType},
      {"proxy host", &p.Host}, {"proxy port", &p.Port},      {"proxy user name", &p.User},
      {"time-out", &p.Timeout}, {"passive mode", &p.Passive}, {"default proxy flag", &p.IsDefault},
  };
  for (const auto& [caption, value] : fields) {
    const QString message = CheckStorableField(QLatin1String(caption), *value);
    if (!message.isEmpty())
      return message;
  }
  return QString();
}
