#pragma once

#include "frame/main2.h"
#include "tests/support/frame_parts.h"
#include "tests/support/scripted_dialogs.h"

#include <Qsci/qsciscintilla.h>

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
