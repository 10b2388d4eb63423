// What the preview's address label and source view show, decided without a browser.
#pragma once

#include <QString>

// The label text for a page address: the temporary copy's name turned back into the document's, the
// built-in server's loopback address and port hidden behind "/.../". A "&" stays single: the label takes
// no accelerator, so a doubled one would show twice. A blank page gives an empty address.
QString PreviewAddressText(const QString& url, const QString& tempRunFileName, const QString& runningFileName,
                           const QString& port);

// The page source as the source view shows it: a page with fewer than five visible characters shows none.
QString PageSourceText(const QString& source);
