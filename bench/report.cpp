// How the tables print their figures, and the legend under them.

#include "bench/report.h"

#include <cstdio>

// Turns measured figures into table cells and prints the legend that explains the columns. A
// negative figure stands for one that was not measured, and zero counts as a real result. The
// three formatting functions work on their arguments alone and share no state, so they can be
// called in any order; the legend goes straight to standard output.
QString Ms(double value)
{
    // The number of decimals is chosen before rounding: 9.996 is under 10 and prints as "10.00",
    // while 10 prints as "10.0".
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 1);
}

QString Ratio(double value, double floor)
{
    // A floor of zero also gives "-", which keeps the division defined; 3 over a floor of 2 gives
    // "1.50".
    return value < 0 || floor <= 0 ? QStringLiteral("-") : QString::number(value / floor, 'f', 2);
}

QString Times(double slow, double fast)
{
    // The divisor must be above zero, else the cell is "-"; 30 over 4 gives "7.5x".
    return fast <= 0 ? QStringLiteral("-")
                     : QString::number(slow / fast, 'f', 1) + QLatin1Char('x');
}

void PrintLegend()
{
    // The text is itself the printf format, so a percent sign added to it must be doubled.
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
        "folder, beside the bare engine and its loader, sample by sample; \", X server\": the same "
        "on a real window (desktop_session.sh: xvfb-run, openbox, QT_QPA_PLATFORM=xcb). "
        "dialog listing: the processor time of the program's thread while the dialog "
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
}
