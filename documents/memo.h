#pragma once

#include "encoding/text_encoding.h"

#include <Qsci/qsciscintilla.h>

#include <QString>

// A document's editor: the engine's editor, which also tells what text typing, an input method,
// a paste or a drop brings while the engine inserts it, and how the document's file holds the
// text. The engine turns that text into the document's bytes, and in an 8-bit document each
// character past Latin-1 into a '?'. Copies, cuts, drags, pastes and drops keep every byte, NUL
// included. The caret and the selection go by grapheme clusters, not by the code points the
// engine steps over.
class TMemo : public QsciScintilla {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    // The text of the input being handled, while the engine inserts it; empty at other times.
    const QString &ArrivingText() const { return m_arriving; }

    // How the document's file holds its text: saving writes the text back so.
    const TextEncoding &FileEncoding() const { return m_fileEncoding; }
    void SetFileEncoding(const TextEncoding &encoding) { m_fileEncoding = encoding; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    // Sets the arriving text while it lives.
    class Arriving;

    bool isDeleteKey(const QKeyEvent &event);
    void restoreNuls(int type, long length);
    QByteArray selectedBytes(const QByteArray &copied) const;

    TextEncoding m_fileEncoding;
    mutable QString m_arriving;
    // The bytes of a paste or a drop that holds NULs, while the engine inserts them.
    mutable QByteArray m_arrivingWithNuls;
    mutable bool m_forgetDue = false;
    bool m_composing = false; // an input method's text is being composed
};
