#pragma once

// Measurements inside one sample's process: clocks, paints, memory, opens, keys and dialogs.

#include "frame/main2.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QsciScintilla;
class QWidget;
class TChildForm;

double MedianOf(std::vector<double> samples);
double MillisecondsOf(const std::function<void()> &work);

// Repaints the widget and lets the events it queued run.
void PaintNow(QWidget *widget);

QByteArray ReadAll(const QString &path);

// The floor of an open: the file's bytes read into one buffer, and their lines counted.
qint64 ReadAndCountLines(const QString &path);

// The process's peak resident memory, in KiB.
qint64 PeakRssKb();

// The floor of a save: the bytes written to `path`, and synced to the disk when `synced`.
void WriteFloor(const QString &path, const QByteArray &bytes, bool synced);

// A shown frame whose dialogs and boxes answer themselves: a message box is confirmed.
struct Frame {
    Frame();
    TMainForm2 window;
};

// The program's own open, from the name to a painted window whose caption shows.
TChildForm *OpenInFrame(TMainForm2 &frame, const QString &path);

// A key typed into the editor, and the window painted, in milliseconds.
double TypeKey(QsciScintilla &memo, Qt::Key key, Qt::KeyboardModifiers modifiers,
               const QString &text = QString());

// Ctrl+End (or Ctrl+Home, from the end) typed and the window painted, in milliseconds.
double CtrlEndOrHome(QsciScintilla &memo, bool home);

// The view scrolled 600 pixels to the right from the middle of the text and repainted: the
// median of five, in milliseconds.
double SidewaysRepaint(QsciScintilla &memo);

// The processor time the program takes while nothing happens, the caret blinking in a window
// that has the focus: milliseconds a second, over three seconds.
double IdleProcessorTime(QsciScintilla &memo);

// A person's open: Browse, the name typed into the shown dialog's name box and Return pressed
// `typing` milliseconds after the dialog showed the file's folder; from the key to the "File
// Opened" box painted, over the new document window painted too.
double OpenThroughTheDialog(const QString &path, int typing);

// The processor time of the program's thread while the open dialog, shown on the folder, lists
// it, until it is idle again, in milliseconds: what a quick Return then waits for.
double DialogListing(const QString &folder);
