// The request a second start sends to the running instance, and its answer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TInstanceRequest {
  QString WorkingDirectory;
  QString ActivationToken; // lets the desktop raise the running window on the sender's behalf
  QStringList Arguments;   // file arguments made absolute; switches as given
  bool operator==(const TInstanceRequest&) const = default;
};

inline constexpr quint32 InstanceRequestMagic = 0x415A5231; // "AZR1"
inline constexpr quint32 InstanceReplyMagic = 0x415A4F4B;   // "AZOK"
inline constexpr quint16 InstanceProtocolVersion = 1;
// Bounds what a peer can make the running instance read.
inline constexpr quint32 MaxInstanceRequestBytes = 4 * 1024 * 1024;

// A length-prefixed frame.
QByteArray EncodeInstanceRequest(const TInstanceRequest& request);
// Takes one whole frame off the front of the buffer. Empty while the frame is incomplete; Invalid is set
// when the data is no request of this program (wrong magic, version or size).
std::optional<TInstanceRequest> DecodeInstanceRequest(QByteArray& buffer, bool& invalid);

// Whether an argument of a start names a file to open. Only "-" starts a switch: "/" starts every absolute path.
bool IsFileArgument(const QString& argument);

// The arguments of a start, file arguments made absolute against the sender's working folder. Only "-"
// introduces a switch; "/sleep" is a path.
QStringList MakeArgumentsAbsolute(const QStringList& arguments, const QString& workingDirectory);
