#pragma once

#include "documents/child.h"

#include <Qsci/qsciscintilla.h>

// The bytes a document's editor holds, whole.
inline QByteArray MemoBytes(const TChildForm *child)
{
    const auto length =
        static_cast<int>(child->Memo()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return child->Memo()->bytes(0, length).left(length); // bytes() adds a terminating NUL
}

#include <QtTest>

// Types text into a widget key by key, as a keyboard would; unlike QTest::keyClicks it takes
// characters beyond ASCII.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
