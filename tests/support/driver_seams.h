#pragma once
// Seams for the helper programs the tests start: an error box ends the
// program with status 3 and its message on stderr, and nothing leaves the
// scratch folder (no browser).
#include "platform/seams.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace gv::test {

// A window's call that starts an operation returns once it has ended, as a
// user's next click would find it; what happens meanwhile is driven from
// inside the operation (its dialogs, its messages).
inline void waitForEachOperation() { seams().waitForOperations = runEventsWhile; }

inline void useDriverSeams()
{
    waitForEachOperation();
    seams().showError = [](const QString &message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(3);
    };
    seams().shellOpen = [](const QString &) {};
}

} // namespace gv::test
