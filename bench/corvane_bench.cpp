// Measures Corvane's own open, save, caption update, recent-files record and rename against the
// floors they are judged by, in one run, on files it generates itself. Every sample runs in a
// fresh process, so that no measurement inherits memory another one left mapped. Prints medians,
// ratios and peak memory. Run it from the build folder:
//     ./corvane_bench [--quick] [--only "100 MB"] [--no-gigabytes]

#include "bench/engine_samples.h"
#include "documents/child.h"
#include "documents/document_bytes.h"
#include "files/scintilla_loader.h"
#include "frame/main2.h"
#include "platform/application.h"
#include "platform/executable_path.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/title.h"
#include "tests/support/frame_parts.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr qint64 MB = 1000 * 1000;

// Ordinary text: lines of about 60 characters made of words, with the given line break.
QByteArray ordinaryText(qint64 size, const QByteArray &lineBreak)
{
    static const char *const words[] = {"the",   "quick", "brown",  "fox",    "jumps",  "over",
                                        "lazy",  "dog",   "editor", "saves",  "every",  "byte",
                                        "of",    "plain", "text",   "window", "menu",   "file",
                                        "caret", "row",   "column", "list",   "recent", "open"};
    QRandomGenerator random(42);
    QByteArray text;
    text.reserve(size + 100);
    QByteArray line;
    while (text.size() < size) {
        line.clear();
        while (line.size() < 55)
            line += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
        line.chop(1);
        text += line + lineBreak;
    }
    text.truncate(size);
    return text;
}

// One long line of words from `words`, separated by `separator`, cut to `size` bytes at the end
// of a character.
QByteArray lineOfWords(qint64 size, const QStringList &words, const QByteArray &separator)
{
    QRandomGenerator random(7);
    QList<QByteArray> encoded;
    for (const QString &word : words)
        encoded.append(word.toUtf8());
    QByteArray text;
    text.reserve(size + 100);
    while (text.size() < size)
        text += encoded[random.bounded(int(encoded.size()))] + separator;
    text.truncate(size);
    while (!text.isEmpty() && (uchar(text.back()) & 0xC0) == 0x80)
        text.chop(1);
    if (!text.isEmpty() && uchar(text.back()) >= 0xC0)
        text.chop(1);
    return text;
}

// The long lines the benchmark measures: one of each kind of text.
struct LongLine {
    QString name;
    std::function<QByteArray(qint64)> make;
};

QList<LongLine> longLineKinds()
{
    const QStringList cyrillic =
        QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю, редактор строка.")
            .split(QLatin1Char(' '));
    // Modern (monotonic) Greek and Latin with accents, all in the document's font.
    const QStringList greekAndLatin =
        QStringLiteral("αρχή λόγος θάλασσα ψυχή Ελλάδα, καλημέρα ευχαριστώ café naïve żółć "
                       "Straße façade Ångström. œuvre")
            .split(QLatin1Char(' '));
    const QStringList chinese =
        QStringLiteral(
            "编辑器 保存 每一个 字节， 纯文本 窗口 菜单。 文件 最近的 打开 行和列 光标「」")
            .split(QLatin1Char(' '));
    const QStringList devanagari =
        QStringLiteral("नमस्ते हिन्दी भाषा संपादक फ़ाइल पंक्ति स्तंभ खिड़की सहेजें।").split(QLatin1Char(' '));
    return {
        {QStringLiteral("ASCII"), [](qint64 size) { return ordinaryText(size, " "); }},
        {QStringLiteral("Cyrillic"),
         [cyrillic](qint64 size) { return lineOfWords(size, cyrillic, " "); }},
        {QStringLiteral("Greek+Latin"),
         [greekAndLatin](qint64 size) { return lineOfWords(size, greekAndLatin, " "); }},
        {QStringLiteral("Chinese"),
         [chinese](qint64 size) { return lineOfWords(size, chinese, ""); }},
        {QStringLiteral("tabs"),
         [](qint64 size) {
             QByteArray text = ordinaryText(size, " ");
             std::replace(text.begin(), text.end(), ' ', '\t');
             return text;
         }},
        {QStringLiteral("Devanagari"),
         [devanagari](qint64 size) { return lineOfWords(size, devanagari, " "); }},
    };
}

double medianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void paintNow(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The floor of an open: the file's bytes read into one buffer, and their lines counted.
qint64 readAndCountLines(const QString &path)
{
    const QByteArray bytes = readAll(path);
    qint64 lines = 0;
    const char *const end = bytes.constEnd();
    for (const char *at = bytes.constData();
         (at = static_cast<const char *>(std::memchr(at, '\n', end - at))); ++at)
        ++lines;
    return lines;
}

qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A shown frame whose dialogs and boxes answer themselves: a message box is confirmed.
struct Frame {
    Frame()
    {
        Modal::SetAnswerer([](QDialog &dialog) {
            return qobject_cast<QMessageBox *>(&dialog) ? int(QMessageBox::Ok)
                                                        : int(QDialog::Accepted);
        });
        window.resize(800, 600);
        window.show();
        QCoreApplication::processEvents();
    }
    TMainForm2 window;
};

// Ctrl+End (or Ctrl+Home, from the end) typed and the window painted, in milliseconds.
double ctrlEndOrHome(QsciScintilla &memo, bool home)
{
    const auto press = [&memo](Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(&memo, &down);
        QCoreApplication::sendEvent(&memo, &up);
        paintNow(memo.window());
    };
    if (home)
        press(Qt::Key_End);
    return millisecondsOf([&] { press(home ? Qt::Key_Home : Qt::Key_End); });
}

// The view scrolled 600 pixels to the right from the middle of the text and repainted: the
// median of five, in milliseconds.
double sidewaysRepaint(QsciScintilla &memo)
{
    const long middle = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2;
    memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    paintNow(memo.window());
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
        const long x = memo.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
        samples.push_back(millisecondsOf([&] {
            memo.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET,
                               static_cast<unsigned long>(x + 600));
            memo.viewport()->repaint();
        }));
    }
    return medianOf(samples);
}

// The processor time the program takes while nothing happens, the caret blinking in a window
// that has the focus: milliseconds a second, over three seconds.
double idleProcessorTime(QsciScintilla &memo)
{
    memo.window()->activateWindow();
    memo.setFocus();
    const auto used = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    };
    const auto settle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    settle(500);
    const double before = used();
    settle(3000);
    return (used() - before) / 3;
}

