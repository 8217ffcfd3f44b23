#pragma once

// Measuring a run of text as the editor engine's Qt layer measures it, and as QTextLayout does,
// to compare the two to the bit. Only with the engine built from source: it needs the engine's
// own headers.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include <Platform.h>
#include <RightToLeftRuns.h>

// The positions the engine gives for each byte of `text` (the end of the character it belongs
// to), in the engine's font made from `family` and `points`, on `device`.
class EngineMeasure {
public:
    EngineMeasure(const QByteArray &family, double points, QPaintDevice *device, bool utf8 = true)
        : m_family(family)
        , m_painter(device)
        , m_surface(Scintilla::Surface::Allocate(0))
    {
        m_font.Create(Scintilla::FontParameters(m_family.constData(), float(points)));
        m_surface->Init(&m_painter);
        m_surface->SetUnicodeMode(utf8);
    }

    // The engine's fonts are released by hand.
    ~EngineMeasure() { m_font.Release(); }
    EngineMeasure(const EngineMeasure &) = delete;
    EngineMeasure &operator=(const EngineMeasure &) = delete;

    QList<double> Positions(const QByteArray &text)
    {
        QList<double> positions(text.size());
        m_surface->MeasureWidths(m_font, text.constData(), int(text.size()), positions.data());
        return positions;
    }

    // The same font as a QFont, as the engine sets it up.
    QFont Font() const { return *static_cast<QFont *>(m_font.GetID()); }

private:
    QByteArray m_family;
    QPainter m_painter;
    std::unique_ptr<Scintilla::Surface> m_surface;
    Scintilla::Font m_font;
};

// Whether text holds a character written right to left, or an embedding that makes text so: as
// the engine's Qt layer tells the runs it measures as drawn.
inline bool HoldsRightToLeft(const QString &text)
{
    return Scintilla::RightToLeftRuns::Holds(text);
}

// The positions one QTextLayout of the whole run gives, handed to the bytes of UTF-8 text the
// way the engine's Qt layer has always done it: each character's position to each of its bytes,
// reading a character's length from its first byte. (Not for a run holding right-to-left text:
// see RightToLeftFault.)
inline QList<double> LayoutPositions(const QByteArray &text, const QFont &font,
                                     QPaintDevice *device)
{
    const QString characters = QString::fromUtf8(text);
    QTextLayout layout(characters, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<double> positions(text.size());
    qsizetype unit = 0, byte = 0;
    while (unit < characters.size() && byte < text.size()) {
        const auto lead = static_cast<unsigned char>(text[byte]);
        const int bytes = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0x80 ? 2 : 1;
        const int units = lead >= 0xf0 ? 2 : 1;
        const double position = line.cursorToX(int(unit + units));
        for (int i = 0; i < bytes && byte < text.size(); ++i)
            positions[byte++] = position;
        unit += units;
    }
    return positions;
}

// What is wrong with the positions measured for a run holding right-to-left text, or nothing.
// Such a run is drawn as a line running left to right, its right-to-left parts reversed; its
// positions, in the order the text is stored, must grow along the line and end where Qt's
// layout of the run ends, to the bit.
inline QString RightToLeftFault(const QByteArray &text, const QFont &font, QPaintDevice *device,
                                const QList<double> &measured)
{
    QTextLayout layout(QString::fromUtf8(text), font, device);
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    for (qsizetype byte = 1; byte < measured.size(); ++byte)
        if (measured[byte] < measured[byte - 1])
            return QStringLiteral("byte %1 at %2, before byte %3")
                .arg(byte)
                .arg(measured[byte])
                .arg(byte - 1);
    if (measured.last() != line.naturalTextWidth())
        return QStringLiteral("ends at %1, Qt's run at %2")
            .arg(measured.last())
            .arg(line.naturalTextWidth());
    return QString();
}

// What is wrong with the positions measured for a run, or nothing: they must be QTextLayout's to
// the bit, or, for a run holding right-to-left text, what RightToLeftFault asks.
inline QString MeasurementFault(const QByteArray &text, const QFont &font, QPaintDevice *device,
                                const QList<double> &measured)
{
    if (HoldsRightToLeft(QString::fromUtf8(text)))
        return RightToLeftFault(text, font, device, measured);
    const QList<double> expected = LayoutPositions(text, font, device);
    for (qsizetype byte = 0; byte < measured.size(); ++byte)
        if (measured[byte] != expected[byte])
            return QStringLiteral("byte %1 at %2, QTextLayout says %3")
                .arg(byte)
                .arg(measured[byte], 0, 'g', 17)
                .arg(expected[byte], 0, 'g', 17);
    return QString();
}
