#pragma once

class QsciScintilla;

// A grapheme cluster: what a reader takes for one character, such as a letter and its marks,
// an emoji sequence joined by zero-width joiners, a flag's two regional indicators, a Hangul
// syllable of jamo, or CR LF, as Qt's QTextBoundaryFinder finds them. In bytes of the text,
// from `start` up to `end`.
struct GraphemeCluster {
    long start = 0;
    long end = 0;

    bool holdsInside(long position) const { return start < position && position < end; }
};

// The cluster of an editor's text that begins at `position` or holds it inside. Empty, at the
// position, where the engine's own steps are right: at a line's end, in an 8-bit document
// (whose characters each stand alone) and among bytes that are not UTF-8. Only a window of
// bytes around the position is read, never a whole line: a cluster too long for the widest
// window, 64 KB, ends at its edge.
GraphemeCluster ClusterAt(const QsciScintilla &memo, long position);
