// Translating CGI output into HTTP answers, and the gateway's fixed pages.
#include "run/gateway/CgiAnswer.h"

#include "platform/core/Distribution.h"
#include "run/server/HttpFunc.h"

#include <QList>

#include <cctype>

namespace {

// Padding, so that a browser shows these short error pages instead of its own.
QByteArray PaddingComments() {
  // Ten lines of "<!-- ", 100 dashes and " -->\r\n", 111 bytes each, so the padding adds 1110
  // bytes to the page.
  QByteArray lines;
  for (int i = 0; i < 10; ++i)
    lines += "<!-- " + QByteArray(100, '-') + " -->\r\n";
  return lines;
}

QByteArray RefusalAnswer(const QByteArray& version, const QByteArray& status, const QByteArray& page) {
  // Content-Length is taken from the page given, and Connection: close ends the exchange after
  // this one answer.
  return version + ' ' + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         QByteArray::number(page.size()) +
         "\r\nConnection: close\r\n\r\n" + page;
}

QByteArray RefusalPage(const QByteArray& title, const QByteArray& heading, const QByteArray& paragraphs) {
  // The padding goes between the head and the heading, so it is counted in the page size that
  // RefusalAnswer writes.
  return "<HTML>\r\n<HEAD>\r\n  <TITLE>" + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n" + PaddingComments() + "<H1>" +
         heading + "</H1>\r\n" + paragraphs + "</BODY>\r\n</HTML>\r\n";
}

QByteArray WebSite() {
  // The host comes from GetWebSiteHost, always with https in front.
  return "https://" + QByteArray::fromStdString(GetWebSiteHost());
}

QByteArray InterpreterPage(const QByteArray& title, const QByteArray& linkText, const QByteArray& instructions,
                           const QByteArray& tail) {
  // The page starts with a Content-type header and a blank line, CGI-style output with no status
  // line; read by ParseCgiHead it would be given "200 OK".
  return "Content-type: text/html; charset=utf-8\r\n\r\n<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<h1>" + title +
         "</h1>\r\n<h2><a href=\"" + WebSite() + "/php-interpreter/\" target=\"_blank\">" + linkText +
         "</a></h2>\r\n"
         "<p>It is required to have the PHP interpreter installed on your computer in order to use the Run and "
         "Syntax Check functions of Brelix&nbsp;PHP&nbsp;Editor.</p>\r\n" +
         instructions + tail + "</body>\r\n</html>\r\n";
}

// Both interpreter pages share this sentence; its quotes are HTML entities because the text goes
// into a page as it is.
const char* const InstallationSentence =
    "During the installation of the PHP interpreter it is necessary select the &quot;<b>Other CGI</b>&quot; "
    "option when asked to <b>select the Web Server you wish to setup</b>. In case you have the Apache web server "
    "installed on your system, select &quot;Apache CGI&quot;.";

QByteArray ReasonPhrase(int status) {
  // Only the codes listed here get a phrase; any other code gives an empty one.
  switch (status) {
  case 200: return "OK";
  case 201: return "Created";
  case 202: return "Accepted";
  case 204: return "No Content";
  case 301: return "Moved Permanently";
  case 302: return "Found";
  case 303: return "See Other";
  case 304: return "Not Modified";
  case 307: return "Temporary Redirect";
  case 308: return "Permanent Redirect";
  case 400: return "Bad Request";
  case 401: return "Unauthorized";
  case 403: return "Forbidden";
  case 404: return "Not Found";
  case 405: return "Method Not Allowed";
  case 410: return "Gone";
  case 500: return "Internal Server Error";
  case 501: return "Not Implemented";
  case 502: return "Bad Gateway";
  case 503: return "Service Unavailable";
  case 504: return "Gateway Timeout";
  default: return {};
  }
}

// "404 Not Found" or "404" as a status line's code and text; empty when the value holds no status code.
// A code outside 200-599 makes final false.
QByteArray StatusFromHeader(const QByteArray& value, bool& final) {
  // final starts true, so a value rejected below leaves it true, and only a well-formed code
  // decides it.
  final = true;
  const QByteArray code = value.left(3);
  // The value must be three digits followed by its end or a blank or tab: "404" and "404 Gone"
  // pass, while "4040" and "40x" give an empty status.
  if (code.size() != 3 || !std::isdigit(uchar(code[0])) || !std::isdigit(uchar(code[1])) ||
      !std::isdigit(uchar(code[2])) || (value.size() > 3 && value[3] != ' ' && value[3] != '\t'))
    return {};
  // Only codes starting with 2 to 5 count as final, so "102 Processing" sets final to false.
  final = code[0] >= '2' && code[0] <= '5';
  const QByteArray text = value.mid(3).trimmed();
  // A text after the code is kept as given; without one the table supplies it, so "404" becomes
  // "404 Not Found".
  return code + ' ' + (text.isEmpty() ? ReasonPhrase(code.toInt()) : text);
}

QByteArray HeaderName(const QByteArray& line) {
  const qsizetype colon = line.indexOf(':');
  // A colon at the start or none at all gives an empty name; otherwise the part before the first
  // colon is trimmed and lower-cased, so "Content-Type : x" gives "content-type".
  return colon <= 0 ? QByteArray() : line.left(colon).trimmed().toLower();
}

QByteArray NormalizedLineEnds(const QByteArray& text) {
  QByteArray lines = text;
  // The order matters: CR LF becomes LF first and lone CRs next, so every line end is one LF
  // before all become CR LF; "a\rb\r\nc" gives "a\r\nb\r\nc".
  lines.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
  return lines;
}

} // namespace