// The program's own open, from the name to a painted window whose caption shows.
TChildForm *openInFrame(TMainForm2 &frame, const QString &path)
{
    QString name = path;
    Files(frame).FileOpen(name);
    TChildForm *child = frame.ActiveMDIChild();
    paintNow(child);
    while (!child->windowTitle().contains(QLatin1String("Row:")))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return child;
}

// A person's open: Browse, the name typed into the shown dialog's name box and Return pressed
// `typing` milliseconds after the dialog showed the file's folder; from the key to the "File
// Opened" box painted, over the new document window painted too.
double openThroughTheDialog(const QString &path, int typing)
{
    QDir::setCurrent(QFileInfo(path).path()); // where the dialog starts
    TMainForm2 window;
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    double elapsed = -1;
    Modal::SetAnswerer([&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            QTimer::singleShot(typing, files, [&, files] {
                auto *nameBox = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                nameBox->setText(path);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                clock.start();
                QCoreApplication::sendEvent(nameBox, &press);
                QCoreApplication::sendEvent(nameBox, &release);
            });
            return dialog.exec();
        }
        if (auto *box = qobject_cast<MessageBox *>(&dialog)) {
            if (!box->text().startsWith(QLatin1String("File Opened")))
                qFatal("the open through the dialog said: %s", qPrintable(box->text()));
            dialog.show();
            paintNow(&dialog);
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            dialog.hide();
        }
        return int(QDialog::Accepted); // a progress window lets the work go on
    });
    Files(window).OpenFile1Click();
    Modal::SetAnswerer({});
    if (elapsed < 0)
        qFatal("the open through the dialog did not confirm");
    return elapsed;
}

// The processor time of the program's thread while the open dialog, shown on the folder, lists
// it, until it is idle again, in milliseconds: what a quick Return then waits for.
double dialogListing(const QString &folder)
{
    QDir::setCurrent(folder); // where the dialog starts
    TMainForm2 window;
    window.show();
    QCoreApplication::processEvents();
    const auto used = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    };
    double before = 0;
    double after = 0;
    Modal::SetAnswerer([&](QDialog &dialog) {
        if (!qobject_cast<QFileDialog *>(&dialog))
            return int(QDialog::Rejected);
        QTimer::singleShot(5000, &dialog, [&] {
            after = used();
            dialog.reject();
        });
        before = used();
        return dialog.exec();
    });
    Files(window).OpenFile1Click();
    Modal::SetAnswerer({});
    return after - before;
}

void writeFloor(const QString &path, const QByteArray &bytes, bool synced)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    if (synced) {
        file.flush();
        fsync(file.handle());
    }
}

// One sample of one measurement, in this fresh process.
double sample(const QString &kind, const QString &path)
{
    double engine = 0;
    if (EngineSample(kind, path, engine))
        return engine;
    if (kind == QLatin1String("read"))
        return millisecondsOf([&] { readAll(path); });
    if (kind == QLatin1String("read-lines"))
        return millisecondsOf([&] { readAndCountLines(path); });

    if (kind == QLatin1String("engine") || kind == QLatin1String("loader")) {
        const QByteArray bytes = readAll(path);
        return millisecondsOf([&] {
            QsciScintilla editor;
            editor.resize(800, 600);
            editor.show();
            if (kind == QLatin1String("engine")) {
                editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
                editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                     static_cast<unsigned long>(bytes.size()), bytes.constData());
            } else {
                auto *loader = reinterpret_cast<ILoader *>(editor.SendScintilla(
                    QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(bytes.size()),
                    static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
                for (qsizetype at = 0; at < bytes.size(); at += 4 << 20)
                    loader->AddData(bytes.constData() + at,
                                    std::min<qsizetype>(4 << 20, bytes.size() - at));
                void *document = loader->ConvertToDocument();
                editor.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
                editor.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
            }
            paintNow(&editor);
        });
    }

    if (kind == QLatin1String("plain")) {
        const QByteArray bytes = readAll(path);
        return millisecondsOf([&] {
            QPlainTextEdit editor;
            editor.resize(800, 600);
            editor.show();
            editor.setPlainText(QString::fromUtf8(bytes));
            paintNow(&editor);
        });
    }

    if (kind.startsWith(QLatin1String("settings-"))) {
        // The settings file is the sample's file: the executable is named after it.
        const QString ini =
            kind == QLatin1String("settings-none") ? path + QStringLiteral(".none") : path;
        SetExecutablePathForTesting(ini.chopped(4));
        double start = 0;
        std::unique_ptr<Frame> frame;
        start = millisecondsOf([&] { frame = std::make_unique<Frame>(); });
        if (kind != QLatin1String("settings-close"))
            return start;
        return millisecondsOf([&] { frame->window.close(); });
    }

    if (kind == QLatin1String("dialog-open"))
        return openThroughTheDialog(path, 1000);
    if (kind == QLatin1String("dialog-listing"))
        return dialogListing(path);
    Frame frame;
    if (kind == QLatin1String("open"))
        return millisecondsOf([&] { openInFrame(frame.window, path); });
    if (kind == QLatin1String("record") || kind == QLatin1String("rename")) {
        QStringList names;
        for (int i = 0; i < 9; ++i) {
            names.append(QStringLiteral("%1.recent%2").arg(path).arg(i));
            writeFloor(names.last(), "x", false);
            Recent(frame.window).Manage_Recent_Files_List(names.last());
        }
        if (kind == QLatin1String("rename")) {
            for (int i = 0; i < 100; ++i)
                Documents(frame.window).FileNew();
        }
        std::vector<double> perCall;
        const QList<TChildForm *> windows = Documents(frame.window).MDIChildren();
        for (int i = 0; i < 99; ++i) {
            TChildForm *window = windows.value(i);
            perCall.push_back(
                1000 * millisecondsOf([&] {
                    if (kind == QLatin1String("record"))
                        Recent(frame.window).Manage_Recent_Files_List(names[i % names.size()]);
                    else
                        Documents(frame.window).Change_filename(window, names[i % names.size()]);
                }));
        }
        for (const QString &name : names)
            QFile::remove(name);
        return medianOf(perCall); // microseconds
    }

    TChildForm *child = openInFrame(frame.window, path);
    // Run by accessible_session.sh with a client listening: measured only once Qt's bridge to
    // it is on.
    if (qEnvironmentVariableIsSet("CORVANE_BENCH_LISTENING")) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!QAccessible::isActive())
            qFatal("no accessibility client is listening");
    }
    if (kind == QLatin1String("rss"))
        return double(peakRssKb());
    if (kind.startsWith(QLatin1String("key-")))
        return KeystrokeMilliseconds(*child->Memo(), kind.mid(4));
    if (kind == QLatin1String("ctrl-end") || kind == QLatin1String("ctrl-home"))
        return ctrlEndOrHome(*child->Memo(), kind == QLatin1String("ctrl-home"));
    if (kind == QLatin1String("scroll-repaint"))
        return sidewaysRepaint(*child->Memo());
    if (kind == QLatin1String("idle"))
        return idleProcessorTime(*child->Memo());
    const QString saved = path + QStringLiteral(".saved");
    const auto removeSaved = qScopeGuard([&] { QFile::remove(saved); });
    if (kind == QLatin1String("save"))
        return millisecondsOf([&] {
            QString target = saved;
            Files(frame.window).Save_File(target);
        });
    if (kind == QLatin1String("floor") || kind == QLatin1String("synced")) {
        const QByteArray held = DocumentBytes(
            *child->Memo(), 0, child->Memo()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
        return millisecondsOf([&] { writeFloor(saved, held, kind == QLatin1String("synced")); });
    }
    if (kind == QLatin1String("caption")) {
        child->Memo()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        std::vector<double> perCall;
        for (int round = 0; round < 9; ++round) {
            int calls = 0;
            const double ms = millisecondsOf([&] {
                QElapsedTimer timer;
                timer.start();
                do {
                    child->DisplayCounters();
                    ++calls;
                } while (calls < 1000 && timer.nsecsElapsed() < 20 * 1000 * 1000);
            });
            perCall.push_back(1000 * ms / calls);
        }
        return medianOf(perCall); // microseconds
    }
    qFatal("unknown measurement %s", qPrintable(kind));
}

