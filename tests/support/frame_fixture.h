#pragma once

#include "frame/main2.h"

#include <QTemporaryDir>
#include <QTest>

// A shown main window and an empty folder, made afresh for each test function: a test class
// derives from it and calls openFrame() in its init() and closeFrame() in its cleanup().
class FrameFixture {
protected:
    TMainForm2 *frame = nullptr;
    QTemporaryDir *dir = nullptr;

    void openFrame()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        frame = new TMainForm2;
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }

    void closeFrame()
    {
        delete frame;
        frame = nullptr;
        delete dir;
        dir = nullptr;
    }
};
