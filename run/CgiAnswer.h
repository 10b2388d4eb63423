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

// Output that is nothing but one "Status:" line becomes a page headed with the status text; the status
// itself is kept. Any other output is returned as it is.
QByteArray WrapStatusOnlyOutput(const QByteArray& output);

// The HTTP answer for the interpreter's output: a "Status:" header gives the status line and is removed, a
// "Location:" without one gives "302 Found", else "200 OK". The body goes as it is, with its length. No
// output at all means the interpreter failed, which gives "502 Bad Gateway".
QByteArray CgiOutputToHttpAnswer(const QByteArray& version, const QByteArray& output);