// A key typed into the editor, and the window painted, in milliseconds.
double typeKey(QsciScintilla &memo, Qt::Key key, Qt::KeyboardModifiers modifiers,
               const QString &text = QString())
{
    return millisecondsOf([&] {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(&memo, &down);
        QCoreApplication::sendEvent(&memo, &up);
        paintNow(memo.window());
    });
}

// The edits and moves of a person, and the saves, in one fresh process with the file open and
// painted: so a 3 GiB file is read once for all of them. In milliseconds: at the end, in the
// middle and at the start, the first keystroke after the caret moved there (which moves the
// engine's gap to it) and the median of the next five; Ctrl+End and Ctrl+Home; Ctrl+Z of a
// keystroke just typed (the slowest of three) and Ctrl+Y (the median), and a paste of 1 MB (the
// median of three); a save to a new name (a new file renamed into place), a save in place (of a
// file with a second name, which renaming would part from it), and a plain write and a synced
// one of the same bytes.
QList<double> documentOperations(const QString &path)
{
    Frame frame;
    TChildForm *child = openInFrame(frame.window, path);
    QsciScintilla &memo = *child->Memo();
    const auto timesOver = [](int count, const std::function<double()> &work) {
        std::vector<double> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(work());
        return medianOf(samples);
    };
    const auto typeX = [&] {
        return typeKey(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    };
    QList<double> results;
    const long length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long caret : {length, length / 2, 0L}) {
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        paintNow(memo.window());
        results.append(typeX());
        results.append(timesOver(5, typeX));
    }
    results.append(ctrlEndOrHome(memo, false));
    results.append(ctrlEndOrHome(memo, true));
    memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(length / 2));
    double undo = 0;
    const double redo = timesOver(3, [&] {
        typeX();
        undo = std::max(undo, typeKey(memo, Qt::Key_Z, Qt::ControlModifier));
        return typeKey(memo, Qt::Key_Y, Qt::ControlModifier);
    });
    results.append(undo);
    results.append(redo);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(ordinaryText(1 * MB, "\r\n")));
    results.append(timesOver(3, [&] { return typeKey(memo, Qt::Key_V, Qt::ControlModifier); }));

    const QString saved = path + QStringLiteral(".saved");
    const QString secondName = saved + QStringLiteral(".link");
    const auto removeSaved = qScopeGuard([&] {
        QFile::remove(saved);
        QFile::remove(secondName);
    });
    // Each write starts with nothing of an earlier one still on its way to the disk.
    const auto written = [](const std::function<void()> &work) {
        ::sync();
        return millisecondsOf(work);
    };
    const auto save = [&] {
        return written([&] {
            QString target = saved;
            Files(frame.window).Save_File(target);
        });
    };
    save(); // makes the file that the next save replaces
    results.append(save());
    // In place: the saved file has a second name now.
    if (::link(QFile::encodeName(saved).constData(), QFile::encodeName(secondName).constData()))
        qFatal("cannot give %s a second name", qPrintable(saved));
    results.append(save());
    // To a new file beside the saved one, as a save by renaming writes: overwriting the saved
    // file would reuse the memory of its cached pages, which a new file's pages cannot.
    const QByteArray held =
        DocumentBytes(memo, 0, memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const QString floor = saved + QStringLiteral(".floor");
    for (bool synced : {false, true}) {
        results.append(written([&] { writeFloor(floor, held, synced); }));
        QFile::remove(floor);
    }
    return results;
}

// The median of `repetitions` samples, each taken by a fresh process: of this program, or of
// `program` (the one linked against the unpatched engine) when given.
// With `session`, the process runs inside that command (accessible_session.sh).
double median(const QString &kind, const QString &path, int repetitions,
              const QString &program = QString(), const QStringList &session = {})
{
    std::vector<double> samples;
    QStringList command{program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                        QStringLiteral("--sample"), kind, path};
    command = session + command;
    for (int i = 0; i < repetitions; ++i) {
        bool ok = false;
        double value = 0;
        QByteArray output;
        // A session of its own may fail to start (an X display taken meanwhile): once more.
        for (int attempt = 0; attempt < (session.isEmpty() ? 1 : 2) && !ok; ++attempt) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(command.first(), command.mid(1));
            child.waitForFinished(-1);
            output = child.readAllStandardOutput().trimmed();
            value = output.toDouble(&ok);
        }
        if (!ok)
            qFatal("the %s sample of %s failed: %s", qPrintable(kind), qPrintable(path),
                   output.constData());
        samples.push_back(value);
    }
    return medianOf(samples);
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 1);
}

