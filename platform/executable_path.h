#pragma once

#include <QString>

// The full path of the running executable.
QString ExecutablePath();

// For tests: pretend the executable lives at this path (empty restores the real one).
void SetExecutablePathForTesting(const QString &path);
