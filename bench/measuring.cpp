// Measurements inside one sample's process: clocks, paints, memory, opens, keys and dialogs.

#include "bench/measuring.h"

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "documents/child.h"
#include "tests/support/frame_parts.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Processor time, user and system, of the process (RUSAGE_SELF) or the thread (RUSAGE_THREAD).
double processorMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds are summed apart and both turned into milliseconds: 1 s 250000 us
    // of user time and 0 s 500000 us of system time give 1000 + 750 = 1750.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs an event loop for the given time instead of sleeping, so that timers, caret blinks and
// paints go on meanwhile.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Sorts its own copy, so the caller's order stays. There must be at least one sample. {3, 1, 2}
// gives 2; {4, 1, 3, 2} gives the mean of the middle two, 2.5.
double MedianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double MillisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void PaintNow(QWidget *widget)
{
    // repaint() paints before it returns, where update() would just queue the paint and a clock
    // around this call could miss it.
    widget->repaint();
    QCoreApplication::processEvents();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

qint64 ReadAndCountLines(const QString &path)
{
    const QByteArray bytes = ReadAll(path);
    qint64 lines = 0;
    const char *const end = bytes.constEnd();
    // Each hit is a line feed, and ++at steps past it, or the same one would be found forever.
    // "a\nb\n" counts 2 and "a\nb" counts 1: a last line without a break is not counted.
    for (const char *at = bytes.constData();
         (at = static_cast<const char *>(std::memchr(at, '\n', end - at))); ++at)
        ++lines;
    return lines;
}

qint64 PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        // mid(6) drops "VmHWM:", and after trimming, the number stands before the first space:
        // "VmHWM:  2048 kB" gives 2048. Without such a line the result is -1.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void WriteFloor(const QString &path, const QByteArray &bytes, bool synced)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    if (synced) {
        // fsync() knows nothing of QFile's own buffer, so the buffer must reach the system first.
        // Unsynced, the bytes are handed over at the latest when the file closes on return.
        file.flush();
        fsync(file.handle());
    }
}

Frame::Frame()
{
    // A message box is answered with a button's code, other dialogs with a dialog result; the two
    // are different numbers. The answerer captures nothing, so it may outlive this frame.
    Modal::SetAnswerer([](QDialog &dialog) {
        return qobject_cast<QMessageBox *>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Accepted);
    });
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
}

TChildForm *OpenInFrame(TMainForm2 &frame, const QString &path)
{
    QString name = path;
    Files(frame).FileOpen(name);
    TChildForm *child = frame.ActiveMDIChild();
    PaintNow(child);
    // The first paint can come before the caption is complete, so events run until "Row:" appears
    // in it. WaitForMoreEvents sleeps between events rather than spinning.
    while (!child->windowTitle().contains(QLatin1String("Row:")))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return child;
}

double TypeKey(QsciScintilla &memo, Qt::Key key, Qt::KeyboardModifiers modifiers,
               const QString &text)
{
    // sendEvent() delivers straight to the editor and returns once the key is handled, so the time
    // holds the handling and the paint, with no window system's delivery in it.
    return MillisecondsOf([&] {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(&memo, &down);
        QCoreApplication::sendEvent(&memo, &up);
        PaintNow(memo.window());
    });
}

double CtrlEndOrHome(QsciScintilla &memo, bool home)
{
    const auto press = [&memo](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(&memo, &down);
        QCoreApplication::sendEvent(&memo, &up);
        PaintNow(memo.window());
    };
    // The way to the end is made and painted before the clock starts, so Ctrl+Home has the whole
    // text to cross. Ctrl+End starts from wherever the caret is.
    if (home)
        press(Qt::Key_End);
    return MillisecondsOf([&] { press(home ? Qt::Key_Home : Qt::Key_End); });
}

double SidewaysRepaint(QsciScintilla &memo)
{
    const long middle = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2;
    memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    PaintNow(memo.window());
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
        // Read afresh each round, so the offset grows by 600 and each repaint shows a part farther
        // right: from 0, the five rounds ask for 600 up to 3000.
        const long x = memo.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
        samples.push_back(MillisecondsOf([&] {
            memo.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET,
                               static_cast<unsigned long>(x + 600));
            memo.viewport()->repaint();
        }));
    }
    return MedianOf(samples);
}

double IdleProcessorTime(QsciScintilla &memo)
{
    // The settling after the focus change keeps the work it causes out of the first reading.
    // Division by the three seconds gives the rate: 45 ms used makes 15 ms a second.
    memo.window()->activateWindow();
    memo.setFocus();
    settle(500);
    const double before = processorMilliseconds(RUSAGE_SELF);
    settle(3000);
    return (processorMilliseconds(RUSAGE_SELF) - before) / 3;
}

double OpenThroughTheDialog(const QString &path, int typing)
{
    QDir::setCurrent(QFileInfo(path).path()); // where the dialog starts
    TMainForm2 window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    double elapsed = -1;
    // Called for each dialog the open brings up, in turn: the file dialog, perhaps a progress
    // window, then the message box, whose painting sets elapsed. Until then elapsed stays -1,
    // which tells a missing confirmation from a time.
    Modal::SetAnswerer([&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            // Set before exec(), which blocks; the shot fires inside the dialog's own event loop.
            QTimer::singleShot(typing, files, [&, files] {
                auto *nameBox = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                nameBox->setText(path);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                // Started after the name is filled in, so the work setText() causes at once is not
                // counted.
                clock.start();
                QCoreApplication::sendEvent(nameBox, &press);
                QCoreApplication::sendEvent(nameBox, &release);
            });
            return dialog.exec();
        }
        if (auto *box = qobject_cast<MessageBox *>(&dialog)) {
            if (!box->text().startsWith(QLatin1String("File Opened")))
                qFatal("the open through the dialog said: %s", qPrintable(box->text()));
            // Shown without exec(), which would wait for somebody to close the box.
            dialog.show();
            PaintNow(&dialog);
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            dialog.hide();
        }
        return int(QDialog::Accepted); // a progress window lets the work go on
    });
    Files(window).OpenFile1Click();
    // The answerer refers to this function's locals, so it must be gone before they are.
    Modal::SetAnswerer({});
    if (elapsed < 0)
        qFatal("the open through the dialog did not confirm");
    return elapsed;
}

double DialogListing(const QString &folder)
{
    QDir::setCurrent(folder); // where the dialog starts
    TMainForm2 window;
    window.show();
    QCoreApplication::processEvents();
    double before = 0;
    double after = 0;
    Modal::SetAnswerer([&](QDialog &dialog) {
        if (!qobject_cast<QFileDialog *>(&dialog))
            return int(QDialog::Rejected);
        // Five seconds are left for the listing. Time spent waiting costs the thread no processor
        // time, so the idle rest adds next to nothing to the figure.
        QTimer::singleShot(5000, &dialog, [&] {
            after = processorMilliseconds(RUSAGE_THREAD);
            dialog.reject();
        });
        // Both readings are of the thread that runs the dialog, so work done on other threads is
        // left out.
        before = processorMilliseconds(RUSAGE_THREAD);
        return dialog.exec();
    });
    Files(window).OpenFile1Click();
    Modal::SetAnswerer({});
    return after - before;
}
