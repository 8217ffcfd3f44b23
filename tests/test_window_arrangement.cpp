/*
 * Checks how document windows are placed, at two levels. The first tests call the geometry
 * functions directly with plain rectangles and sizes; the later ones open real windows in a shown
 * TMainForm2, trigger its items by name and compare the resulting geometry with the client area's
 * viewport. Those tests build their own frame, so no window carries over from one to the next.
 */
#include "documents/child.h"
#include "frame/main2.h"
#include "frame/window_arrangement.h"
#include "tests/support/frame_parts.h"
#include "tests/support/test_main.h"

#include <QMdiArea>
#include <QStyle>

#include <memory>

class TestWindowArrangement : public QObject {
    Q_OBJECT

    // A shown frame of a fixed size, for the tests that arrange windows.
    std::unique_ptr<TMainForm2> shownFrame()
    {
        // The frame must be exposed before its client area is measured. A failure ends the run
        // through qFatal, since QVERIFY returns without a value and this function has to return a
        // frame.
        auto frame = std::make_unique<TMainForm2>();
        frame->resize(600, 500);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qFatal("the frame was not shown");
        return frame;
    }

    // Opens a window through the New1 item and returns whichever child is active afterwards, so it
    // relies on the new window becoming the active one, even when earlier windows are minimised.
    static TChildForm *newDocument(TMainForm2 &frame)
    {
        Item(frame, "New1")->trigger();
        return frame.ActiveMDIChild();
    }

private Q_SLOTS:
    void tilesSplitTheAreaIntoFullWidthBands_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << QRect(0, 0, 400, 300) << 1;
        // 301 pixels over three bands leave one over: each band must be at least 100 high and
        // together they must fill 301. Which band gets the extra pixel is left open.
        QTest::newRow("three, uneven") << QRect(0, 0, 400, 301) << 3;
        QTest::newRow("offset area") << QRect(10, 20, 200, 100) << 4;
        // 3 / 5 is 0, so bands without height are allowed, but five must still come back.
        QTest::newRow("more bands than pixels") << QRect(0, 0, 50, 3) << 5;
    }
    void tilesSplitTheAreaIntoFullWidthBands()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        const QList<QRect> tiles = HorizontalTiles(area, count);
        QCOMPARE(tiles.size(), count);
        int nextTop = area.top();
        for (const QRect &tile : tiles) {
            QCOMPARE(tile.left(), area.left());
            QCOMPARE(tile.width(), area.width());
            QCOMPARE(tile.top(), nextTop);
            QVERIFY(tile.height() >= area.height() / count);
            // Each band must start where the last one ended, which rules out both gaps and
            // overlaps; the check after the loop does the same for the bottom edge.
            nextTop = tile.top() + tile.height();
        }
        QCOMPARE(nextTop, area.top() + area.height());
    }

    void iconsLineUpAlongTheBottom_data()
    {
        QTest::addColumn<QList<QSize>>("icons");
        QTest::addColumn<QList<QPoint>>("expected");
        const QSize icon(150, 30);
        QTest::newRow("none") << QList<QSize>{} << QList<QPoint>{};
        QTest::newRow("one row") << QList<QSize>{icon, icon} << QList<QPoint>{{0, 270}, {150, 270}};
        // The area is 400 by 300, so the first row sits at y = 300 - 30 = 270. A third icon would
        // reach x = 450, so it starts a new row at 240.
        QTest::newRow("wraps upward")
            << QList<QSize>{icon, icon, icon} << QList<QPoint>{{0, 270}, {150, 270}, {0, 240}};
        // An icon too wide for any row still gets the bottom row to itself, and the next one goes
        // above it.
        QTest::newRow("wider than the area")
            << QList<QSize>{QSize(500, 30), icon} << QList<QPoint>{{0, 270}, {0, 240}};
    }
    void iconsLineUpAlongTheBottom()
    {
        QFETCH(QList<QSize>, icons);
        QFETCH(QList<QPoint>, expected);
        QCOMPARE(IconPositions(QRect(0, 0, 400, 300), icons), expected);
    }

    void newWindowsAreStaggered()
    {
        QCOMPARE(StaggeredPosition(0, 20), QPoint(0, 0));
        QCOMPARE(StaggeredPosition(3, 20), QPoint(60, 60));
        // The steps do not go on for ever: the ninth window, index 8, is back in the corner.
        QCOMPARE(StaggeredPosition(8, 20), QPoint(0, 0));
    }

    void newWindowsAreWhollyInTheClientArea_data()
    {
        QTest::addColumn<QSize>("frameSize");
        // How many of ten new windows find no room at their staggered place.
        QTest::addColumn<QString>("takingTheWholeArea");
        QTest::newRow("roomy") << QSize(1000, 800) << QStringLiteral("none");
        QTest::newRow("as the tests' frame") << QSize(600, 500) << QStringLiteral("none");
        QTest::newRow("resized small") << QSize(320, 260) << QStringLiteral("some");
        QTest::newRow("smaller than a window") << QSize(120, 90) << QStringLiteral("all");
    }
    void newWindowsAreWhollyInTheClientArea()
    {
        QFETCH(QSize, frameSize);
        QFETCH(QString, takingTheWholeArea);
        auto frame = std::make_unique<TMainForm2>();
        frame->resize(frameSize);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        const QRect client = Item<QMdiArea>(*frame, "ClientArea")->viewport()->rect();
        const QSize designed(435, 300);

        int wholeArea = 0;
        // Ten windows go past the point where the stagger starts over, so the last two share their
        // places with the first two.
        for (int opened = 0; opened < 10; ++opened) {
            TChildForm *window = newDocument(*frame);
            const QString which = QStringLiteral("window %1").arg(opened + 1);
            const QPoint staggered = StaggeredPosition(
                opened, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
            // The designed size, cut to what is left right of and below the staggered corner. With
            // a client area of 320 by 200 and a corner at (60, 60), that is 260 by 140.
            const QSize room =
                designed.boundedTo(client.size() - QSize(staggered.x(), staggered.y()));
            // expandedTo returns room unchanged only if it is at least the minimum size in both
            // directions. Otherwise, also when room is negative, the window takes the whole client
            // area.
            const QRect expected = room.expandedTo(window->minimumSizeHint()) == room
                                       ? QRect(staggered, room)
                                       : client;
            QCOMPARE(window->geometry(), expected);
            QVERIFY2(client.contains(window->geometry()), qPrintable(which));
            // A window in the corner of a client area no larger than the designed size counts too,
            // as its room equals that area.
            wholeArea += expected == client;
        }
        // The exact number depends on the style's title bar height, so only none, some or all is
        // compared.
        QCOMPARE(wholeArea == 0    ? QStringLiteral("none")
                 : wholeArea == 10 ? QStringLiteral("all")
                                   : QStringLiteral("some"),
                 takingTheWholeArea);
    }

    void tilePutsWindowsOneAboveTheOtherFullWidth()
    {
        const auto shown = shownFrame();
        TMainForm2 &frame = *shown;
        TChildForm *first = newDocument(frame);
        TChildForm *second = newDocument(frame);
        TChildForm *third = newDocument(frame);
        Item<QMdiArea>(frame, "ClientArea")->setActiveSubWindow(first);
        third->showMaximized();
        // Activated last, so that the active window is neither the first nor the last one opened
        // and the order after tiling shows which rule was used.
        Item<QMdiArea>(frame, "ClientArea")->setActiveSubWindow(second);

        Item(frame, "Tile1")->trigger();

        const QRect client = Item<QMdiArea>(frame, "ClientArea")->viewport()->rect();
        QList<TChildForm *> byTop{first, second, third};
        // Sorted by position because only the top place is fixed; the other two windows may come
        // in either order.
        std::sort(byTop.begin(), byTop.end(),
                  [](TChildForm *a, TChildForm *b) { return a->y() < b->y(); });
        QCOMPARE(byTop.first(), second); // the active one goes on top
        int nextTop = client.top();
        for (TChildForm *window : byTop) {
            QVERIFY(!window->isMaximized());
            QCOMPARE(window->geometry().left(), client.left());
            QCOMPARE(window->width(), client.width());
            QCOMPARE(window->y(), nextTop);
            // QRect::bottom() is the last row inside the rectangle, so the next window starts one
            // below it: top 0 and height 100 give bottom 99 and a next top of 100.
            nextTop = window->geometry().bottom() + 1;
        }
        QCOMPARE(nextTop, client.bottom() + 1);
    }

    void tileLeavesRoomForMinimisedWindows()
    {
        const auto shown = shownFrame();
        TMainForm2 &frame = *shown;
        TChildForm *normal = newDocument(frame);
        TChildForm *minimised = newDocument(frame);
        minimised->showMinimized();

        Item(frame, "Tile1")->trigger();

        const QRect client = Item<QMdiArea>(frame, "ClientArea")->viewport()->rect();
        QCOMPARE(minimised->geometry().bottom(), client.bottom());
        QCOMPARE(normal->geometry().top(), client.top());
        // The tiled window ends on the row just above the minimised one, so the two neither
        // overlap nor leave a gap.
        QCOMPARE(normal->geometry().bottom(), minimised->geometry().top() - 1);
        QCOMPARE(normal->width(), client.width());
    }

    void arrangeAllLinesUpMinimisedWindows()
    {
        const auto shown = shownFrame();
        TMainForm2 &frame = *shown;
        QList<TChildForm *> icons;
        for (int i = 0; i < 3; ++i) {
            icons.append(newDocument(frame));
            icons.last()->showMinimized();
            // Puts the icons at (10, 5), (50, 65) and (90, 125), so none is in line with another
            // before the command runs.
            icons.last()->move(40 * i + 10, 60 * i + 5); // dragged somewhere by hand
        }
        TChildForm *normal = newDocument(frame);
        const QRect normalBefore = normal->geometry();

        Item(frame, "ArrangeAll1")->trigger();

        const QRect client = Item<QMdiArea>(frame, "ClientArea")->viewport()->rect();
        int nextLeft = client.left();
        for (TChildForm *icon : icons) {
            QVERIFY(icon->isMinimized());
            QCOMPARE(icon->geometry().bottom(), client.bottom());
            // The icons must stand side by side in the order they were opened, and all on the
            // bottom row, so the frame has to be wide enough for three.
            QCOMPARE(icon->x(), nextLeft);
            nextLeft = icon->geometry().right() + 1;
        }
        QCOMPARE(normal->geometry(), normalBefore);
    }

    void cascadeStaggersWindows()
    {
        const auto shown = shownFrame();
        TMainForm2 &frame = *shown;
        TChildForm *first = newDocument(frame);
        TChildForm *second = newDocument(frame);
        // Both windows start at the same point, so any difference afterwards comes from the
        // cascade.
        first->move(100, 100);
        second->move(100, 100);

        Item(frame, "Cascade1")->trigger();

        QVERIFY(first->pos() != second->pos());
        // The windows must differ in both directions; a purely sideways shift would pass the check
        // above. Distance and direction are left open.
        QVERIFY(qAbs(first->x() - second->x()) > 0 && qAbs(first->y() - second->y()) > 0);
    }
};

CORVANE_TEST_MAIN(TestWindowArrangement)
#include "test_window_arrangement.moc"
