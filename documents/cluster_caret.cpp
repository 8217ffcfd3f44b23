/*
 * Moves the caret and the anchor off the inside of grapheme clusters after the engine has placed
 * them. The three Snap functions differ only in the edge they choose; they pass that choice to
 * snap, which asks ClusterAt about both ends and sets the selection. Nothing is kept between
 * calls: the selection is read from the editor each time, so they must run after the engine's own
 * move.
 */
#include "documents/cluster_caret.h"

#include "documents/grapheme_clusters.h"

#include <Qsci/qsciscintilla.h>

#include <cmath>

namespace {

long send(QsciScintilla &memo, unsigned int message, long w = 0, long l = 0)
{
    return memo.SendScintilla(message, static_cast<unsigned long>(w), l);
}

double xOf(QsciScintilla &memo, long position)
{
    return double(send(memo, QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
}

// The edge of `cluster` nearer `x` across the view.
long nearerEdge(QsciScintilla &memo, const GraphemeCluster &cluster, double x)
{
    // On a tie the start wins.
    return std::abs(xOf(memo, cluster.start) - x) <= std::abs(xOf(memo, cluster.end) - x)
               ? cluster.start
               : cluster.end;
}

// Puts a caret inside a cluster where `edge` chooses, and an anchor inside one outwards.
// Whether anything moved.
template <typename Edge> bool snap(QsciScintilla &memo, Edge edge)
{
    const long caret = send(memo, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long anchor = send(memo, QsciScintillaBase::SCI_GETANCHOR);
    const GraphemeCluster atCaret = ClusterAt(memo, caret);
    const long newCaret = atCaret.holdsInside(caret) ? edge(atCaret) : caret;
    // With nothing selected the anchor follows the caret, so a snap never opens a selection.
    long newAnchor = newCaret;
    if (anchor != caret) {
        const GraphemeCluster atAnchor = ClusterAt(memo, anchor);
        // With a cluster from 10 to 18, an anchor at 14 goes to 10 when the caret is at 30, and to
        // 18 when the caret is at 5.
        newAnchor = !atAnchor.holdsInside(anchor) ? anchor
                    : anchor < caret              ? atAnchor.start
                                                  : atAnchor.end;
    }
    // SCI_SETSEL also scrolls the caret into view, so it is sent only for a real move.
    if (newCaret == caret && newAnchor == anchor)
        return false;
    send(memo, QsciScintillaBase::SCI_SETSEL, newAnchor, newCaret);
    return true;
}

} // namespace

void SnapCaretAfterKey(QsciScintilla &memo, long before)
{
    const long caret = send(memo, QsciScintillaBase::SCI_GETCURRENTPOS);
    const bool alongLine = send(memo, QsciScintillaBase::SCI_LINEFROMPOSITION, caret) ==
                           send(memo, QsciScintillaBase::SCI_LINEFROMPOSITION, before);
    if (alongLine) {
        if (snap(memo, [&](const GraphemeCluster &cluster) {
                // In a cluster from 10 to 18, Right from 10 that stops at 14 goes on to 18, and
                // Left from 18 goes on to 10.
                return caret < before ? cluster.start : cluster.end;
            }))
            send(memo, QsciScintillaBase::SCI_CHOOSECARETX);
        return;
    }
    // Up and down keep the x they were chosen at.
    snap(memo, [&](const GraphemeCluster &cluster) {
        return nearerEdge(memo, cluster, xOf(memo, before));
    });
}

void SnapCaretToPointer(QsciScintilla &memo, double x)
{
    if (snap(memo, [&](const GraphemeCluster &cluster) { return nearerEdge(memo, cluster, x); }))
        send(memo, QsciScintillaBase::SCI_CHOOSECARETX);
}

void SnapCaret(QsciScintilla &memo)
{
    snap(memo, [](const GraphemeCluster &cluster) { return cluster.end; });
}

bool DeleteClusterAfterCaret(QsciScintilla &memo)
{
    if (!send(memo, QsciScintillaBase::SCI_GETSELECTIONEMPTY))
        return false;
    const long caret = send(memo, QsciScintillaBase::SCI_GETCURRENTPOS);
    const GraphemeCluster cluster = ClusterAt(memo, caret);
    // At a line's end ClusterAt gives an empty cluster, so this holds and the engine's Delete
    // joins the lines.
    if (cluster.end <= send(memo, QsciScintillaBase::SCI_POSITIONAFTER, caret))
        return false;
    send(memo, QsciScintillaBase::SCI_DELETERANGE, caret, cluster.end - caret);
    // SCI_DELETERANGE does not scroll by itself.
    send(memo, QsciScintillaBase::SCI_SCROLLCARET);
    return true;
}
