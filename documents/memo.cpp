#include "documents/memo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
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
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const Arriving typed(*this, event->text());
    QsciScintilla::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Only what is committed: the text being composed is taken out again before the next step.
    const Arriving committed(*this, event->commitString());
    QsciScintilla::inputMethodEvent(event);
}

QByteArray TMemo::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    // Every paste and drop takes its text from here, just before it inserts it; its insertion
    // is over before the events of the moment are.
    m_arriving = source->text();
    if (!m_forgetDue) {
        m_forgetDue = true;
        QTimer::singleShot(0, const_cast<TMemo *>(this), [this] {
            m_forgetDue = false;
            m_arriving.clear();
        });
    }
    return QsciScintilla::fromMimeData(source, rectangular);
}
