// Recognising hyperlinks and e-mail addresses in text, and opening them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// True for text that starts with "MAILTO:" in any case, or that holds exactly one "@", not last, before
// the last "." and followed by a letter, digit or "_".
bool IsEMail(std::string_view s);
// True for text that starts, in any case, with "WWW.", "HTTP://", "GOPHER://", "FTP://" or "FILE://".
bool HasUrlPrefix(std::string_view s);

// An application's own test for further kinds of links.
using TEasyIsUrlHook = std::function<bool(std::string_view)>;
void SetIsUrlHook(TEasyIsUrlHook hook);
bool HasIsUrlHook();
// IsEMail or HasUrlPrefix, or else the application's hook (false without one).
bool IsUrl(std::string_view s);

// Opens a file name or a link (with or without its scheme, as found in the text) in the desktop's handler.
// Returns false when it could not be handed over.
using TEasyShellOpenHook = std::function<bool(const std::string& nameOrUrl)>;
// Installed by the platform layer at start-up; the text never reaches a command line.
void SetShellOpenFileHook(TEasyShellOpenHook hook);
// False, without effect, until the platform layer has installed its opener.
bool ShellOpenFile(const std::string& nameOrUrl);
