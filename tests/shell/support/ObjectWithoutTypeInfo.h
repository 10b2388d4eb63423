// An object of a class built without run-time type information, as the browser engine's objects are.
#pragma once

class QObject;

QObject* MakeObjectWithoutTypeInfo(QObject* parent);
