/*
 * Times the editor engine on its own: taking a file's bytes and painting them, and answering a
 * typed character. EngineSample picks the measurement from the request's name. Both kinds prepare
 * a new editor through the same helper, which turns undo off for the load; the keystroke kind
 * turns it on again before typing. Work counts as done once the widget has been repainted and
 * pending events have been handled.
 */
#include "bench/engine_samples.h"

#include "documents/plain_editor.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void paintNow(QWidget *widget)
{
    // repaint() paints at once, where update() would only queue it; the events that painting
    // leaves behind are then handled within the measured time.
    widget->repaint();
    QCoreApplication::processEvents();
}

void showWithText(QsciScintilla &editor, const QByteArray &bytes)
{
    ConfigurePlainEditor(editor);
    editor.resize(800, 600);
    editor.show();
    // Must precede the append, or the engine would also record the whole text for undo.
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                         static_cast<unsigned long>(bytes.size()), bytes.constData());
    paintNow(&editor);
}

} // namespace

double EngineOpenSample(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    // Started after the file is read, so the disk is not counted.
    QElapsedTimer timer;
    timer.start();
    QsciScintilla editor;
    showWithText(editor, bytes);
    return double(timer.nsecsElapsed()) / 1e6;
}

double EngineKeystrokeSample(const QString &path, const QString &where)
{
    QsciScintilla editor;
    showWithText(editor, fileBytes(path));
    // Typing is measured with undo recorded.
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    return KeystrokeMilliseconds(editor, where);
}

double KeystrokeMilliseconds(QsciScintilla &editor, const QString &where)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long caret = where == QLatin1String("end")      ? length
                       : where == QLatin1String("middle") ? length / 2
                                                          : 0;
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    paintNow(&editor);
    std::vector<double> samples;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&editor, &press);
        QCoreApplication::sendEvent(&editor, &release);
        paintNow(editor.window());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    // The middle of three sorted samples: 9, 3 and 4 ms give 4.
    return samples[1];
}

bool EngineSample(const QString &kind, const QString &path, double &result)
{
    // The prefix "engine-key-" has 11 characters, so "engine-key-end" passes on "end". `result` is
    // left untouched when the answer is false.
    if (kind == QLatin1String("engine-open"))
        result = EngineOpenSample(path);
    else if (kind.startsWith(QLatin1String("engine-key-")))
        result = EngineKeystrokeSample(path, kind.mid(11));
    else
        return false;
    return true;
}
