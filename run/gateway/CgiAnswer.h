// The answers of the CGI gateway: the interpreter's output turned into an HTTP answer, and the fixed pages.
#pragma once

#include <QByteArray>

// Whole answers (status line, header block, page) refusing a request.
QByteArray Answer403Text(const QByteArray& version);
QByteArray Answer405Text(const QByteArray& version);

// Pages in the interpreter's own output form (a CGI header block, an empty line, the page), given in place
// of a run that could not happen or did not end in time.
QByteArray const_Answer_PHPPathError();
QByteArray const_Answer_PHPCgiExeError();
QByteArray const_Answer_TimeOut();
// The page for a script stopped because its output passed maxBytes.
QByteArray OutputTooLargeAnswer(qint64 maxBytes);
// The page for a request that found every interpreter busy for as long as a script may run.
QByteArray InterpretersBusyAnswer();

// Output that is nothing but one "Status:" line becomes a page headed with the status text; the status
// itself is kept. Any other output is returned as it is.
QByteArray WrapStatusOnlyOutput(const QByteArray& output);

// The HTTP answer for the interpreter's output: a "Status:" header gives the status line and is removed, a
// "Location:" without one gives "302 Found", else "200 OK". The body goes as it is, with its length, or is
// left out (a HEAD request) with the length it has. Output that is no valid answer gives "502 Bad Gateway":
// none at all, a status outside 200-599 (a 1xx would make the body read as a second answer), or a header
// line holding a NUL or a CR that does not end it.
QByteArray CgiOutputToHttpAnswer(const QByteArray& version, const QByteArray& output, bool withBody = true);

// The interpreter's header block taken apart: the status line's code and text, the header lines passed on
// (each ended by CR LF) and where the body begins; or why it is no valid answer. Output that is not complete
// must hold the empty line that ends the block.
struct TCgiHead {
  QByteArray Error;
  QByteArray Status;
  QByteArray Lines;
  qsizetype BodyStart = 0;
};
TCgiHead ParseCgiHead(const QByteArray& output, bool complete);
QByteArray BadGatewayAnswer(const QByteArray& version, const QByteArray& reason, bool withBody = true);
// The head of an answer sent while the script still writes its body: without a length, the body ends with the
// connection or, chunked, with its last chunk, so that a client can tell a cut answer from a whole one.
QByteArray CgiStreamedAnswerHead(const QByteArray& version, const TCgiHead& head, bool chunked);