QString ratio(double value, double floor)
{
    return value < 0 || floor <= 0 ? QStringLiteral("-") : QString::number(value / floor, 'f', 2);
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &text,
                  int copies = 1)
{
    const QString path = folder.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < copies; ++i)
        out.write(text);
    return path;
}

QString times(double slow, double fast)
{
    return fast <= 0 ? QStringLiteral("-")
                     : QString::number(slow / fast, 'f', 1) + QLatin1Char('x');
}

// A keystroke in 100 MB of ASCII and of Cyrillic lines, at the start, middle and end of the
// text, in Corvane's window on an X server, with a screen reader's client listening to the
// accessibility bus and without one.
void screenReaderRows(const QTemporaryDir &folder, const QString &only)
{
    const QString session =
        QCoreApplication::applicationDirPath() + QStringLiteral("/accessible_session.sh");
    const QList<std::pair<QString, QByteArray>> texts{
        {QStringLiteral("ASCII"), ordinaryText(100 * MB, "\r\n")},
        {QStringLiteral("Cyrillic"),
         lineOfWords(100 * MB,
                     {QStringLiteral("съешь"), QStringLiteral("этих"), QStringLiteral("мягких\r\n"),
                      QStringLiteral("булок")},
                     " ")},
    };
    std::printf("\n%-30s %9s %9s %8s\n", "100 MB, a keystroke", "alone", "listened", "ratio");
    for (const auto &[script, text] : texts) {
        const QString name = QStringLiteral("100 MB of %1 lines").arg(script);
        if (!name.contains(only))
            continue;
        const QString path = writeFile(folder, name, text);
        const double rssAlone = median(QStringLiteral("rss"), path, 1, QString(), {session});
        const double rssListened = median(QStringLiteral("rss"), path, 1, QString(),
                                          {session, QStringLiteral("--listening")});
        std::printf("%-30s peak RSS %.0f MB (%.2fx the file) alone, %.0f MB (%.2fx) listened\n",
                    qPrintable(name), rssAlone / 1024.0, rssAlone * 1024.0 / double(text.size()),
                    rssListened / 1024.0, rssListened * 1024.0 / double(text.size()));
        for (const QString &where :
             {QStringLiteral("start"), QStringLiteral("middle"), QStringLiteral("end")}) {
            const QString kind = QStringLiteral("key-") + where;
            const double alone = median(kind, path, 3, QString(), {session});
            const double listened =
                median(kind, path, 3, QString(), {session, QStringLiteral("--listening")});
            std::printf("%-30s %9s %9s %8s\n",
                        qPrintable(QStringLiteral("%1, %2").arg(name, where)),
                        qPrintable(ms(alone)), qPrintable(ms(listened)),
                        qPrintable(times(listened, alone)));
            std::fflush(stdout);
        }
        QFile::remove(path);
    }
}

// Opens through the shown dialog, from Return to the confirmation, beside the bare engine
// taking the same bytes; and what listing a folder of 5000 files costs the program's thread.
void dialogOpenRows(const QTemporaryDir &folder, const QString &only)
{
    std::printf("\n%-30s %9s %9s %6s\n", "open through the dialog", "engine", "Corvane", "/eng");
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("dialog 50 bytes"), ordinaryText(50, "\r\n")},
          std::pair{QStringLiteral("dialog 10 MB CR LF"), ordinaryText(10 * MB, "\r\n")}}) {
        if (!name.contains(only))
            continue;
        QTemporaryDir place(folder.filePath(QStringLiteral("place-XXXXXX")));
        // Named as a text file: the dialog adds ".txt" to a name typed without a suffix.
        const QString path = writeFile(place, name + QStringLiteral(".txt"), text);
        const double engine = median(QStringLiteral("engine"), path, 5);
        const double open = median(QStringLiteral("dialog-open"), path, 5);
        std::printf("%-30s %9s %9s %6s\n", qPrintable(name), qPrintable(ms(engine)),
                    qPrintable(ms(open)), qPrintable(ratio(open, engine)));
        std::fflush(stdout);
    }
    if (!QStringLiteral("dialog listing").contains(only))
        return;
    QTemporaryDir place(folder.filePath(QStringLiteral("place-XXXXXX")));
    for (int i = 0; i < 5000; ++i)
        writeFile(place, QStringLiteral("other %1%2").arg(i).arg(i % 2 ? ".txt" : ""),
                  ordinaryText(600, "\n"));
    std::printf("dialog listing 5000 files: %s ms of the program's thread\n",
                qPrintable(ms(median(QStringLiteral("dialog-listing"), place.path(), 3))));
}

