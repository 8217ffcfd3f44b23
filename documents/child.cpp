#include "documents/child.h"

#include "documents/capacity_guard.h"
#include "documents/code_page_guard.h"
#include "documents/memo.h"
#include "documents/plain_editor.h"
#include "documents/window_labels.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Characters from `start` to `end`, as the caret steps over them: bytes in an 8-bit document,
// UTF-8 sequences in a UTF-8 one, each invalid byte one. The engine keeps the counts of a long
// line a block at a time, so this costs no more at the end of a line of 50 MB than of 1 KB.
long charactersBetween(const QsciScintilla &memo, long start, long end)
{
    if (end <= start)
        return 0;
    return memo.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                              static_cast<unsigned long>(start), end);
}

// What a screen reader is told about a document window. Qt's own account of a sub-window drops
// every "[*]" from its title; this one names the window by its caption exactly as shown.
class AccessibleChildForm : public QAccessibleWidget {
public:
    explicit AccessibleChildForm(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return ShownTitle(widget()->windowTitle());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleChildForm(const QString &className, QObject *object)
{
    if (className == QLatin1String(TChildForm::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleChildForm(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TChildForm::TChildForm(QWidget *parent)
    : QMdiSubWindow(parent)
    , m_memo(new TMemo)
    , Timer1(new QTimer(this))
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleChildForm);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setAttribute(Qt::WA_DeleteOnClose);
    ConfigurePlainEditor(*m_memo);
    new CapacityGuard(*m_memo);
    new CodePageGuard(*m_memo);
    setWidget(m_memo);
    setFocusProxy(m_memo);
    resize(435, 300);

    m_memo->installEventFilter(this);
    m_memo->viewport()->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &TChildForm::Timer1Timer);
    // A screen reader tells the encoding, as the frame shows it nowhere.
    connect(m_memo, &TMemo::FileEncodingChanged, this, &TChildForm::describeEncoding);
    describeEncoding(m_memo->FileEncoding());

    FormCreate();
}

void TChildForm::describeEncoding(const TextEncoding &encoding)
{
    setAccessibleDescription(encoding.name());
    m_memo->setAccessibleDescription(encoding.name());
}

TMemo *TChildForm::Memo() const
{
    return m_memo;
}

void TChildForm::FormCreate()
{
    DisplayCounters();
    Timer1->start(10);
}

void TChildForm::SetFileName(const QString &name)
{
    m_fileName = name;
    m_untitled = false;
}

void TChildForm::SetUntitledName(const QString &name)
{
    m_fileName = name;
    m_untitled = true;
}

const FileStamp *TChildForm::FileStampOf(const QString &name) const
{
    return m_stamp && name == m_stampedName ? &*m_stamp : nullptr;
}

void TChildForm::SetFileStamp(const QString &name, const std::optional<FileStamp> &stamp)
{
    m_stampedName = name;
    m_stamp = stamp;
}

void TChildForm::SetWindowLabel(const QString &label)
{
    m_windowLabel = label;
    m_memo->setAccessibleName(label);
    Timer1->start(10);
}

void TChildForm::Timer1Timer()
{
    Timer1->stop();
    DisplayCounters();
}

void TChildForm::MemoKeyUp()
{
    DisplayCounters();
}

void TChildForm::MemoMouseUp()
{
    DisplayCounters();
}

void TChildForm::DisplayCounters()
{
    // The selection's later end, whichever way it was made; the column is counted in
    // characters from the start of the line that holds it.
    const long end = m_memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const long line = m_memo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                            static_cast<unsigned long>(end));
    const long lineStart = m_memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                 static_cast<unsigned long>(line));
    const long column = charactersBetween(*m_memo, lineStart, end);
    setWindowTitle(EscapeTitlePlaceholder(
        m_windowLabel + QStringLiteral(" Row: %1 Column: %2").arg(line + 1).arg(column + 1)));
}

bool TChildForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_memo || watched == m_memo->viewport()) {
        // Only a key's real release: X11 also reports one for each auto-repeat.
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            MemoKeyUp();
        else if (event->type() == QEvent::MouseButtonRelease)
            MemoMouseUp();
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void TChildForm::closeEvent(QCloseEvent *event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit Closed(this);
}
