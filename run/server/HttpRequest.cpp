// Incremental reading of an HTTP/1.0 or HTTP/1.1 request head.
#include "run/server/HttpRequest.h"

namespace {

// The wanted prefix includes the colon, so a header name followed by a blank before its colon
// matches no field.
bool StartsWithNoCase(const QByteArray& line, const char* prefix) {
  const QByteArray wanted(prefix);
  return line.size() >= wanted.size() && line.first(wanted.size()).compare(wanted, Qt::CaseInsensitive) == 0;
}

// pos is left after the word, so successive calls walk the method, target and version in turn. The
// result is empty once the line is used up.
QByteArray NextWord(const QByteArray& line, qsizetype& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
    ++pos;
  const qsizetype start = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
    ++pos;
  return line.mid(start, pos - start);
}

} // namespace

// Only complete lines are consumed. Once the blank line sets Done, the loop stops, and the bytes
// after it stay in buffer as the start of the body.
THttpRequestParser::TState THttpRequestParser::Feed(QByteArray& buffer) {
  qsizetype consumed = 0;
  while (FState == TState::RequestLine || FState == TState::Headers) {
    const qsizetype lf = buffer.indexOf('\n', consumed);
    if (lf < 0) {
      // An unfinished line is bounded too, so a client that never sends LF cannot grow the buffer
      // without limit.
      if (buffer.size() - consumed > FLimits.MaxLineLength)
        Fail(FState == TState::RequestLine ? 400 : 431);
      break;
    }
    QByteArray line = buffer.mid(consumed, lf - consumed);
    consumed = lf + 1;
    // Dropping the CR here means a bare LF is also accepted as a line end.
    if (line.endsWith('\r'))
      line.chop(1);
    if (line.size() > FLimits.MaxLineLength) {
      Fail(FState == TState::RequestLine ? 400 : 431);
    } else if (FState == TState::RequestLine) {
      ParseRequestLine(line);
    } else if (line.isEmpty()) {
      FState = TState::Done;
    } else {
      ParseHeaderLine(line);
    }
  }
  buffer.remove(0, consumed);
  return FState;
}

void THttpRequestParser::ParseRequestLine(const QByteArray& line) {
  qsizetype pos = 0;
  // The request is reset on each request line so no field from an earlier request carries over.
  FRequest = THttpRequest();
  FRequest.RequestMethod = NextWord(line, pos).toUpper();
  const QByteArray target = NextWord(line, pos);
  const QByteArray version = NextWord(line, pos).toUpper().trimmed();
  if (FRequest.RequestMethod.isEmpty() || target.isEmpty())
    return Fail(400);
  const qsizetype question = target.indexOf('?');
  FRequest.RequestTarget = target;
  FRequest.Path = question < 0 ? target : target.left(question);
  FRequest.Params = question < 0 ? QByteArray() : target.mid(question + 1);
  // A request line with no version, such as "GET /", is treated as HTTP/1.0.
  FRequest.RequestVersion = version.isEmpty() ? QByteArray("HTTP/1.0") : version;
  // The version goes back in the status line, so only the two this server speaks are taken.
  if (FRequest.RequestVersion != "HTTP/1.0" && FRequest.RequestVersion != "HTTP/1.1") {
    FRequest.RequestVersion.clear();
    return Fail(400);
  }
  FState = TState::Headers;
}

void THttpRequestParser::ParseHeaderLine(const QByteArray& line) {
  // Each line is counted with 2 bytes for CR LF, even when only LF was sent.
  FHeaderBytes += line.size() + 2;
  if (FRequest.RequestHeaders.size() >= FLimits.MaxHeaderLines || FHeaderBytes > FLimits.MaxHeaderBytes)
    return Fail(431);
  FRequest.RequestHeaders.append(line);
  const qsizetype colon = line.indexOf(':');
  // A line without a colon is still kept in RequestHeaders and counted, but sets no field.
  if (colon < 0)
    return;
  const QByteArray value = line.mid(colon + 1).trimmed();
  if (StartsWithNoCase(line, "content-type:")) {
    FRequest.RequestContentType = value;
  } else if (StartsWithNoCase(line, "content-length:")) {
    // At most 18 digits keeps toLongLong within qint64, since 999999999999999999 is below 2^63. A
    // sign, a blank or any other character is refused with 400.
    bool ok = !value.isEmpty() && value.size() <= 18;
    for (char c : value)
      ok = ok && c >= '0' && c <= '9';
    if (!ok)
      return Fail(400);
    // A repeated Content-Length simply overwrites the earlier value.
    FRequest.RequestContentLength = value.toLongLong();
    if (FRequest.RequestContentLength > FLimits.MaxBodySize)
      return Fail(413);
  } else if (StartsWithNoCase(line, "transfer-encoding:")) {
    // Chunked is the one coding every client may use for a body; others are not understood.
    if (value.toLower() != "chunked")
      return Fail(501);
    FRequest.RequestChunked = true;
  } else if (StartsWithNoCase(line, "expect:")) {
    // Any other Expect value clears the flag that a previous Expect line set.
    FRequest.RequestExpectContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
  } else if (StartsWithNoCase(line, "accept:")) {
    FRequest.RequestAccept = value;
  } else if (StartsWithNoCase(line, "referer:")) {
    FRequest.RequestReferer = value;
  } else if (StartsWithNoCase(line, "accept-language:")) {
    FRequest.RequestAcceptLanguage = value;
  } else if (StartsWithNoCase(line, "accept-encoding:")) {
    FRequest.RequestAcceptEncoding = value;
  } else if (StartsWithNoCase(line, "user-agent:")) {
    FRequest.RequestUserAgent = value;
  } else if (StartsWithNoCase(line, "host:")) {
    FRequest.RequestHost = value;
  } else if (StartsWithNoCase(line, "connection:")) {
    FRequest.RequestConnection = value;
  } else if (StartsWithNoCase(line, "cookie:")) {
    // Several Cookie lines are joined with "; " into one value, as a single header would carry
    // them.
    if (!FRequest.RequestCookie.isEmpty())
      FRequest.RequestCookie += "; ";
    FRequest.RequestCookie += value;
  }
}

void THttpRequestParser::Fail(int status) {
  // The Failed state ends Feed's loop, and the same state is returned on every later call.
  FState = TState::Failed;
  FFailureStatus = status;
}
