#pragma once

#include <QString>

// The application's title: it captions every message box and the error report.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();
