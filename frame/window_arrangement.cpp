/*
 * Lays out document windows inside an MDI area. Two functions work on plain geometry, giving
 * full-width strips and rows of icons filled from the bottom up; the others gather the windows and
 * move them. Tiling arranges the icons first, since their highest row marks where the strips must
 * end.
 */
#include "frame/window_arrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

// Both edges come from the running product, so rounding leaves no gap or overlap: a height of 100
// in 3 gives tops 0, 33 and 66 and heights 33, 33 and 34.
QList<QRect> HorizontalTiles(const QRect &area, int count)
{
    QList<QRect> tiles;
    for (int i = 0; i < count; ++i) {
        const int top = area.top() + area.height() * i / count;
        const int bottom = area.top() + area.height() * (i + 1) / count;
        tiles.append(QRect(area.left(), top, area.width(), bottom - top));
    }
    return tiles;
}

QList<QPoint> IconPositions(const QRect &area, const QList<QSize> &icons)
{
    QList<QPoint> positions;
    int x = area.left();
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (const QSize &icon : icons) {
        // The first icon of a row never wraps, so one wider than the area still gets a place.
        if (x > area.left() && x + icon.width() > area.right() + 1) {
            x = area.left();
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, icon.height());
        positions.append(QPoint(x, rowBottom - icon.height()));
        x += icon.width();
    }
    return positions;
}

namespace {

QList<QMdiSubWindow *> minimizedWindows(const QMdiArea &area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (window->isMinimized() && window->isVisible())
            windows.append(window);
    }
    return windows;
}

// Returns the top of the highest row of icons, or the area's bottom edge when there are none.
int arrangeIcons(QMdiArea &area)
{
    const QRect client = area.viewport()->rect();
    const QList<QMdiSubWindow *> icons = minimizedWindows(area);
    QList<QSize> sizes;
    for (const QMdiSubWindow *icon : icons)
        sizes.append(icon->size());
    const QList<QPoint> positions = IconPositions(client, sizes);
    int top = client.bottom() + 1;
    for (int i = 0; i < icons.size(); ++i) {
        icons[i]->move(positions[i]);
        top = std::min(top, positions[i].y());
    }
    return top;
}

} // namespace

void ArrangeIcons(QMdiArea &area)
{
    arrangeIcons(area);
}

void TileHorizontally(QMdiArea &area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : MostRecentlyActiveFirst(area)) {
        if (window->isVisible() && !window->isMinimized())
            windows.append(window);
    }
    if (windows.isEmpty())
        return;

    QRect client = area.viewport()->rect();
    // The returned top is itself outside the strips, hence the - 1; with no icons the bottom stays
    // as it was.
    client.setBottom(arrangeIcons(area) - 1);
    const QList<QRect> tiles = HorizontalTiles(client, static_cast<int>(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tiles[i]);
    }
}
