#include "documents/window_labels.h"

QString MakeLabel(qsizetype number, const QString &name)
{
    return QString::number(number) + QLatin1Char(':') + name;
}

QString EscapeMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString EscapeTitlePlaceholder(QString text)
{
    return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}
