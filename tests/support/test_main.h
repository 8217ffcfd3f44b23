#pragma once

#include "dialogs/title.h"
#include "platform/application.h"
#include "platform/executable_path.h"

#include <QTemporaryDir>

#include <QtTest>

// Like QTEST_MAIN, with the program's own application object, whose event dispatch catches
// and reports a failed command, and its title. The program's settings file, its state (saves
// under way) and Qt's own settings (the file dialog's) go to a folder of the test's own.
#define CORVANE_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        SetApplicationTitle(QStringLiteral("Corvane"));                                            \
        QTemporaryDir home;                                                                        \
        SetExecutablePathForTesting(home.filePath(QStringLiteral("corvane")));                     \
        /* Qt's file dialog keeps its own state under the user's config folder, behind a lock      \
           file that every other test process on the machine would share. */                       \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));                                \
        /* The records of saves under way, and copies of old bytes, likewise. */                   \
        qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));      \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
