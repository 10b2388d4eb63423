// File names as the system keeps them, bytes in no particular encoding, carried in a QString without loss.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A name in UTF-8 reads as Qt reads it; each byte that is not part of valid UTF-8 becomes one of the code units
// U+DC80..U+DCFF, which valid UTF-8 never gives (it holds no lone surrogates). Qt's own conversion
// (QFile::decodeName) turns such bytes into U+FFFD, and the name no longer names the file.
QString DecodeFileName(QByteArrayView bytes);
// The bytes again: a lone U+DC80..U+DCFF becomes its byte, everything else UTF-8.
QByteArray EncodeFileName(QStringView name);

// Whether the name, links followed, is a regular file or a folder; Qt's QFileInfo would look up the name
// Qt's conversion makes of it.
bool IsFileAt(QStringView name);
bool IsFolderAt(QStringView name);
