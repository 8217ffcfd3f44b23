#pragma once

#include "documents/window_placement.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Rectangles that split the area into `count` bands one above the other, each the full width.
QList<QRect> HorizontalTiles(const QRect &area, int count);

// Top-left corners for minimised windows of the given sizes, lined up from the area's bottom
// left corner, left to right, a new row above the last when one is full.
QList<QPoint> IconPositions(const QRect &area, const QList<QSize> &icons);

// Lines up the minimised document windows along the bottom of the area.
void ArrangeIcons(QMdiArea &area);

// Tiles the other document windows one above the other, each the full width, above the row
// of minimised ones; the most recently active window goes on top.
void TileHorizontally(QMdiArea &area);
