// Built with -fno-rtti: the class's virtual table has no type information, so a dynamic_cast on one of its
// objects crashes, as it does on the browser engine's own objects.
#include "tests/shell/support/ObjectWithoutTypeInfo.h"

#include <QObject>

namespace {

class TObjectWithoutTypeInfo : public QObject {
public:
  using QObject::QObject;
  ~TObjectWithoutTypeInfo() override;
};

TObjectWithoutTypeInfo::~TObjectWithoutTypeInfo() = default;

} // namespace

QObject* MakeObjectWithoutTypeInfo(QObject* parent) { return new TObjectWithoutTypeInfo(parent); }
