// Built without type information (see CMakeLists.txt), like the web view's classes.
#include <QObject>

class TNoTypeInfoObject : public QObject {
public:
  using QObject::QObject;
};

QObject* NewObjectWithoutTypeInfo() { return new TNoTypeInfoObject; }
