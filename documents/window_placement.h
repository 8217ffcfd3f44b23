#pragma once

#include <QList>
#include <QPoint>

class QMdiArea;
class QMdiSubWindow;

// The area's windows, the most recently active first.
QList<QMdiSubWindow *> MostRecentlyActiveFirst(const QMdiArea &area);

// Where a new document window goes, given how many are open: like the window system's default,
// each a title bar's height further down and right than the last, from the top left corner
// again after eight.
QPoint StaggeredPosition(qsizetype openWindows, int step);