// Long lines and a keystroke in a large file: the unpatched engine (Debian's
// library), the project's engine, both set up as a document's editor, and Corvane itself.
void longLinesAndLargeFiles(const QTemporaryDir &folder, bool quick, const QString &only)
{
    const QString unpatched =
        QCoreApplication::applicationDirPath() + QStringLiteral("/corvane_bench_unpatched");
    std::printf("\n%-22s %9s %9s %9s %8s\n", "long line / large file", "unpatched", "engine",
                "Corvane", "speed-up");
    struct Row {
        QString label;
        QString engineKind; // samples of the bare engines
        QString corvaneKind;
    };
    const QList<Row> lineRows = {
        {QStringLiteral("open and paint"), QStringLiteral("engine-open"), QStringLiteral("open")},
        {QStringLiteral("key at the end"), QStringLiteral("engine-key-end"),
         QStringLiteral("key-end")},
        {QStringLiteral("key at the start"), QStringLiteral("engine-key-start"),
         QStringLiteral("key-start")},
    };
    auto printRow = [&](const QString &name, const Row &row, const QString &path, int n) {
        const double slow = median(row.engineKind, path, n, unpatched);
        const double engine = median(row.engineKind, path, n);
        const double corvane = median(row.corvaneKind, path, n);
        std::printf("%-22s %9s %9s %9s %8s\n", qPrintable(name + QLatin1Char(' ') + row.label),
                    qPrintable(ms(slow)), qPrintable(ms(engine)), qPrintable(ms(corvane)),
                    qPrintable(times(slow, corvane)));
        std::fflush(stdout);
    };
    for (const LongLine &kind : longLineKinds()) {
        for (qint64 size : {1 * MB, 5 * MB}) {
            const QString name = QStringLiteral("%1 MB %2 line").arg(size / MB).arg(kind.name);
            if (!name.contains(only))
                continue;
            const QString path = writeFile(folder, name, kind.make(size));
            for (const Row &row : lineRows)
                printRow(name, row, path, 3);
            if (size == 5 * MB) {
                const double rssKb = median(QStringLiteral("rss"), path, 1);
                std::printf("%-22s caption %.1f us, peak RSS %.0f MB (%.1fx the line)\n",
                            qPrintable(name), median(QStringLiteral("caption"), path, 3),
                            rssKb / 1024.0, rssKb * 1024.0 / double(size));
            }
            QFile::remove(path);
        }
    }
    if (quick)
        return;

    // What used to cost many times the file: 100 million lines of nothing, and one line of
    // NULs. One sample each: the peak memory is what they are about.
    if (QStringLiteral("bare line breaks").contains(only)) {
        const QString converted =
            writeFile(folder, QStringLiteral("bare CR LF"), QByteArray("\r\n").repeated(100 * MB));
        const double engine = median(QStringLiteral("engine"), converted, 1);
        QFile::remove(converted);
        const QString path =
            writeFile(folder, QStringLiteral("bare LF"), QByteArray(100 * MB, '\n'));
        const double open = median(QStringLiteral("open"), path, 1);
        const double rssKb = median(QStringLiteral("rss"), path, 1);
        std::printf(
            "100 MB of bare line breaks: open %.0f ms (the engine taking the converted text: "
            "%.0f ms), peak RSS %.0f MB (%.2fx the file)\n",
            open, engine, rssKb / 1024.0, rssKb * 1024.0 / double(100 * MB));
        QFile::remove(path);
    }
    for (const auto &[kind, byte] : {std::pair{"NUL", '\0'}, std::pair{"letter", 'x'}}) {
        const QString name = QStringLiteral("200 MB %1 line").arg(QLatin1String(kind));
        if (!name.contains(only))
            continue;
        const QString path = writeFile(folder, name, QByteArray(200 * MB, byte));
        const double open = median(QStringLiteral("open"), path, 1);
        const double rssKb = median(QStringLiteral("rss"), path, 1);
        std::printf("%s: open %.0f ms, peak RSS %.0f MB (%.2fx the file)\n", qPrintable(name), open,
                    rssKb / 1024.0, rssKb * 1024.0 / double(200 * MB));
        QFile::remove(path);
    }

    const QString name = QStringLiteral("100 MB");
    if (name.contains(only)) {
        const QString path = writeFile(folder, name, ordinaryText(100 * MB, "\r\n"));
        printRow(name,
                 {QStringLiteral("key, middle"), QStringLiteral("engine-key-middle"),
                  QStringLiteral("key-middle")},
                 path, 3);
        QFile::remove(path);
    }
    screenReaderRows(folder, only);
}

// One line of `size` bytes of base64: no space, no character to cut at.
QByteArray base64Line(qint64 size)
{
    QRandomGenerator random(11);
    QByteArray raw(size * 3 / 4 + 3, Qt::Uninitialized);
    for (char &c : raw)
        c = char(random.bounded(256));
    return raw.toBase64().left(size);
}

QByteArray hebrewLine(qint64 size)
{
    return lineOfWords(
        size, QStringLiteral("שלום עולם עורך קובץ שורה עמודה חלון שמירה").split(QLatin1Char(' ')),
        " ");
}

QByteArray arabicLine(qint64 size)
{
    return lineOfWords(
        size, QStringLiteral("مرحبا بالعالم محرر ملف سطر عمود نافذة حفظ").split(QLatin1Char(' ')),
        " ");
}

// Lines of about 60 characters of words from `words`, CR LF between them, encoded in `encoding`
// until they fill `size` bytes.
QByteArray linesInEncoding(qint64 size, const QStringList &words, const char *encoding)
{
    QRandomGenerator random(5);
    QStringEncoder encoder(encoding);
    QByteArray text;
    text.reserve(size + 200);
    QString line;
    while (text.size() < size) {
        line.clear();
        while (line.size() < 60)
            line += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
        line.chop(1);
        text += encoder.encode(line + QStringLiteral("\r\n"));
    }
    return text;
}

// 50 and 100 MB of Russian text in Windows-1251 and of Japanese text in Shift-JIS, opened and
// saved by a user of that language, beside the same text in UTF-8. The targets: the open and the
// save within 1.5 times the UTF-8 file's, and the open's peak memory within the UTF-8 file's
// plus the file's size.
void codePageRows(const QTemporaryDir &folder, bool quick, const QString &only)
{
    struct Page {
        QString name;
        const char *locale;
        const char *encoding;
        QStringList words;
    };
    const QList<Page> pages{
        {QStringLiteral("Windows-1251"), "ru_RU.UTF-8", "windows-1251",
         QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю, редактор "
                        "строка файл окно сохранить Привет мир.")
             .split(QLatin1Char(' '))},
        {QStringLiteral("Shift-JIS"), "ja_JP.UTF-8", "Shift_JIS",
         QStringLiteral("いろはにほへと ちりぬるを わかよたれそ つねならむ、 編集器で 保存する。 "
                        "テキスト ファイル 窓 行と列")
             .split(QLatin1Char(' '))},
    };
    std::printf("\n%-22s %8s %8s %6s %8s %8s %6s %9s %9s %9s\n", "code page", "open", "UTF-8",
                "ratio", "save", "UTF-8", "ratio", "peak RSS", "UTF-8", "+file");
    const QByteArray localeBefore = qgetenv("LC_ALL");
    for (const Page &page : pages) {
        for (const qint64 size :
             quick ? QList<qint64>{10 * MB} : QList<qint64>{50 * MB, 100 * MB}) {
            const QString name = QStringLiteral("%1 MB %2").arg(size / MB).arg(page.name);
            if (!name.contains(only))
                continue;
            const QByteArray encoded = linesInEncoding(size, page.words, page.encoding);
            const QString path = writeFile(folder, name, encoded);
            const QString utf8 =
                writeFile(folder, name + QStringLiteral(" in UTF-8"),
                          QString(QStringDecoder(page.encoding).decode(encoded)).toUtf8());
            // The samples' processes are the user's.
            qputenv("LC_ALL", page.locale);
            const int n = 3;
            const double open = median(QStringLiteral("open"), path, n);
            const double openUtf8 = median(QStringLiteral("open"), utf8, n);
            const double save = median(QStringLiteral("save"), path, n);
            const double saveUtf8 = median(QStringLiteral("save"), utf8, n);
            const double rss = median(QStringLiteral("rss"), path, 1) / 1024.0;
            const double rssUtf8 = median(QStringLiteral("rss"), utf8, 1) / 1024.0;
            const double fileMb = double(encoded.size()) / (1024.0 * 1024.0);
            std::printf("%-22s %8s %8s %6s %8s %8s %6s %6.0f MB %6.0f MB %6.0f MB\n",
                        qPrintable(name), qPrintable(ms(open)), qPrintable(ms(openUtf8)),
                        qPrintable(ratio(open, openUtf8)), qPrintable(ms(save)),
                        qPrintable(ms(saveUtf8)), qPrintable(ratio(save, saveUtf8)), rss, rssUtf8,
                        rssUtf8 + fileMb);
            std::fflush(stdout);
            qputenv("LC_ALL", localeBefore);
            QFile::remove(path);
            QFile::remove(utf8);
        }
    }
    if (localeBefore.isNull())
        qunsetenv("LC_ALL");
}

