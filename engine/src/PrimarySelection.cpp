/** @file PrimarySelection.cpp The X primary selection, made only when a program asks for it. */

#include "PrimarySelection.h"

#include <utility>

namespace Scintilla {

void PrimarySelection::Offer(Make make_, const QStringList &formats)
{
    make = std::move(make_);
    offered = formats;
    made.reset();
}

QStringList PrimarySelection::formats() const
{
    return offered;
}

QVariant PrimarySelection::retrieveData(const QString &format, QMetaType type) const
{
    if (!offered.contains(format))
        return QVariant();
    // A program asks for the formats one after another: the data is made for the first.
    if (!made) {
        if (!make)
            return QVariant();
        made.reset(make());
    }
    if (!made->hasFormat(format))
        return QVariant();
    if (type.id() == QMetaType::QString && format == QLatin1String("text/plain"))
        return made->text();
    return made->data(format);
}

} // namespace Scintilla
