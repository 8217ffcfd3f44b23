#pragma once

#include "frame/main2.h"
#include "tests/support/files.h"
#include "tests/support/frame_parts.h"
#include "tests/support/memo_bytes.h"
#include "tests/support/scripted_dialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QToolButton>
#include <QtTest>

// Opens the file with Browse, as a person would; the new document window, or null.
inline TChildForm *Browse(TMainForm2 &frame, ScriptedDialogs &dialogs, const QString &file)
{
    dialogs.chooseFile(file);
    Item(frame, "Browse1")->trigger();
    return frame.ActiveMDIChild();
}

// Opens the file with Browse, types `typed` in front of its text and saves it with the Save
// button, as a person would.
inline void OpenTypeAndSave(TMainForm2 &frame, ScriptedDialogs &dialogs, const QString &file,
                            const QString &typed)
{
    dialogs.chooseFile(file);
    Item(frame, "Browse1")->trigger();
    QTest::keyClicks(frame.ActiveMDIChild()->Memo(), typed);
    Item<QToolButton>(frame, "SpeedButton2")->click();
}

// Saves the open document unchanged with the Save button and checks that the file holds
// `bytes` again; then types `typed` at the end of the text, saves once more and checks that the
// file holds `typedBytes`. The caller checks QTest::currentTestFailed() after it.
inline void SaveUnchangedThenTyped(TMainForm2 &frame, QWidget *memo, const QString &file,
                                   const QByteArray &bytes, const QString &typed,
                                   const QByteArray &typedBytes)
{
    Item<QToolButton>(frame, "SpeedButton2")->click();
    QCOMPARE(ReadBytes(file), bytes);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    TypeText(memo, typed);
    Item<QToolButton>(frame, "SpeedButton2")->click();
    QCOMPARE(ReadBytes(file), typedBytes);
}
