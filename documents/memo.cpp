#include "documents/memo.h"

#include "dialogs/error_report.h"
#include "documents/capacity_guard.h"
#include "documents/clipboard_text.h"
#include "documents/cluster_caret.h"
#include "documents/document_bytes.h"
#include "platform/available_memory.h"

#include <Qsci/qscicommandset.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <new>

class TMemo::Arriving {
public:
    Arriving(const TMemo &memo, const QString &text)
        : m_memo(memo)
        , m_before(std::exchange(memo.m_arriving, text))
    {
        ++m_memo.m_inputsHandled;
    }
    ~Arriving()
    {
        --m_memo.m_inputsHandled;
        m_memo.m_arriving = m_before;
    }
    Arriving(const Arriving &) = delete;
    Arriving &operator=(const Arriving &) = delete;

private:
    const TMemo &m_memo;
    QString m_before;
};

TMemo::TMemo(QWidget *parent)
    : QsciScintilla(parent)
{
    // Connected before any guard is made, so that a guard's refusal has the last word.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](long, int type, const char *, long length) {
                restoreNuls(type, length);
                if ((type & SC_MOD_INSERTTEXT) && length > 0)
                    ++m_insertions;
            });
    // Whatever else moved the caret or the selection (a paste, a drop, a screen reader, the
    // mouse dragging past the edge): before it is drawn.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & SC_UPDATE_SELECTION) && !m_composing)
            SnapCaret(*this);
    });
}

namespace {

// The copies of a selection a copy or a cut makes: the engine's, the text's as UTF-16 and
// the document's bytes on the clipboard, and what another program's request converts.
constexpr qint64 CopiesOfACopy = 5;

// Read afresh: a copy is no keystroke, and a figure kept from before may be a second old.
bool roomFor(qint64 bytes)
{
    return bytes <= AvailableMemory();
}

} // namespace

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (((isCommandKey(*event, QsciCommand::SelectionCopy) ||
          isCommandKey(*event, QsciCommand::SelectionCut)) &&
         !roomToTakeSelection()) ||
        (isCommandKey(*event, QsciCommand::Paste) && !takeClipboard())) {
        event->accept();
        return;
    }
    const Arriving typed(*this, event->text());
    if (isDeleteKey(*event) && DeleteClusterAfterCaret(*this)) {
        event->accept();
        return;
    }
    const long before = SendScintilla(SCI_GETCURRENTPOS);
    QsciScintilla::keyPressEvent(event);
    m_pasted.reset();
    SnapCaretAfterKey(*this, before);
}

bool TMemo::isDeleteKey(const QKeyEvent &event)
{
    return isCommandKey(event, QsciCommand::Delete);
}

bool TMemo::isCommandKey(const QKeyEvent &event, int command)
{
    const Qt::KeyboardModifiers held =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QsciCommand *bound = standardCommands()->boundTo(event.key() | held.toInt());
    return bound && bound->command() == command;
}

std::optional<IncomingText> TMemo::takeIncoming(const QMimeData &source) const
{
    try {
        IncomingText incoming = TakeIncomingText(source, isUtf8());
        // The engine copies it once more, with its line breaks made the document's.
        if (roomFor(incoming.bytes.size() * 2))
            return incoming;
    } catch (const std::bad_alloc &) {
    }
    refuseForMemory();
    return std::nullopt;
}

bool TMemo::takeClipboard()
{
    const QMimeData *source = QGuiApplication::clipboard()->mimeData();
    if (!source || !canInsertFromMimeData(source))
        return true; // the engine pastes nothing
    m_pasted = takeIncoming(*source);
    return m_pasted.has_value();
}

void TMemo::paste()
{
    // Taken before the engine starts, which would delete the selection even where the text
    // to take its place could not be had.
    if (takeClipboard())
        QsciScintilla::paste();
    m_pasted.reset();
}

void TMemo::copy()
{
    if (roomToTakeSelection())
        QsciScintilla::copy();
}

void TMemo::cut()
{
    // Refused before the engine starts: it would delete the selection even where its copy
    // could not be made.
    if (roomToTakeSelection())
        QsciScintilla::cut();
}

bool TMemo::roomToTakeSelection() const
{
    const qint64 selected =
        SendScintilla(SCI_GETSELECTIONEND) - SendScintilla(SCI_GETSELECTIONSTART);
    if (roomFor(selected * CopiesOfACopy))
        return true;
    refuseForMemory();
    return false;
}

void TMemo::refuseForMemory() const
{
    // Not from inside the engine's work: the report's box runs events of its own.
    if (std::exchange(m_refusalDue, true))
        return;
    QTimer::singleShot(0, const_cast<TMemo *>(this), [this] {
        m_refusalDue = false;
        ShowErrorReport(CapacityExceededMessage());
    });
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Only what is committed: the text being composed is taken out again before the next step.
    const Arriving committed(*this, event->commitString());
    const long before = SendScintilla(SCI_GETCURRENTPOS);
    QsciScintilla::inputMethodEvent(event);
    // While text is being composed its caret is the input method's.
    m_composing = !event->preeditString().isEmpty();
    m_preedit = event->preeditString();
    m_preeditAttributes = event->attributes();
    if (!m_composing)
        SnapCaretAfterKey(*this, before);
}

void TMemo::WithoutComposition(const std::function<void()> &work)
{
    if (!m_composing) {
        work();
        return;
    }
    struct Shown {
        QPointer<TMemo> memo; // the work runs events
        ~Shown()
        {
            if (!memo)
                return;
            // Back as it was: an input of the editor's own, which the guards let pass.
            const Arriving composing(*memo, QString());
            QInputMethodEvent again(memo->m_preedit, memo->m_preeditAttributes);
            memo->QsciScintilla::inputMethodEvent(&again);
        }
    };
    {
        const Arriving composing(*this, QString());
        QInputMethodEvent none; // the engine takes the composed text out
        QsciScintilla::inputMethodEvent(&none);
    }
    const Shown shownAgain{this};
    work();
}

