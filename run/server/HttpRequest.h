// One HTTP request head read incrementally from a connection's bytes, with bounds on everything it keeps.
#pragma once

#include <QByteArray>
#include <QList>

struct THttpLimits {
  qsizetype MaxLineLength = 8 * 1024;
  int MaxHeaderLines = 100;
  qsizetype MaxHeaderBytes = 64 * 1024;
  qint64 MaxBodySize = 64LL * 1024 * 1024;
};

// The parts of a request as the server and its owner see them. Path and Params stay undecoded.
struct THttpRequest {
  QByteArray RequestMethod;
  QByteArray RequestTarget; // path and query exactly as the request line gave them
  QByteArray Path;
  QByteArray Params;
  QByteArray RequestVersion;
  QList<QByteArray> RequestHeaders; // every header line of this request, as received
  qint64 RequestContentLength = 0;
  bool RequestChunked = false; // the body comes in chunks and its length is known only at its end
  bool RequestExpectContinue = false; // the client waits for "100 Continue" before it sends the body
  QByteArray RequestContentType;
  QByteArray RequestAccept;
  QByteArray RequestReferer;
  QByteArray RequestAcceptLanguage;
  QByteArray RequestAcceptEncoding;
  QByteArray RequestUserAgent;
  QByteArray RequestHost;
  QByteArray RequestConnection;
  QByteArray RequestCookie; // the Cookie lines joined with "; "
};

class THttpRequestParser {
public:
  enum class TState { RequestLine, Headers, Done, Failed };

  explicit THttpRequestParser(const THttpLimits& limits) : FLimits(limits) {}

  // Consumes complete lines of the head from the front of buffer. Once Done, what is left in buffer
  // is the start of the body.
  TState Feed(QByteArray& buffer);

  TState State() const { return FState; }
  // The status to answer when Failed: 400, 413, 431 or 501.
  int FailureStatus() const { return FFailureStatus; }
  const THttpRequest& Request() const { return FRequest; }

private:
  void ParseRequestLine(const QByteArray& line);
  void ParseHeaderLine(const QByteArray& line);
  void Fail(int status);

  THttpLimits FLimits;
  TState FState = TState::RequestLine;
  int FFailureStatus = 0;
  qsizetype FHeaderBytes = 0;
  THttpRequest FRequest;
};
