/*
 * Builds a QFont from the family, size, weight and slant that the editor engine reports for its
 * default style, through messages to the widget.
 */
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QFont>

// The font the engine draws its default style in, as its Qt layer builds it.
inline QFont engineFont(QsciScintilla &memo)
{
    const long style = QsciScintillaBase::STYLE_DEFAULT;
    QByteArray family(256, '\0');
    memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, family.data());
    QFont font;
    font.setFamily(QString::fromLatin1(family.constData()));
    // The engine gives the size in hundredths of a point, so 1050 becomes 10.5 and fractions
    // survive.
    font.setPointSizeF(
        double(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style)) /
        double(QsciScintillaBase::SC_FONT_SIZE_MULTIPLIER));
    const long weight = memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style);
    font.setWeight(QFont::Weight(weight < 0 ? -weight : weight));
    font.setItalic(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style));
    return font;
}
