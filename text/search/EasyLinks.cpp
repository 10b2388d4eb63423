// Recognising hyperlinks and e-mail addresses in text, and opening them.
#include "text/search/EasyLinks.h"

#include <utility>

#include "text/base/EasyCharSets.h"

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view upperPrefix) {
  if (s.size() < upperPrefix.size())
    return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - ('a' - 'A'));
    if (c != upperPrefix[i])
      return false;
  }
  return true;
}

// A function-local static, built on first call, so setting or reading a hook never depends on the
// start-up order of other files' statics.
TEasyIsUrlHook& IsUrlHook() {
  static TEasyIsUrlHook hook;
  return hook;
}

TEasyShellOpenHook& ShellOpenHook() {
  static TEasyShellOpenHook hook;
  return hook;
}

} // namespace

bool IsEMail(std::string_view s) {
  if (StartsWithNoCase(s, "MAILTO:"))
    return true;
  const std::size_t at = s.find('@');
  if (at == std::string_view::npos || at + 1 == s.size() || s.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::size_t lastDot = s.rfind('.');
  return lastDot != std::string_view::npos && lastDot > at && WordChars.Contains(s[at + 1]);
}

bool HasUrlPrefix(std::string_view s) {
  for (std::string_view prefix : {"WWW.", "HTTP://", "GOPHER://", "FTP://", "FILE://"})
    if (StartsWithNoCase(s, prefix))
      return true;
  return false;
}

void SetIsUrlHook(TEasyIsUrlHook hook) { IsUrlHook() = std::move(hook); }

bool HasIsUrlHook() { return static_cast<bool>(IsUrlHook()); }

bool IsUrl(std::string_view s) {
  if (IsEMail(s) || HasUrlPrefix(s))
    return true;
  const TEasyIsUrlHook& hook = IsUrlHook();
  // Without an installed hook, only the built-in tests above count.
  return hook && hook(s);
}

void SetShellOpenFileHook(TEasyShellOpenHook hook) { ShellOpenHook() = std::move(hook); }

bool ShellOpenFile(const std::string& nameOrUrl) {
  const TEasyShellOpenHook& hook = ShellOpenHook();
  return hook && hook(nameOrUrl);
}
