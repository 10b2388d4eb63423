// Small guards and conversions that the editor's command files share.
#pragma once

#include "text/source/EasyEditSource.h"
#include "text/base/EasyFlagScope.h"

// One change of the source for the duration of a scope.
class TSourceChange {
public:
  TSourceChange(TCustomEasyEditSource& source, TEasyChangeKind kind) : FSource(source) { FSource.BeginChange(kind); }
  // EndChange calls the views, which may raise.
  ~TSourceChange() noexcept(false) { FSource.EndChange(); }
  TSourceChange(const TSourceChange&) = delete;
  TSourceChange& operator=(const TSourceChange&) = delete;

private:
  TCustomEasyEditSource& FSource;
};