QByteArray Answer403Text(const QByteArray& version) {
  // The support address is used both as the mailto target and as the link text.
  const QByteArray address = QByteArray::fromStdString(GetSupportAddress());
  return RefusalAnswer(
      version, "403 Forbidden",
      RefusalPage("403 Forbidden", "Forbidden",
                  "<p>For security reasons, you cannot access the built-in web server of Brelix DIR Azarod from "
                  "another computer.</p>\r\n"
                  "<p>If you see this message within Brelix DIR Azarod's window, or if you think that there might be "
                  "reasons to enable access from other computers, please email to <a href=\"mailto:" +
                      address + "\">" + address + "</a></p>\r\n"));
}

QByteArray Answer405Text(const QByteArray& version) {
  return RefusalAnswer(version, "405 Method Not Allowed",
                       RefusalPage("405 Method Not Allowed", "Method Not Allowed",
                                   "<p>Cannot POST to a document that is not a PHP script.</p>\r\n"));
}

QByteArray const_Answer_PHPPathError() {
  // Both interpreter pages go through InterpreterPage and differ only in title, link text,
  // instructions and the closing paragraph or image.
  return InterpreterPage(
      "PHP Interpreter Not Found", "Click here to download and install the PHP interpreter",
      QByteArray("<p><font color=\"red\"><b>Important Instruction:</b></font> ") + InstallationSentence + "</p>\r\n",
      "<p>If you already have the PHP interpreter on your computer, but are still getting this message, please click "
      "the <i>Run -> Options</i> menu and set the correct path to your <i>php-cgi</i> program.</p>\r\n");
}

QByteArray const_Answer_PHPCgiExeError() {
  return InterpreterPage("PHP Interpreter Not Properly Installed",
                         "Click here to download and run the PHP interpreter installer",
                         QByteArray("<p><font color=\"red\"><b>Important Instructions:</b></font> Please reinstall the "
                                    "PHP interpreter changing its installation options.</p>\r\n<p>") +
                             InstallationSentence + "</p>\r\n",
                         "<p><img src=\"" + WebSite() + "/images/php-cgi-setup.gif\" alt=\"\"></p>\r\n");
}

