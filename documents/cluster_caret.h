#pragma once

class QsciScintilla;

// Keeps an editor's caret, and the ends of its selection, off the inside of grapheme clusters
// (grapheme_clusters.h), where the engine, stepping and hit-testing by code points, would put
// them: the caret drawn inside a cluster splits its glyph, and a selection of part of one is
// drawn with no highlight. A selection is widened to whole clusters.

// After a key moved the caret from `before`: along its line, on past the cluster it stopped
// inside, the way it went; to another line, to the edge of that cluster nearer where it was
// across.
void SnapCaretAfterKey(QsciScintilla &memo, long before);
// After the mouse put the caret: to the edge of its cluster nearer the pointer's `x`.
void SnapCaretToPointer(QsciScintilla &memo, double x);
// After anything else (a paste, a screen reader): to the end of its cluster.
void SnapCaret(QsciScintilla &memo);

// Delete with nothing selected removes the whole cluster after the caret. False where the
// engine's own Delete is right: a selection, a character that stands alone, a line's end.
bool DeleteClusterAfterCaret(QsciScintilla &memo);
