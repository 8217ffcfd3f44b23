#pragma once

#include <QString>

// The text the default error report shows: the message, with a full stop added when it is not
// empty and its last character sorts after '.'.
QString ErrorReportText(const QString &message);

// The default error report: a modal box captioned with the application title, with the stop
// icon and one OK button.
void ShowErrorReport(const QString &message);
