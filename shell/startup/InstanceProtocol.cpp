// The request a second start sends to the running instance.
#include "shell/startup/InstanceProtocol.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

// The frame is a 4-byte length, big-endian as QDataStream writes it, followed by the payload:
// magic, version, folder, token and arguments. A payload of 100 bytes gives a frame of 104.
QByteArray EncodeInstanceRequest(const TInstanceRequest& request) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  out << InstanceRequestMagic << InstanceProtocolVersion << request.WorkingDirectory << request.ActivationToken
      << request.Arguments;
  QByteArray frame;
  QDataStream header(&frame, QIODevice::WriteOnly);
  header << static_cast<quint32>(payload.size());
  return frame + payload;
}

// The buffer is left untouched until the header and the whole payload are there. A complete frame
// is removed even when it then proves invalid. An oversized length is rejected from the header
// alone, before any payload is waited for.
std::optional<TInstanceRequest> DecodeInstanceRequest(QByteArray& buffer, bool& invalid) {
  invalid = false;
  if (buffer.size() < 4)
    return std::nullopt;
  quint32 length = 0;
  {
    QDataStream header(buffer.left(4));
    header >> length;
  }
  if (length > MaxInstanceRequestBytes) {
    invalid = true;
    return std::nullopt;
  }
  // length is at most 4 MiB here, so 4 + length cannot overflow.
  if (static_cast<quint32>(buffer.size()) < 4 + length)
    return std::nullopt;
  const QByteArray payload = buffer.mid(4, length);
  buffer.remove(0, 4 + length);
  QDataStream in(payload);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  quint16 version = 0;
  in >> magic >> version;
  if (magic != InstanceRequestMagic || version != InstanceProtocolVersion) {
    invalid = true;
    return std::nullopt;
  }
  TInstanceRequest request;
  in >> request.WorkingDirectory >> request.ActivationToken >> request.Arguments;
  // A short read or bytes left after the arguments both make the frame invalid.
  if (in.status() != QDataStream::Ok || !in.atEnd()) {
    invalid = true;
    return std::nullopt;
  }
  return request;
}

// Single-character arguments, "-" among them, are never files.
bool IsFileArgument(const QString& argument) {
  return argument.size() > 1 && !argument.startsWith('-');
}

// Empty arguments and switches pass through unchanged. For example, "a/../b.php" against "/home/u"
// becomes "/home/u/b.php".
QStringList MakeArgumentsAbsolute(const QStringList& arguments, const QString& workingDirectory) {
  QStringList result;
  const QDir base(workingDirectory);
  for (const QString& argument : arguments)
    result << (argument.startsWith('-') || argument.isEmpty() ? argument
                                                              : QDir::cleanPath(base.absoluteFilePath(argument)));
  return result;
}