QByteArray const_Answer_TimeOut() {
  // Unlike the interpreter pages, this one carries a Status header, which ParseCgiHead turns into
  // the status line "504 Gateway Timeout".
  return "Status: 504 Gateway Timeout\r\nContent-type: text/html; charset=utf-8\r\n\r\n<html>\r\n<head><title>Request Timed Out</title></head>\r\n<body>\r\n"
         "<h1>Request Timed Out</h1>\r\n<p>Possible reasons:</p>\r\n<ul>\r\n"
         "<li>Fatal error in your PHP code.</li>\r\n"
         "<li>Your <i>php-cgi</i> program is bad.</li>\r\n"
         "<li>If you use a PHP extension, it is possible that the PHP interpreter can't locate one of its extension "
         "<i>.so</i> files, possibly because of an incorrect <i>extension_dir</i> parameter in the <i>[PHP]</i> section "
         "of your <i>php.ini</i> file.</li>\r\n</ul>\r\n</body>\r\n</html>\r\n";
}

QByteArray OutputTooLargeAnswer(qint64 maxBytes) {
  // The limit is written as a decimal byte count, and the Status header makes the answer a 502.
  return "Status: 502 Bad Gateway\r\nContent-type: text/html; charset=utf-8\r\n\r\n<html>\r\n<head><title>Output Too Large</title></head>"
         "\r\n<body>\r\n<h1>Output Too Large</h1>\r\n<p>The script was stopped because its output passed " +
         QByteArray::number(maxBytes) + " bytes.</p>\r\n</body>\r\n</html>\r\n";
}

QByteArray InterpretersBusyAnswer() {
  // The Status header passes through ParseCgiHead as the answer's status line, text included.
  return "Status: 503 Service Unavailable\r\nContent-type: text/html; charset=utf-8\r\n\r\n<html>\r\n<head><title>"
         "Interpreters Busy</title></head>\r\n<body>\r\n<h1>Interpreters Busy</h1>\r\n<p>Every PHP interpreter was busy "
         "with another script for as long as a script may run.</p>\r\n</body>\r\n</html>\r\n";
}

QByteArray WrapStatusOnlyOutput(const QByteArray& output) {
  // Output shorter than 9 bytes, 10000 bytes or longer, or not starting with "Status:" in any
  // letter case, is returned untouched.
  if (output.size() <= 8 || output.size() >= 10000 || output.left(7).toLower() != "status:")
    return output;
  // One line only: a header block that merely lacks a body (a redirect) is a proper answer.
  const QByteArray statusLine = NormalizedLineEnds(output.trimmed());
  // Trimming drops a trailing line break, so "Status: 404\r\n\r\n" is one line and gets wrapped,
  // while a status followed by any other header stays as it is.
  if (statusLine.contains("\r\n"))
    return output;
  // The heading is the text after "Status:", so "Status: 404 Not Found" gives " 404 Not Found",
  // and the whole line is shown again below it; both are escaped before going into the page.
  return statusLine + "\r\nContent-type: text/html; charset=utf-8\r\n\r\n<html><body><h1>" + HtmlEscape(statusLine.mid(7)) +
         "</h1><pre>" + HtmlEscape(statusLine) + "\r\n</pre></body></html>";
}

QByteArray BadGatewayAnswer(const QByteArray& version, const QByteArray& reason, bool withBody) {
  // reason is placed into the page as it is.
  const QByteArray page = "<HTML><HEAD><TITLE>502 Bad Gateway</TITLE></HEAD><BODY><H1>502 Bad Gateway</H1>" + reason +
                          "</BODY></HTML>\r\n";
  // Content-Length gives the page's size even when withBody is false and no body follows.
  return version + " 502 Bad Gateway\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + (withBody ? page : QByteArray());
}

