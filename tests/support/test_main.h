#pragma once

#include "platform/application.h"
#include "platform/executable_path.h"
#include "platform/title.h"

#include <QTemporaryDir>

#include <QtTest>

// Like QTEST_MAIN, with the program's own application object, whose event dispatch catches
// and reports a failed command, and its title. The program's settings file goes to a folder of
// the test's own.
#define CORVANE_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        SetApplicationTitle(QStringLiteral("Corvane"));                                            \
        QTemporaryDir home;                                                                        \
        SetExecutablePathForTesting(home.filePath(QStringLiteral("corvane")));                     \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
