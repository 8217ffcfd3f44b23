// A person's edits and saves in one open document, in a fresh process (--operations <path>).

#include "bench/operations.h"

#include "bench/measuring.h"
#include "bench/text_generators.h"
#include "documents/child.h"
#include "documents/document_bytes.h"
#include "tests/support/frame_parts.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

double medianOfRuns(int count, const std::function<double()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(work());
    return MedianOf(samples);
}

// An edit at the end and one at the start, then both undone and redone: the second undo and
// the second redo each act far from the one before.
QList<double> farUndoAndRedo(QsciScintilla &memo)
{
    const auto typeXAt = [&](long caret) {
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        TypeKey(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    };
    typeXAt(memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    typeXAt(0);
    TypeKey(memo, Qt::Key_Z, Qt::ControlModifier);
    const double undo = TypeKey(memo, Qt::Key_Z, Qt::ControlModifier);
    TypeKey(memo, Qt::Key_Y, Qt::ControlModifier);
    const double redo = TypeKey(memo, Qt::Key_Y, Qt::ControlModifier);
    return {undo, redo};
}

// The keystrokes, moves, undo, redo and paste, in the order OperationNames() gives them.
QList<double> editsAndMoves(QsciScintilla &memo)
{
    const auto typeX = [&] {
        return TypeKey(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    };
    QList<double> results;
    const long length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long caret : {length, length / 2, 0L}) {
        memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
        PaintNow(memo.window());
        results.append(typeX());
        results.append(medianOfRuns(5, typeX));
    }
    results.append(CtrlEndOrHome(memo, false));
    results.append(CtrlEndOrHome(memo, true));
    memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(length / 2));
    double undo = 0;
    const double redo = medianOfRuns(3, [&] {
        typeX();
        undo = std::max(undo, TypeKey(memo, Qt::Key_Z, Qt::ControlModifier));
        return TypeKey(memo, Qt::Key_Y, Qt::ControlModifier);
    });
    results.append(undo);
    results.append(redo);
    results += farUndoAndRedo(memo);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(OrdinaryText(1 * MB, "\r\n")));
    results.append(medianOfRuns(3, [&] { return TypeKey(memo, Qt::Key_V, Qt::ControlModifier); }));
    return results;
}

// The saves, by renaming and in place, and the plain and synced writes of the same bytes.
QList<double> savesAndWrites(TMainForm2 &frame, QsciScintilla &memo, const QString &path)
{
    const QString saved = path + QStringLiteral(".saved");
    const QString secondName = saved + QStringLiteral(".link");
    const auto removeSaved = qScopeGuard([&] {
        QFile::remove(saved);
        QFile::remove(secondName);
    });
    // Each write starts with nothing of an earlier one still on its way to the disk.
    const auto written = [](const std::function<void()> &work) {
        ::sync();
        return MillisecondsOf(work);
    };
    const auto save = [&] {
        return written([&] {
            QString target = saved;
            Files(frame).Save_File(target);
        });
    };
    QList<double> results;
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
        results.append(written([&] { WriteFloor(floor, held, synced); }));
        QFile::remove(floor);
    }
    return results;
}

} // namespace

QStringList OperationNames()
{
    return {QStringLiteral("end, first key"),
            QStringLiteral("end, a key"),
            QStringLiteral("middle, first key"),
            QStringLiteral("middle, a key"),
            QStringLiteral("start, first key"),
            QStringLiteral("start, a key"),
            QStringLiteral("Ctrl+End"),
            QStringLiteral("Ctrl+Home"),
            QStringLiteral("Ctrl+Z"),
            QStringLiteral("Ctrl+Y"),
            QStringLiteral("Ctrl+Z, far"),
            QStringLiteral("Ctrl+Y, far"),
            QStringLiteral("paste of 1 MB"),
            QStringLiteral("save, by rename"),
            QStringLiteral("save, in place"),
            QStringLiteral("plain write"),
            QStringLiteral("synced write")};
}

QList<double> DocumentOperations(const QString &path)
{
    Frame frame;
    TChildForm *child = OpenInFrame(frame.window, path);
    QsciScintilla &memo = *child->Memo();
    QList<double> results = editsAndMoves(memo);
    results += savesAndWrites(frame.window, memo, path);
    return results;
}

QList<double> OperationsOf(const QString &path)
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
