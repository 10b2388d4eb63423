// Guards that keep the edit source's nesting counts right when an operation leaves by an exception.
#pragma once

#include "text/source/EasyEditSource.h"

// The source's own line-store writes: while it is open, the lines-changed handler does not treat a change
// as an outside one.
class TCustomEasyEditSource::TEditScope {
public:
  explicit TEditScope(TCustomEasyEditSource& source) : FSource(source) { ++FSource.FEditDepth; }
  ~TEditScope() { --FSource.FEditDepth; }
  TEditScope(const TEditScope&) = delete;
  TEditScope& operator=(const TEditScope&) = delete;

private:
  TCustomEasyEditSource& FSource;
};

class TCustomEasyEditSource::TChangeScope {
public:
  TChangeScope(TCustomEasyEditSource& source, TEasyChangeKind kind) : FSource(source) { FSource.BeginChange(kind); }
  // EndChange calls the views, which may raise.
  ~TChangeScope() noexcept(false) { FSource.EndChange(); }
  TChangeScope(const TChangeScope&) = delete;
  TChangeScope& operator=(const TChangeScope&) = delete;

private:
  TCustomEasyEditSource& FSource;
};
