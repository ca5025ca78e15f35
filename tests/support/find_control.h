#pragma once
// The windows keep their controls to themselves; tests and benchmarks find
// them by objectName, the name accessibility tools and screenshots see too.
#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

namespace gv::test {

// The control of type T named name among window's descendants. A missing one
// stops the program with the name rather than crashing somewhere later.
template <typename T> T *findControl(const QObject *window, const char *name)
{
    T *control = window->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control named %s in %s", name, qPrintable(window->objectName()));
    return control;
}

} // namespace gv::test
