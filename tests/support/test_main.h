#pragma once

#include "platform/application.h"

#include <QtTest>

// Like QTEST_MAIN, with the program's own application object, whose event dispatch catches
// and reports a failed command, and its title.
#define CORVANE_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        TApplication::SetTitle(QStringLiteral("Corvane"));                                         \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
