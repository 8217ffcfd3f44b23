/** @file qt_measure.h What the engine's tests hold its measurements against: Qt's own. */

#pragma once

#include <QChar>
#include <QImage>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// A paint device of the given resolution, for fonts measured as on such a screen.
inline QImage deviceAt(int dpi)
{
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    return device;
}

// Qt's line of a run as the editor draws it: left to right, its right-to-left parts reversed,
// or in stored order when asked.
struct QtLine {
    QtLine(const QString &text, const QFont &font, QPaintDevice *device, bool storedOrder = false)
        : layout(storedOrder ? QChar(0x202d) + text + QChar(0x202c) : text, font, device)
    {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        layout.endLayout();
    }
    QTextLayout layout;
    QTextLine line;
};
