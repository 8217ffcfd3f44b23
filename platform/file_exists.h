#pragma once

#include <QString>

// True when something that is not a folder is found at the name.
bool FileExists(const QString &name);
