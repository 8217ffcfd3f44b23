#include "dialogs/progress_window.h"

#include "dialogs/box_frame.h"
#include "dialogs/modal.h"
#include "dialogs/title.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

constexpr int Steps = 1000;

std::chrono::milliseconds &delay()
{
    static std::chrono::milliseconds instance{500};
    return instance;
}

} // namespace

ProgressWindow::ProgressWindow(const QString &text)
    : m_text(text)
{
    m_clock.start();
}

ProgressWindow::~ProgressWindow()
{
    delete m_dialog;
}

void ProgressWindow::SetDelay(std::chrono::milliseconds delayBeforeShowing)
{
    delay() = delayBeforeShowing;
}

std::chrono::milliseconds ProgressWindow::Delay()
{
    return delay();
}

bool ProgressWindow::Advance(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    if (!m_dialog) {
        // Made only now: quick work, the usual case, pays nothing for the window.
        if (!dueToShow(done, total) || !show())
            return !m_cancelled;
    }
    if (!m_dialog->isVisible()) // answered in place by a test, which let it run
        return true;
    m_dialog->setValue(total > 0 ? static_cast<int>(std::min(done, total) * Steps / total) : Steps);
    QCoreApplication::processEvents();
    // Esc, the Cancel button and the close box all cancel; a window gone is cancelled too.
    m_cancelled = !m_dialog || m_dialog->wasCanceled() || !m_dialog->isVisible();
    return !m_cancelled;
}

bool ProgressWindow::dueToShow(qint64 done, qint64 total) const
{
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed >= delay().count())
        return true;
    // Work that will pass the delay at the rate it goes shows its window now: a step ahead may
    // be one long call that reports nothing until it ends. The rate of the first moments is
    // too uncertain to go by.
    if (done <= 0 || total <= done || elapsed < delay().count() / 10)
        return false;
    return double(elapsed) * double(total) / double(done) >= double(delay().count());
}

bool ProgressWindow::show()
{
    m_dialog = new QProgressDialog(m_text, QStringLiteral("Cancel"), 0, Steps, Modal::Owner());
    m_dialog->setWindowTitle(ApplicationTitle());
    GiveOnlyACloseButton(*m_dialog);
    // A window of fixed size cannot be maximised by any window manager.
    m_dialog->setFixedSize(m_dialog->sizeHint());
    // Blocks input to every other window: closing the document being saved, or starting
    // another command, would pull the ground from under the work.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0); // the delay has passed already
    m_cancelled = Modal::Show(*m_dialog) == QDialog::Rejected;
    return !m_cancelled;
}
