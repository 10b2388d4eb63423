// The user's FTP accounts and proxies as records, the legacy password scrambling, and how one account
// becomes the settings of one FTP connection.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One FTP account. Every field is text, in the order of its line in "ftp.dat".
struct TFtpConnection {
  QString Name;       // a blank trimmed name marks the record as deleted
  QString Host;
  QString User;
  QString Password;   // plain in memory, never in the file; empty = ask at each connection
  QString InitialDir;
  QString Port;       // decimal, 21 when not a number
  // In memory the Id of the proxy used ("0" or empty for none), so that deleting or moving proxies never
  // silently hands this account to another proxy; the file holds the proxy's position instead.
  QString ProxyId;
  QString Passive;    // "Y" or "N"
  QString ServerType; // "0" FTP, "1" implicit SSL, "2" explicit SSL
  QString IgnoreCert; // "Y" = accept the server's certificate unchecked
};

// One proxy server, in the order of its line in "proxy.dat".
struct TFtpProxy {
  QString Name;
  QString Id;        // unique among the loaded proxies; connections refer to it
  QString ProxyType; // "0" Socks V4 ... "6" Pipe, see TFtpAccountProxyType
  QString Host;
  QString Port;      // 21 when not a number
  QString User;
  QString Password;  // plain in memory, never in the file
  QString Timeout;   // seconds, 30 when not a number or below 1
  QString Passive;
  QString IsDefault; // "Y" for the one default proxy
};

// The same values as the control's TFtpProxyType, named apart so both headers can meet in one unit.
enum TFtpAccountProxyType {
  fptSocks4 = 0,
  fptSocks5 = 1,
  fptSiteHostname = 2,
  fptUserLogon = 3,
  fptUserNoLogon = 4,
  fptOpen = 5,
  fptPipe = 6,
};

// The tables an FTP window works on; positions are 1-based as the windows count them.
struct TFtpAccountTables {
  std::vector<TFtpConnection> Connections;
  std::vector<TFtpProxy> Proxies;
  int CurrentConnection = 0; // 0 or -1 when none is chosen
  int CurrentProxy = 0;
};

// What an FTP connection needs from an account record and its proxy.
struct TFtpConnectionSettings {
  QString Host;
  QString User;
  QString Password;
  QString InitialDir;
  int Port = 21;
  int Authentication = 0; // 0 plain, 3 implicit SSL, 5 explicit SSL
  bool IgnoreCertificate = false;
  bool UseProxy = false;
  QString ProxyHost;
  QString ProxyUser;
  QString ProxyPassword;
  int ProxyPort = 21;
  int ProxyType = fptSocks4;
  int Timeout = 30; // seconds
  bool Passive = false;
};

// The proxy whose Id is given, among the proxies not marked deleted; nullptr for "0", empty or unknown Ids.
const TFtpProxy* FindProxyById(const std::vector<TFtpProxy>& proxies, const QString& id);

// A proxy Id that no proxy in the list uses, for a proxy being added.
QString NewProxyId(const std::vector<TFtpProxy>& proxies);

// The connection settings of an account; the proxy fields stay empty when it uses no proxy (or its proxy
// has been deleted), so no proxy credentials travel with a direct connection.
TFtpConnectionSettings MakeConnectionSettings(const TFtpConnection& connection,
                                              const std::vector<TFtpProxy>& proxies);

// The message that refuses a value "ftp.dat" or "proxy.dat" cannot hold ("<~>", CR or LF), naming the
// field by caption; empty when the value can be stored.
QString CheckStorableField(const QString& caption, const QString& value);
// The first such message for a record's stored fields (the password is kept elsewhere), or empty.
QString CheckFtpConnection(const TFtpConnection& connection);
QString CheckFtpProxy(const TFtpProxy& proxy);

// Text of "ftp.dat" and "proxy.dat": UTF-8 when the bytes are valid UTF-8, else Latin-1, so that the 8-bit
// files of older versions lose no byte.
QString DecodeFtpFileText(const QByteArray& bytes);

// The 16-byte key of the scrambled passwords that older files hold. Only read now: nothing is scrambled
// into a file any more. The value is a setting so that files of another installation can be read.
extern const QByteArray DefaultScrambleKey;
QByteArray GetScrambleKey();
void SetScrambleKey(const QByteArray& key);

// "00-" and two lower-case hex digits per byte of the UTF-8 text, each XOR-ed with the key used cyclically.
QString ScrambleField(const QString& text, const QByteArray& key = GetScrambleKey());
// The text of a scrambled field; empty when the field is not of that form.
QString UnscrambleField(const QString& stored, const QByteArray& key = GetScrambleKey());
