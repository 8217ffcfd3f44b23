// The samples by name, one per fresh process (--sample <kind> <path>), and their medians.

#include "bench/samples.h"

#include "bench/engine_samples.h"
#include "bench/measuring.h"
#include "documents/child.h"
#include "documents/document_bytes.h"
#include "files/scintilla_loader.h"
#include "platform/executable_path.h"
#include "tests/support/frame_parts.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The bare engine taking the file's bytes as `take` gives them, shown and painted.
double bareEngine(const QString &path, void (*take)(QsciScintilla &, const QByteArray &))
{
    const QByteArray bytes = ReadAll(path);
    return MillisecondsOf([&] {
        QsciScintilla editor;
        editor.resize(800, 600);
        editor.show();
        take(editor, bytes);
        PaintNow(&editor);
    });
}

void appendWithoutUndo(QsciScintilla &editor, const QByteArray &bytes)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                         static_cast<unsigned long>(bytes.size()), bytes.constData());
}

// The engine's document loader taking the bytes unconverted, 4 MiB at a time.
void load(QsciScintilla &editor, const QByteArray &bytes)
{
    auto *loader = reinterpret_cast<ILoader *>(editor.SendScintilla(
        QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(bytes.size()),
        static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
    for (qsizetype at = 0; at < bytes.size(); at += 4 << 20)
        loader->AddData(bytes.constData() + at, std::min<qsizetype>(4 << 20, bytes.size() - at));
    void *document = loader->ConvertToDocument();
    editor.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
    editor.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
}

double plainTextEdit(const QString &path)
{
    const QByteArray bytes = ReadAll(path);
    return MillisecondsOf([&] {
        QPlainTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        editor.setPlainText(QString::fromUtf8(bytes));
        PaintNow(&editor);
    });
}

// The main window made and shown with the settings file `ini` (the executable is named after
// it), or with `close`, its close after that, which writes the file.
double withSettings(const QString &ini, bool close)
{
    SetExecutablePathForTesting(ini.chopped(4));
    std::unique_ptr<Frame> frame;
    const double start = MillisecondsOf([&] { frame = std::make_unique<Frame>(); });
    if (!close)
        return start;
    return MillisecondsOf([&] { frame->window.close(); });
}

double openInShownFrame(const QString &path)
{
    Frame frame;
    return MillisecondsOf([&] { OpenInFrame(frame.window, path); });
}

// One call that records a name in a full recent-files list, or with `rename`, renames one of
// 100 windows: the median of 99, in microseconds.
double recentListCall(const QString &path, bool rename)
{
    Frame frame;
    QStringList names;
    for (int i = 0; i < 9; ++i) {
        names.append(QStringLiteral("%1.recent%2").arg(path).arg(i));
        WriteFloor(names.last(), "x", false);
        Recent(frame.window).Manage_Recent_Files_List(names.last());
    }
    if (rename) {
        for (int i = 0; i < 100; ++i)
            Documents(frame.window).FileNew();
    }
    std::vector<double> perCall;
    const QList<TChildForm *> windows = Documents(frame.window).MDIChildren();
    for (int i = 0; i < 99; ++i) {
        TChildForm *window = windows.value(i);
        const QString &name = names[i % names.size()];
        perCall.push_back(1000 * MillisecondsOf([&] {
                              if (rename)
                                  Documents(frame.window).Change_filename(window, name);
                              else
                                  Recent(frame.window).Manage_Recent_Files_List(name);
                          }));
    }
    for (const QString &name : names)
        QFile::remove(name);
    return MedianOf(perCall);
}

// Run by accessible_session.sh with a client listening: waits until Qt's bridge to it is on.
void waitForListener()
{
    if (!qEnvironmentVariableIsSet("CORVANE_BENCH_LISTENING"))
        return;
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!QAccessible::isActive())
        qFatal("no accessibility client is listening");
}

// The file opened in a shown frame, with a client listening once the bridge is on.
struct OpenDocument {
    explicit OpenDocument(const QString &path)
        : child(OpenInFrame(frame.window, path))
        , memo(*child->Memo())
    {
        waitForListener();
    }
    Frame frame;
    TChildForm *child;
    QsciScintilla &memo;
};

double save(const QString &path)
{
    OpenDocument document(path);
    const QString saved = path + QStringLiteral(".saved");
    const auto removeSaved = qScopeGuard([&] { QFile::remove(saved); });
    return MillisecondsOf([&] {
        QString target = saved;
        Files(document.frame.window).Save_File(target);
    });
}

// The save's floor: the document's bytes written plainly, and with `synced`, synced too.
double writtenFloor(const QString &path, bool synced)
{
    OpenDocument document(path);
    const QString saved = path + QStringLiteral(".saved");
    const auto removeSaved = qScopeGuard([&] { QFile::remove(saved); });
    const QByteArray held = DocumentBytes(
        document.memo, 0, document.memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return MillisecondsOf([&] { WriteFloor(saved, held, synced); });
}

// One DisplayCounters with the caret at the end: the median of nine rounds, in microseconds.
double caption(const QString &path)
{
    OpenDocument document(path);
    document.memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    std::vector<double> perCall;
    for (int round = 0; round < 9; ++round) {
        int calls = 0;
        const double ms = MillisecondsOf([&] {
            QElapsedTimer timer;
            timer.start();
            do {
                document.child->DisplayCounters();
                ++calls;
            } while (calls < 1000 && timer.nsecsElapsed() < 20 * 1000 * 1000);
        });
        perCall.push_back(1000 * ms / calls);
    }
    return MedianOf(perCall);
}

struct NamedMeasure {
    const char *name;
    double (*measure)(const QString &path);
};

// Every measurement a row can ask for, by its name. The bare engine's own (engine-open,
// engine-key-...) come from EngineSample, as the unpatched program's do.
const NamedMeasure measurements[] = {
    {"read", [](const QString &path) { return MillisecondsOf([&] { ReadAll(path); }); }},
    {"read-lines",
     [](const QString &path) { return MillisecondsOf([&] { ReadAndCountLines(path); }); }},
    {"engine", [](const QString &path) { return bareEngine(path, appendWithoutUndo); }},
    {"loader", [](const QString &path) { return bareEngine(path, load); }},
    {"plain", plainTextEdit},
    // The settings file is the sample's file.
    {"settings-start", [](const QString &path) { return withSettings(path, false); }},
    {"settings-close", [](const QString &path) { return withSettings(path, true); }},
    {"settings-none",
     [](const QString &path) { return withSettings(path + QStringLiteral(".none"), false); }},
    {"dialog-open", [](const QString &path) { return OpenThroughTheDialog(path, 1000); }},
    {"dialog-listing", DialogListing},
    {"open", openInShownFrame},
    {"record", [](const QString &path) { return recentListCall(path, false); }},
    {"rename", [](const QString &path) { return recentListCall(path, true); }},
    {"rss",
     [](const QString &path) {
         const OpenDocument document(path);
         return double(PeakRssKb());
     }},
    // The program's own base: its window shown, no document.
    {"rss-empty",
     [](const QString &) {
         const Frame frame;
         waitForListener();
         return double(PeakRssKb());
     }},
    {"key-start",
     [](const QString &path) {
         return KeystrokeMilliseconds(OpenDocument(path).memo, QStringLiteral("start"));
     }},
    {"key-middle",
     [](const QString &path) {
         return KeystrokeMilliseconds(OpenDocument(path).memo, QStringLiteral("middle"));
     }},
    {"key-end",
     [](const QString &path) {
         return KeystrokeMilliseconds(OpenDocument(path).memo, QStringLiteral("end"));
     }},
    {"ctrl-end", [](const QString &path) { return CtrlEndOrHome(OpenDocument(path).memo, false); }},
    {"ctrl-home", [](const QString &path) { return CtrlEndOrHome(OpenDocument(path).memo, true); }},
    {"scroll-repaint",
     [](const QString &path) { return SidewaysRepaint(OpenDocument(path).memo); }},
    {"idle", [](const QString &path) { return IdleProcessorTime(OpenDocument(path).memo); }},
    {"save", save},
    {"floor", [](const QString &path) { return writtenFloor(path, false); }},
    {"synced", [](const QString &path) { return writtenFloor(path, true); }},
    {"caption", caption},
};

} // namespace

double Sample(const QString &kind, const QString &path)
{
    double engine = 0;
    if (EngineSample(kind, path, engine))
        return engine;
    for (const NamedMeasure &named : measurements) {
        if (kind == QLatin1String(named.name))
            return named.measure(path);
    }
    qFatal("unknown measurement %s", qPrintable(kind));
}

double Median(const QString &kind, const QString &path, int repetitions, const QString &program,
              const QStringList &session)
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
    return MedianOf(samples);
}