// Corvane on lines of 1, 50 and 200 MB: its open, a keystroke at the start, middle and end,
// Ctrl+End and Ctrl+Home, and the peak memory of the open.
void anyLengthTable(const QTemporaryDir &folder, bool quick, const QString &only)
{
    std::printf("\n%-26s %8s %8s %8s %8s %9s %9s %9s\n", "line of any length", "open", "start",
                "middle", "end", "Ctrl+End", "Ctrl+Home", "peak RSS");
    QList<LongLine> kinds = longLineKinds();
    kinds.removeIf([](const LongLine &kind) {
        return kind.name == QLatin1String("Greek+Latin") ||
               kind.name == QLatin1String("Devanagari");
    });
    const QList<qint64> sizes =
        quick ? QList<qint64>{1 * MB, 50 * MB} : QList<qint64>{1 * MB, 50 * MB, 200 * MB};
    for (const LongLine &kind : kinds) {
        for (qint64 size : sizes) {
            const QString name = QStringLiteral("%1 MB %2 line").arg(size / MB).arg(kind.name);
            if (!name.contains(only))
                continue;
            const QString path = writeFile(folder, name, kind.make(size));
            const int n = size >= 200 * MB ? 1 : 3;
            const double rssKb = median(QStringLiteral("rss"), path, 1);
            std::printf("%-26s %8s %8s %8s %8s %9s %9s %5.0f MB %.2fx\n", qPrintable(name),
                        qPrintable(ms(median(QStringLiteral("open"), path, n))),
                        qPrintable(ms(median(QStringLiteral("key-start"), path, n))),
                        qPrintable(ms(median(QStringLiteral("key-middle"), path, n))),
                        qPrintable(ms(median(QStringLiteral("key-end"), path, n))),
                        qPrintable(ms(median(QStringLiteral("ctrl-end"), path, n))),
                        qPrintable(ms(median(QStringLiteral("ctrl-home"), path, n))),
                        rssKb / 1024.0, rssKb * 1024.0 / double(size));
            std::fflush(stdout);
            QFile::remove(path);
        }
    }
}

// Runs documentOperations() in a fresh process.
QList<double> operationsOf(const QString &path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--operations"), path});
    child.waitForFinished(-1);
    QList<double> results;
    for (const QByteArray &figure : child.readAllStandardOutput().trimmed().split(' ')) {
        bool ok = false;
        results.append(figure.trimmed().toDouble(&ok));
        if (!ok)
            qFatal("the operations on %s failed", qPrintable(path));
    }
    return results;
}

// Files of any size. Corvane's open beside its floor in the same run: the file's bytes read into
// one buffer and their lines counted. Then what a person does in a 3 GiB file beside the same in
// a 1 MB one, and its saves beside plain writes of its bytes.
void anySizeRows(const QTemporaryDir &folder, const QString &only)
{
    constexpr qint64 MiB = 1 << 20;
    const QByteArray lines = ordinaryText(64 * MiB, "\n");
    struct File {
        QString name;
        QByteArray text; // written `copies` times
        int copies;
        int repetitions;
    };
    const QList<File> files{
        {QStringLiteral("100 MB of lines"), ordinaryText(100 * MB, "\n"), 1, 3},
        {QStringLiteral("1 GiB of lines"), lines, 16, 3},
        {QStringLiteral("3 GiB of lines"), lines, 48, 1},
        {QStringLiteral("100 MB of bare LF"), QByteArray(100 * MB, '\n'), 1, 3},
    };
    std::printf("\n%-20s %9s %9s %6s %14s\n", "file of any size", "floor", "open", "/floor",
                "peak RSS");
    for (const File &file : files) {
        if (!file.name.contains(only))
            continue;
        const QString path = writeFile(folder, file.name, file.text, file.copies);
        const double size = double(file.text.size()) * file.copies;
        const double floor = median(QStringLiteral("read-lines"), path, file.repetitions);
        const double open = median(QStringLiteral("open"), path, file.repetitions);
        const double rssKb = median(QStringLiteral("rss"), path, 1);
        std::printf("%-20s %9s %9s %6s %7.0f MB %5.2fx\n", qPrintable(file.name),
                    qPrintable(ms(floor)), qPrintable(ms(open)), qPrintable(ratio(open, floor)),
                    rssKb / 1024.0, rssKb * 1024.0 / size);
        std::fflush(stdout);
        QFile::remove(path);
    }

    const QStringList operations{QStringLiteral("end, first key"),
                                 QStringLiteral("end, a key"),
                                 QStringLiteral("middle, first key"),
                                 QStringLiteral("middle, a key"),
                                 QStringLiteral("start, first key"),
                                 QStringLiteral("start, a key"),
                                 QStringLiteral("Ctrl+End"),
                                 QStringLiteral("Ctrl+Home"),
                                 QStringLiteral("Ctrl+Z"),
                                 QStringLiteral("Ctrl+Y"),
                                 QStringLiteral("paste of 1 MB"),
                                 QStringLiteral("save, by rename"),
                                 QStringLiteral("save, in place"),
                                 QStringLiteral("plain write"),
                                 QStringLiteral("synced write")};
    if (!QStringLiteral("3 GiB operations").contains(only))
        return;
    const QString small = writeFile(folder, QStringLiteral("1 MB of lines"), lines.left(MiB));
    const QList<double> smallFigures = operationsOf(small);
    QFile::remove(small);
    const QString large = writeFile(folder, QStringLiteral("3 GiB of lines"), lines, 48);
    const QList<double> largeFigures = operationsOf(large);
    QFile::remove(large);
    std::printf("\n%-20s %9s %9s %7s\n", "in 3 GiB of lines", "1 MB", "3 GiB", "/1 MB");
    for (qsizetype i = 0; i < operations.size(); ++i)
        std::printf("%-20s %9s %9s %7s\n", qPrintable(operations[i]),
                    qPrintable(ms(smallFigures.value(i))), qPrintable(ms(largeFigures.value(i))),
                    qPrintable(ratio(largeFigures.value(i), smallFigures.value(i))));
    // The plain write to a new file needs cached pages of its own, as a save by renaming does;
    // the synced write after it reuses those the plain write's removal freed.
    std::printf("3 GiB saves over a plain write: by rename %s, in place %s\n",
                qPrintable(ratio(largeFigures.value(11), largeFigures.value(13))),
                qPrintable(ratio(largeFigures.value(12), largeFigures.value(13))));
    std::fflush(stdout);
}

