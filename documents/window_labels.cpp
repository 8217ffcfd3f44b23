/*
 * Builds window labels and escapes text for Qt's menus and titles; ShownTitle turns the marks
 * doubled by EscapeTitlePlaceholder back into single ones.
 */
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

QString ShownTitle(const QString &title)
{
    const QLatin1String mark("[*]");
    QString shown;
    qsizetype from = 0;
    for (qsizetype at = title.indexOf(mark); at >= 0; at = title.indexOf(mark, from)) {
        shown += title.mid(from, at - from);
        qsizetype marks = 0;
        // Counts the whole run and leaves from just past it: three marks in a row show as 3 / 2 =
        // 1, a lone one as none.
        for (from = at; title.mid(from, mark.size()) == mark; from += mark.size())
            ++marks;
        shown += QString(mark).repeated(marks / 2);
    }
    return shown + title.mid(from);
}
