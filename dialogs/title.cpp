#include "dialogs/title.h"

#include <QCoreApplication>

void SetApplicationTitle(const QString &title)
{
    // The application name, not the display name: Qt would append a display name to every
    // window's caption, and the main window's caption is its own.
    QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}
