/*
 * Orders an area's windows by activation and staggers the positions of new ones.
 */
#include "documents/window_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

QList<QMdiSubWindow *> MostRecentlyActiveFirst(const QMdiArea &area)
{
    QList<QMdiSubWindow *> windows = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt's activation order puts the most recently active window last.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

QPoint StaggeredPosition(qsizetype openWindows, int step)
{
    // With a step of 20, seven open windows give 140 and eight give 0 again.
    const int offset = static_cast<int>(openWindows % 8) * step;
    return QPoint(offset, offset);
}
