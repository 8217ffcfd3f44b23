#pragma once

// A person's edits and saves in one open document, in a fresh process (--operations <path>).

#include <QList>
#include <QString>
#include <QStringList>

// The names of the figures, in the order they come.
QStringList OperationNames();

// The edits and moves of a person, and the saves, in one fresh process with the file open and
// painted: so a 3 GiB file is read once for all of them. In milliseconds: at the end, in the
// middle and at the start, the first keystroke after the caret moved there (which moves the
// engine's gap to it) and the median of the next five; Ctrl+End and Ctrl+Home; Ctrl+Z of a
// keystroke just typed (the slowest of three) and Ctrl+Y (the median), and a paste of 1 MB (the
// median of three); a save to a new name (a new file renamed into place), a save in place (of a
// file with a second name, which renaming would part from it), and a plain write and a synced
// one of the same bytes.
QList<double> DocumentOperations(const QString &path);

// Runs DocumentOperations() in a fresh process.
QList<double> OperationsOf(const QString &path);
