#include "documents/window_labels.h"

QString MakeLabel(qsizetype number, const QString &name)
{
    return QString::number(number) + QLatin1Char(':') + name;
}

QString EscapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
