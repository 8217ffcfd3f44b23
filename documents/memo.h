#pragma once

#include "documents/clipboard_text.h"
#include "encoding/text_encoding.h"

#include <Qsci/qsciscintilla.h>

#include <QInputMethodEvent>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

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
    // Whether the editor is handling an input of its own (a key, an input method, a paste or a
    // drop), whose text is ArrivingText(): an insertion at other times comes from elsewhere,
    // such as a screen reader.
    bool HandlingInput() const { return m_inputsHandled > 0 || m_forgetDue; }

    // Copying and cutting check first that the clipboard's copies of the selection fit into
    // the memory left; otherwise they are refused with "Text exceeds memo capacity", the text
    // and the clipboard as they were.
    // Pasting likewise takes the clipboard's text first, and refuses it before anything changes
    // where it and its copies would not fit.
    void copy() override;
    void cut() override;
    void paste() override;

    // Runs `work` (a save) with the text an input method is composing taken out of the document,
    // as it is not the document's until committed; the composition shows again after it.
    void WithoutComposition(const std::function<void()> &work);

    // How the document's file holds its text: saving writes the text back so.
    const TextEncoding &FileEncoding() const { return m_fileEncoding; }
    void SetFileEncoding(const TextEncoding &encoding);
    // Takes the encoding the text was just saved in as its own. A document that held its file's
    // bytes one character each becomes the text they are as Latin-1, in UTF-8, and its undo
    // history goes, as it was of the bytes.
    void TakeFileEncoding(const TextEncoding &encoding);

signals:
    void FileEncodingChanged(const TextEncoding &encoding);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Files dropped are the frame's to open: their drag goes past the editor to it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;

private:
    // Sets the arriving text while it lives.
    class Arriving;

    bool isDeleteKey(const QKeyEvent &event);
    bool isCommandKey(const QKeyEvent &event, int command);
    bool roomToTakeSelection() const;
    std::optional<IncomingText> takeIncoming(const QMimeData &source) const;
    bool takeClipboard();
    void refuseForMemory() const;
    void restoreNuls(int type, long length);
    QByteArray selectedBytes(const QByteArray &copied) const;

    TextEncoding m_fileEncoding;
    mutable QString m_arriving;
    // The bytes of a paste or a drop that holds NULs, while the engine inserts them.
    mutable QByteArray m_arrivingWithNuls;
    mutable bool m_forgetDue = false;
    mutable int m_inputsHandled = 0;
    mutable bool m_refusalDue = false;
    // The clipboard's text, taken before a paste the engine then makes.
    mutable std::optional<IncomingText> m_pasted;
    qint64 m_insertions = 0;  // counts the engine's insertions, to tell a drop that made none
    bool m_composing = false; // an input method's text is being composed
    // What it last showed of it: its text and how it is drawn.
    QString m_preedit;
    QList<QInputMethodEvent::Attribute> m_preeditAttributes;
};
