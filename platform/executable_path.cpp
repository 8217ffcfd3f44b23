/*
 * Keeps one process-wide override for tests; while it is empty, QCoreApplication answers, so the
 * application object must exist.
 */
#include "platform/executable_path.h"

#include <QCoreApplication>

namespace {
QString &pathForTesting()
{
    static QString path;
    return path;
}
} // namespace

QString ExecutablePath()
{
    if (!pathForTesting().isEmpty())
        return pathForTesting();
    return QCoreApplication::applicationFilePath();
}

void SetExecutablePathForTesting(const QString &path)
{
    pathForTesting() = path;
}
