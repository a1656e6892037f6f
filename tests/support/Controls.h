#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of a window found by its object name, as a user finds it by
// its place; a missing one ends the test program with its name.
template <typename W> W *Control(const QObject &window, const char *name)
{
    W *control = window.findChild<W *>(QString::fromLatin1(name));
    if (!control)
        qFatal("the window has no control named %s", name);
    return control;
}