void TMemo::mousePressEvent(QMouseEvent *event)
{
    QsciScintilla::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        SnapCaretToPointer(*this, event->position().x());
}

void TMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QsciScintilla::mouseDoubleClickEvent(event);
    SnapCaretToPointer(*this, event->position().x());
}

void TMemo::mouseMoveEvent(QMouseEvent *event)
{
    QsciScintilla::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton)
        SnapCaretToPointer(*this, event->position().x());
}

void TMemo::mouseReleaseEvent(QMouseEvent *event)
{
    QsciScintilla::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        SnapCaretToPointer(*this, event->position().x());
}

void TMemo::dragEnterEvent(QDragEnterEvent *event)
{
    if (DroppedFiles(*event->mimeData()).isEmpty())
        QsciScintilla::dragEnterEvent(event);
    else
        event->ignore();
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (DroppedFiles(*event->mimeData()).isEmpty())
        QsciScintilla::dragMoveEvent(event);
    else
        event->ignore();
}

void TMemo::dropEvent(QDropEvent *event)
{
    if (!DroppedFiles(*event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    const qint64 before = m_insertions;
    QsciScintilla::dropEvent(event);
    // A drop whose text a guard refused inserted nothing: answered as ignored, so that the
    // program it came from keeps its text rather than delete it as moved.
    if (event->isAccepted() && m_insertions == before) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

QMimeData *TMemo::toMimeData(const QByteArray &text, bool rectangular) const
{
    // Every copy, cut and drag, and the X selection, make their data here, the engine's copy
    // of the text already made. Data that would not fit is none.
    if (!roomFor(text.size() * (CopiesOfACopy - 1))) {
        refuseForMemory();
        return new QMimeData;
    }
    try {
        const QByteArray bytes = selectedBytes(text);
        std::unique_ptr<QMimeData> mime(QsciScintilla::toMimeData(bytes, rectangular));
        AddDocumentBytes(*mime, bytes, isUtf8());
        return mime.release();
    } catch (const std::bad_alloc &) {
        refuseForMemory();
        return new QMimeData;
    }
}

QByteArray TMemo::selectedBytes(const QByteArray &copied) const
{
    // The engine copies the selection with a space in place of each NUL.
    if (!copied.contains(' '))
        return copied;
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    if (end - start != copied.size())
        return copied;
    const QByteArray selected = DocumentBytes(*this, start, end);
    for (qsizetype i = 0; i < copied.size(); ++i) {
        if (selected[i] != copied[i] && !(selected[i] == '\0' && copied[i] == ' '))
            return copied;
    }
    return selected;
}

QByteArray TMemo::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    // Every paste and drop takes its text from here, just before it inserts it; its insertion
    // is over before the events of the moment are. A plain edit control pastes a rectangle
    // copied in another editor as the lines of text it is.
    rectangular = false;
    std::optional<IncomingText> taken = std::exchange(m_pasted, std::nullopt);
    if (!taken)
        taken = takeIncoming(*source);
    if (!taken)
        return QByteArray();
    const IncomingText &incoming = *taken;
    m_arriving = incoming.text;
    if (!m_forgetDue) {
        m_forgetDue = true;
        QTimer::singleShot(0, const_cast<TMemo *>(this), [this] {
            m_forgetDue = false;
            m_arriving.clear();
            m_arrivingWithNuls.clear();
        });
    }
    if (!incoming.bytes.contains('\0')) {
        m_arrivingWithNuls.clear();
        return incoming.bytes;
    }
    // The engine would stop at the first NUL and turn the others into spaces: it is given
    // spaces in their place, and the line breaks it would make, and the bytes go in as it
    // inserts them.
    m_arrivingWithNuls = WithCrLfLineBreaks(incoming.bytes);
    QByteArray handed = m_arrivingWithNuls;
    return handed.replace('\0', ' ');
}

void TMemo::restoreNuls(int type, long length)
{
    if (!(type & SC_MOD_INSERTCHECK) || m_arrivingWithNuls.size() != length)
        return;
    const QByteArray bytes = std::exchange(m_arrivingWithNuls, QByteArray());
    SendScintilla(SCI_CHANGEINSERTION, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void TMemo::SetFileEncoding(const TextEncoding &encoding)
{
    m_fileEncoding = encoding;
    emit FileEncodingChanged(encoding);
}

void TMemo::TakeFileEncoding(const TextEncoding &encoding)
{
    const bool heldBytes = !isUtf8();
    SetFileEncoding(encoding);
    if (!heldBytes || encoding.kind() == TextEncoding::Bytes)
        return;
    // Each byte is the Latin-1 character of its number: one or two bytes in UTF-8. NULs too,
    // which a text handed over as a C string would end at.
    const long length = SendScintilla(SCI_GETLENGTH);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    QByteArray text;
    text.reserve(length * 2);
    long caretAt = 0;
    for (long at = 0; at < length;) {
        const QByteArrayView run = DocumentRun(*this, at, length);
        for (const char byte : run) {
            const auto code = static_cast<unsigned char>(byte);
            if (at++ == caret)
                caretAt = text.size();
            if (code < 0x80) {
                text.append(byte);
            } else {
                text.append(static_cast<char>(0xC0 | (code >> 6)));
                text.append(static_cast<char>(0x80 | (code & 0x3F)));
            }
        }
    }
    if (caret >= length)
        caretAt = text.size();
    setUtf8(true);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    // The caret stays before the same character.
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(caretAt));
}
