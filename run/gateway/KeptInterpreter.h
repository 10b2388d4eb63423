// A php-cgi started through QProcess under the keeper, which ends whatever its scripts leave running, in whatever
// process group or session, when the interpreter ends, when it is ended from here, and when the editor ends
// however it ends.
#pragma once

#include "run/launch/PhpInterpreter.h"

#include <QStringList>

class QProcess;

// Sets process up to run call under the keeper with exactly environment, in a session of its own, prepared as
// every child of the editor; in the child, descriptor from (when not negative) becomes descriptor onto.
void SetUpKeptInterpreter(QProcess& process, const TProgramCall& call, const QStringList& environment, int from,
                          int onto);
// Ends the interpreter and everything below it, and waits until they are gone.
void EndKeptInterpreter(QProcess& process);
