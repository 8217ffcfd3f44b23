#pragma once

#include "documents/child.h"
#include "documents/document_windows.h"
#include "files/file_commands.h"
#include "frame/main2.h"
#include "recent/recent_files.h"
#include "recent/recent_files_menus.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>

// The main window's widgets and parts, found by their object names: the frame keeps them to
// itself. A test cannot go on without the one it asks for.
template <typename T = QAction> T *Item(const QObject &frame, const char *name)
{
    T *found = frame.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the frame has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

template <typename Part> Part &PartOf(const QObject &frame)
{
    Part *found = frame.findChild<Part *>();
    if (!found)
        qFatal("the frame has no %s", Part::staticMetaObject.className());
    return *found;
}

inline DocumentWindows &Documents(const QObject &frame)
{
    return PartOf<DocumentWindows>(frame);
}

inline FileCommands &Files(const QObject &frame)
{
    return PartOf<FileCommands>(frame);
}

inline RecentFilesList &Recent(const QObject &frame)
{
    return PartOf<RecentFilesList>(frame);
}

inline RecentFilesMenus &RecentMenus(const QObject &frame)
{
    return PartOf<RecentFilesMenus>(frame);
}
