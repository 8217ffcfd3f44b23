#include "documents/insertion_guard.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QTimer>

InsertionGuard::InsertionGuard(QsciScintilla &memo)
    : QObject(&memo)
    , m_memo(memo)
{
    connect(&memo, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](long position, int type, const char *text, long length) {
                modified(position, type, text, length);
            });
    // Each edit starts afresh: a deletion belongs only to the edit that made it.
    memo.installEventFilter(this);
    memo.viewport()->installEventFilter(this);
}

bool InsertionGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
        forgetDeletion();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void InsertionGuard::modified(long position, int type, const char *text, long length)
{
    if ((type & QsciScintillaBase::SC_PERFORMED_USER) &&
        (type & QsciScintillaBase::SC_MOD_DELETETEXT)) {
        // Kept only until the events of the moment are over.
        m_deletedAt = text ? position : -1;
        m_deleted = QByteArray(text, text ? length : 0);
        if (!m_forgetDue) {
            m_forgetDue = true;
            QTimer::singleShot(0, this, [this] {
                m_forgetDue = false;
                forgetDeletion();
            });
        }
        return;
    }
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        forgetDeletion();
        return;
    }
    if (!(type & QsciScintillaBase::SC_MOD_INSERTCHECK))
        return;
    const QString reason = Refusal(text, length);
    if (reason.isEmpty())
        return;
    // The engine takes whatever is set here in place of the insertion: what the same edit has
    // just deleted there, or nothing.
    const bool replacing = m_deletedAt == position;
    m_memo.SendScintilla(QsciScintillaBase::SCI_CHANGEINSERTION,
                         static_cast<unsigned long>(replacing ? m_deleted.size() : 0),
                         replacing ? m_deleted.constData() : "");
    report(reason);
}

void InsertionGuard::forgetDeletion()
{
    m_deletedAt = -1;
    m_deleted.clear();
}

void InsertionGuard::report(const QString &reason)
{
    // Not from inside the engine's change: the report's box runs events of its own.
    if (m_reportDue)
        return;
    m_reportDue = true;
    QTimer::singleShot(0, this, [this, reason] {
        m_reportDue = false;
        ShowRefusal(reason);
    });
}
