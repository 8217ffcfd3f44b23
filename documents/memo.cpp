#include "documents/memo.h"

#include "documents/clipboard_text.h"
#include "documents/cluster_caret.h"
#include "documents/document_bytes.h"

#include <Qsci/qscicommandset.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

class TMemo::Arriving {
public:
    Arriving(const TMemo &memo, const QString &text)
        : m_memo(memo)
        , m_before(std::exchange(memo.m_arriving, text))
    {
    }
    ~Arriving() { m_memo.m_arriving = m_before; }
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
            [this](long, int type, const char *, long length) { restoreNuls(type, length); });
    // Whatever else moved the caret or the selection (a paste, a drop, a screen reader, the
    // mouse dragging past the edge): before it is drawn.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if ((updated & SC_UPDATE_SELECTION) && !m_composing)
            SnapCaret(*this);
    });
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const Arriving typed(*this, event->text());
    if (isDeleteKey(*event) && DeleteClusterAfterCaret(*this)) {
        event->accept();
        return;
    }
    const long before = SendScintilla(SCI_GETCURRENTPOS);
    QsciScintilla::keyPressEvent(event);
    SnapCaretAfterKey(*this, before);
}

bool TMemo::isDeleteKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers held =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QsciCommand *command = standardCommands()->boundTo(event.key() | held.toInt());
    return command && command->command() == QsciCommand::Delete;
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Only what is committed: the text being composed is taken out again before the next step.
    const Arriving committed(*this, event->commitString());
    const long before = SendScintilla(SCI_GETCURRENTPOS);
    QsciScintilla::inputMethodEvent(event);
    // While text is being composed its caret is the input method's.
    m_composing = !event->preeditString().isEmpty();
    if (!m_composing)
        SnapCaretAfterKey(*this, before);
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

QMimeData *TMemo::toMimeData(const QByteArray &text, bool rectangular) const
{
    // Every copy, cut and drag, and the X selection, make their data here.
    const QByteArray bytes = selectedBytes(text);
    QMimeData *mime = QsciScintilla::toMimeData(bytes, rectangular);
    AddDocumentBytes(*mime, bytes, isUtf8());
    return mime;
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
    const IncomingText incoming = TakeIncomingText(*source, isUtf8());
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