TCgiHead ParseCgiHead(const QByteArray& output, bool complete) {
  TCgiHead head;
  // Empty output is an error at once, before any header is looked for.
  if (output.isEmpty()) {
    head.Error = "The PHP interpreter ended without an answer.";
    return head;
  }

  QList<QByteArray> headers;
  qsizetype bodyStart = output.size();
  bool ended = false;
  // Lines end at LF, with one CR before it removed; a last line without LF runs to the end of the
  // output.
  for (qsizetype pos = 0; pos < output.size();) {
    qsizetype lf = output.indexOf('\n', pos);
    const qsizetype next = lf < 0 ? output.size() : lf + 1;
    QByteArray line = output.mid(pos, (lf < 0 ? output.size() : lf) - pos);
    if (line.endsWith('\r'))
      line.chop(1);
    pos = next;
    // The first empty line ends the headers, and BodyStart then points just past it; for "Status:
    // 404\r\nX-A: 1\r\n\r\nbody" the headers are the first two lines and the body starts at offset
    // 23.
    if (line.isEmpty()) {
      bodyStart = next;
      ended = true;
      break;
    }
    // Passed on, a lone CR would end the header line early for some clients and let the rest pose as
    // headers or a body of its own.
    if (line.contains('\r') || line.contains('\0')) {
      head.Error = "The PHP interpreter sent a malformed header line.";
      return head;
    }
    headers.append(line);
  }
  // Without an empty line, complete output is all headers with an empty body, since BodyStart
  // stays at its size; output that is not complete is an error.
  if (!ended && !complete) {
    head.Error = "The PHP interpreter sent no end of its header lines.";
    return head;
  }

  bool statusSeen = false;
  bool statusFinal = true;
  bool hasLocation = false;
  for (const QByteArray& line : headers) {
    const QByteArray name = HeaderName(line);
    if (name == "status") {
      // Only the first Status header counts; later ones are dropped, and none of them is passed on
      // as a header line.
      if (!statusSeen)
        head.Status = StatusFromHeader(line.mid(line.indexOf(':') + 1).trimmed(), statusFinal);
      statusSeen = true;
      continue;
    }
    // The server frames the answer itself and always closes afterwards.
    if (name.isEmpty() || name == "content-length" || name == "connection" || name == "transfer-encoding" ||
        name == "keep-alive")
      continue;
    // A Location header with no Status header makes the default "302 Found" instead of "200 OK".
    hasLocation = hasLocation || name == "location";
    // Each kept line gets its CR LF here, so Lines can be copied straight into an answer.
    head.Lines += line + "\r\n";
  }
  // statusFinal changes only for a well-formed first Status header, so a code outside 200-599
  // turns the whole head into an error.
  if (!statusFinal) {
    head.Error = "The PHP interpreter sent a status that is not a final one.";
    return head;
  }
  if (head.Status.isEmpty())
    head.Status = hasLocation ? "302 Found" : "200 OK";
  head.BodyStart = bodyStart;
  return head;
}

QByteArray CgiOutputToHttpAnswer(const QByteArray& version, const QByteArray& output, bool withBody) {
  // complete is true because the whole output is present, so output with no empty line is read as
  // headers only.
  const TCgiHead head = ParseCgiHead(output, true);
  if (!head.Error.isEmpty())
    return BadGatewayAnswer(version, head.Error, withBody);
  // In the example from ParseCgiHead, 27 bytes of output and a BodyStart of 23 give a body of 4
  // bytes.
  const qsizetype bodySize = output.size() - head.BodyStart;
  const QByteArray length = QByteArray::number(bodySize);
  const QByteArrayView tail = "\r\nConnection: close\r\n\r\n";
  // One allocation of the answer's size, and the body copied once.
  QByteArray answer;
  // The 32 extra bytes cover the blank after the version, the status line's CR LF and
  // "Content-Length: ".
  answer.reserve(version.size() + head.Status.size() + head.Lines.size() + length.size() + tail.size() + 32 +
                 (withBody ? bodySize : 0));
  answer.append(version).append(' ').append(head.Status).append("\r\n").append(head.Lines);
  answer.append("Content-Length: ").append(length).append(tail);
  // Without the body, the header still states the body's length.
  if (withBody)
    answer.append(output.constData() + head.BodyStart, bodySize);
  return answer;
}

QByteArray CgiStreamedAnswerHead(const QByteArray& version, const TCgiHead& head, bool chunked) {
  // No Content-Length is written: with chunked the head announces chunked framing, and otherwise
  // the end of the body is the close of the connection.
  return version + ' ' + head.Status + "\r\n" + head.Lines + (chunked ? "Transfer-Encoding: chunked\r\n" : "") +
         "Connection: close\r\n\r\n";
}