// What a long line used to cost that it no longer should: a repaint after scrolling sideways, a
// keystroke in right-to-left text and in text with nowhere to cut it, and the processor an
// idle window takes.
void lineCostRows(const QTemporaryDir &folder, const QString &only)
{
    const auto row = [&](const QString &name, const QByteArray &text, const QString &kind, int n) {
        if (!name.contains(only))
            return -1.0;
        const QString path = writeFile(folder, name, text);
        const double value = median(kind, path, n);
        QFile::remove(path);
        return value;
    };
    const QByteArray words100 = ordinaryText(100 * MB, " ");
    const double sideways =
        row(QStringLiteral("100 MB ASCII line"), words100, QStringLiteral("scroll-repaint"), 3);
    std::printf("\n100 MB ASCII line, a repaint after scrolling sideways: %s ms\n",
                qPrintable(ms(sideways)));
    const double latin =
        row(QStringLiteral("1 MB ASCII line"), ordinaryText(MB, " "), QStringLiteral("key-end"), 3);
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("1 MB Hebrew line"), hebrewLine(MB)},
          std::pair{QStringLiteral("1 MB Arabic line"), arabicLine(MB)}}) {
        const double key = row(name, text, QStringLiteral("key-end"), 3);
        std::printf("%s, a keystroke at the end: %s ms (%s the ASCII line's %s ms)\n",
                    qPrintable(name), qPrintable(ms(key)), qPrintable(times(key, latin)),
                    qPrintable(ms(latin)));
    }
    const double base64 =
        row(QStringLiteral("5 MB base64 line"), base64Line(5 * MB), QStringLiteral("key-end"), 3);
    const double words5 = row(QStringLiteral("5 MB line of words"), ordinaryText(5 * MB, " "),
                              QStringLiteral("key-end"), 3);
    std::printf("5 MB base64 line, a keystroke at the end: %s ms; 5 MB line of words: %s ms\n",
                qPrintable(ms(base64)), qPrintable(ms(words5)));
    std::printf("idle, processor ms a second:");
    const QList<std::pair<QString, QByteArray>> idle{
        {QStringLiteral("5 MB base64 line"), base64Line(5 * MB)},
        {QStringLiteral("50 MB letter line"), QByteArray(50 * MB, 'x')},
        {QStringLiteral("1 MB Hebrew line"), hebrewLine(MB)},
        {QStringLiteral("1 MB Arabic line"), arabicLine(MB)},
        {QStringLiteral("200 MB letter line"), QByteArray(200 * MB, 'x')},
    };
    for (const auto &[name, text] : idle)
        std::printf(" %s %s;", qPrintable(name),
                    qPrintable(ms(row(name, text, QStringLiteral("idle"), 1))));
    const double answer = row(QStringLiteral("200 MB letter line"), QByteArray(200 * MB, 'x'),
                              QStringLiteral("ctrl-end"), 1);
    std::printf("\n200 MB letter line, Ctrl+End answered after the open in %s ms\n",
                qPrintable(ms(answer)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // A sample prints its figure for this program to read back, with a decimal point whatever
    // the locale of the user it runs as.
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationTitle(QStringLiteral("Corvane"));
    QTemporaryDir settings;
    SetExecutablePathForTesting(settings.filePath(QStringLiteral("corvane_bench")));

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--sample")) {
        std::printf("%.6f\n", sample(arguments.value(2), arguments.value(3)));
        return 0;
    }
    if (arguments.value(1) == QLatin1String("--operations")) {
        for (double figure : documentOperations(arguments.value(2)))
            std::printf("%.6f ", figure);
        std::printf("\n");
        return 0;
    }
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt > 0 ? arguments.value(onlyAt + 1) : QString();
    const bool gigabytes = !arguments.contains(QStringLiteral("--no-gigabytes"));

    struct Case {
        QString name;
        QByteArray text;
        int repetitions;
    };
    std::vector<Case> cases;
    const QList<qint64> sizes =
        quick ? QList<qint64>{1 * MB, 10 * MB} : QList<qint64>{1 * MB, 10 * MB, 100 * MB};
    for (qint64 size : sizes) {
        const int repetitions = size >= 100 * MB ? 3 : 5;
        cases.push_back({QStringLiteral("%1 MB CR LF").arg(size / MB), ordinaryText(size, "\r\n"),
                         repetitions});
        cases.push_back(
            {QStringLiteral("%1 MB LF").arg(size / MB), ordinaryText(size, "\n"), repetitions});
    }
    cases.push_back({QStringLiteral("5 MB one line"), ordinaryText(5 * MB, " "), 3});

    QTemporaryDir folder;
    std::printf("Corvane benchmark: medians of fresh-process samples, milliseconds unless marked\n"
                "Engine: %s\n\n",
                CORVANE_ENGINE_DESCRIPTION);
    std::printf("%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %10s %14s\n", "file",
                "read", "engine", "loader", "PlainText", "open", "/eng", "/load", "/plain", "save",
                "floor", "/floor", "synced", "/sync", "caption", "peak RSS");
    std::fflush(stdout);
    for (const Case &c : cases) {
        if (!c.name.contains(only))
            continue;
        const QString path =
            folder.filePath(QString(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(c.text);
        out.close();

        const int n = c.repetitions;
        const double read = median(QStringLiteral("read"), path, n);
        const double engine = median(QStringLiteral("engine"), path, n);
        const double loader = median(QStringLiteral("loader"), path, n);
        const bool oneLine = c.name.contains(QLatin1String("one line"));
        const double plain =
            oneLine ? -1 : median(QStringLiteral("plain"), path, c.text.size() >= 100 * MB ? 1 : n);
        const double open = median(QStringLiteral("open"), path, n);
        const double save = median(QStringLiteral("save"), path, n);
        const double floor = median(QStringLiteral("floor"), path, n);
        const double synced = median(QStringLiteral("synced"), path, n);
        const double caption = median(QStringLiteral("caption"), path, n);
        const double rssKb = median(QStringLiteral("rss"), path, 1);
        std::printf(
            "%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %8.2fus %6.0f MB %5.2fx\n",
            qPrintable(c.name), qPrintable(ms(read)), qPrintable(ms(engine)),
            qPrintable(ms(loader)), qPrintable(ms(plain)), qPrintable(ms(open)),
            qPrintable(ratio(open, engine)), qPrintable(ratio(open, loader)),
            qPrintable(ratio(plain, open)), qPrintable(ms(save)), qPrintable(ms(floor)),
            qPrintable(ratio(save, floor)), qPrintable(ms(synced)), qPrintable(ratio(save, synced)),
            caption, rssKb / 1024.0, rssKb * 1024.0 / double(c.text.size()));
        std::fflush(stdout);
        QFile::remove(path);
    }

    dialogOpenRows(folder, only);
    longLinesAndLargeFiles(folder, quick, only);
    if (!quick && gigabytes)
        anySizeRows(folder, only);
    anyLengthTable(folder, quick, only);
    codePageRows(folder, quick, only);
    lineCostRows(folder, only);

    // A large settings file: other sections, with the recent-files list at its end, or blank lines
    // before the list.
    std::printf("\nsettings file       read    start  /read    close  /read  start without it\n");
    for (const qint64 size : quick ? QList<qint64>{10 * MB} : QList<qint64>{10 * MB, 100 * MB}) {
        for (const bool blank : {false, true}) {
            const QString name =
                QStringLiteral("%1 MB %2")
                    .arg(size / MB)
                    .arg(blank ? QStringLiteral("blank lines") : QStringLiteral("sections"));
            if (!name.contains(only) && !QStringLiteral("settings").contains(only))
                continue;
            QByteArray text = blank ? QByteArray(size, '\n') : QByteArray();
            for (int section = 0; text.size() < size; ++section) {
                text += "[Section " + QByteArray::number(section) + "]\r\n";
                for (int key = 0; key < 20; ++key)
                    text += "Key " + QByteArray::number(key) + "=a value of some length\r\n";
            }
            // The list names the settings file itself, a file that exists.
            const QString path = folder.filePath(QStringLiteral("settings.ini"));
            text += "[Recent Files]\r\nFile 1=" + QFile::encodeName(path) + "\r\n";
            writeFile(folder, QStringLiteral("settings.ini"), text);
            const int n = size >= 100 * MB ? 3 : 5;
            const double read = median(QStringLiteral("read"), path, n);
            const double start = median(QStringLiteral("settings-start"), path, n);
            const double close = median(QStringLiteral("settings-close"), path, n);
            const double none = median(QStringLiteral("settings-none"), path, n);
            std::printf("%-17s %7s %8s %6s %8s %6s %8s\n", qPrintable(name), qPrintable(ms(read)),
                        qPrintable(ms(start)), qPrintable(ratio(start - none, read)),
                        qPrintable(ms(close)), qPrintable(ratio(close, read)),
                        qPrintable(ms(none)));
            std::fflush(stdout);
            QFile::remove(path);
        }
    }

    const QString scratch = folder.filePath(QStringLiteral("names"));
    std::printf("\nrecord in a full recent-files list: %.1f us\n",
                median(QStringLiteral("record"), scratch, 5));
    std::printf("rename with 100 windows open: %.1f us\n",
                median(QStringLiteral("rename"), scratch, 5));
    std::printf(
        "\nread: the file's bytes into memory. engine: a bare QScintilla widget taking the same "
        "bytes "
        "(SCI_APPENDTEXT, no undo) and painting.\nloader: the engine's document loader taking them "
        "unconverted, shown and painted. PlainText: QPlainTextEdit taking the decoded text and "
        "painting.\nopen: Corvane's open, from the name to a painted window with its caption. "
        "/eng, "
        "/load: open over those floors; /plain: QPlainTextEdit over open.\nopen through the "
        "dialog: from Return in the shown open dialog's name box to the \"File Opened\" box "
        "painted over the painted document window, Return a second after the dialog showed its "
        "folder. dialog listing: the processor time of the program's thread while the dialog "
        "lists a folder of 5000 files.\nsave: Corvane's save "
        "(QSaveFile, which syncs to disk). floor: a plain write; synced: a plain write and fsync.\n"
        "caption: one DisplayCounters with the caret at the end. peak RSS: of the process that "
        "opened the file, and over the file's size.\n"
        "settings file: start is the main window made and shown with that settings file (/read: "
        "over reading the file, less the start without one); close is the main window's close, "
        "which writes it.\n"
        "unpatched: Debian's QScintilla set up as a document's editor, taking the bytes and "
        "painting, or one keystroke typed and painted (median of three). engine: the same with "
        "the project's engine.\nCorvane: its own open, and a keystroke in its document window. "
        "speed-up: unpatched over Corvane.\n");
    return 0;
}
