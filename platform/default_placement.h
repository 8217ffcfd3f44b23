#pragma once

#include <QRect>

// Where a window system that chooses a window's place and size at its first show puts it.

// A top-level window: a step in from the top left of the screen's available area, reaching
// most of the way towards its right and bottom edges, with room left for the window's frame.
QRect DefaultFrameGeometry(const QRect &available);

// A document window at its staggered position in a client area of the given size: its
// designed size, cut down to what the area has from there; when that is less than the
// window's minimum, the whole area.
QRect DefaultDocumentGeometry(const QPoint &staggered, const QSize &designed, const QSize &minimum,
                              const QSize &clientArea);
