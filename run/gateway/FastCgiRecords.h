// FastCGI records as a web server writes and reads them: the request going out (begin, parameters, body) and
// the answer coming back (standard output, standard error, end), one request per connection.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace FastCgi {

enum TRecordType : quint8 {
  BeginRequest = 1,
  AbortRequest = 2,
  EndRequest = 3,
  Params = 4,
  Stdin = 5,
  Stdout = 6,
  Stderr = 7,
  GetValues = 9,
  GetValuesResult = 10,
};

constexpr qsizetype HeaderSize = 8;
constexpr qsizetype MaxContent = 65535;

// Begin (responder role, the connection closed by the server after the answer), parameters from "NAME=value"
// entries, and the body on standard input, each stream closed by its empty record. A parameter that cannot fit
// one record is left out: the interpreter reads only whole name-value pairs from each record.
QByteArray RequestRecords(quint16 requestId, const QStringList& environment, const QByteArray& body);

// A management query for the named values, which only a FastCGI server answers.
QByteArray GetValuesRecord(const QList<QByteArray>& names);

struct TRecord {
  quint8 Type = 0;
  quint16 RequestId = 0;
  QByteArray Content;
};

// Splits the bytes of a connection into records; fails on a version other than 1.
class TRecordReader {
public:
  void Feed(const char* data, qsizetype size);
  // The next complete record; false when none is complete yet or the stream failed.
  bool Next(TRecord& record);
  bool Failed() const { return FFailed; }
  bool Empty() const { return FBuffer.size() == FOffset; }
  void Reset();

private:
  QByteArray FBuffer;
  qsizetype FOffset = 0;
  bool FFailed = false;
};

} // namespace FastCgi
