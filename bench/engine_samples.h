#pragma once

#include <QString>

class QsciScintilla;

// Measurements of the editor engine alone, set up as every document's editor is. The benchmark
// takes them with the project's engine and, from a second program linked against the system's
// library, with the unpatched one.

// Milliseconds for the engine to take the file's bytes (no undo) and paint them.
double EngineOpenSample(const QString &path);

// Milliseconds for one keystroke, a character typed and painted, with the caret at the start,
// at the end or in the middle of the text: the median of three in a row.
double EngineKeystrokeSample(const QString &path, const QString &where);

// The same keystroke, in an editor already shown and painted: the median of three in a row.
double KeystrokeMilliseconds(QsciScintilla &editor, const QString &where);

// Answers a --sample <kind> <path> request for one of the measurements above; false when `kind`
// is not one of them.
bool EngineSample(const QString &kind, const QString &path, double &result);
