#include "platform/default_placement.h"

#include <algorithm>

QRect DefaultFrameGeometry(const QRect &available)
{
    // Three quarters of each side, a sixteenth in, leaves three sixteenths (112 pixels of a
    // 600-pixel screen) for the borders and title bar the window system adds around it.
    const QPoint topLeft(available.left() + available.width() / 16,
                         available.top() + available.height() / 16);
    return QRect(topLeft, QSize(available.width() * 3 / 4, available.height() * 3 / 4));
}

QRect DefaultDocumentGeometry(const QPoint &staggered, const QSize &designed, const QSize &minimum,
                              const QSize &clientArea)
{
    const QSize fits(std::min(designed.width(), clientArea.width() - staggered.x()),
                     std::min(designed.height(), clientArea.height() - staggered.y()));
    if (fits.width() < minimum.width() || fits.height() < minimum.height())
        return QRect(QPoint(0, 0), clientArea);
    return QRect(staggered, fits);
}
