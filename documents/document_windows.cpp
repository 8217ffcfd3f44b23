/*
 * Creates the document windows inside the MDI area and keeps a Window menu entry for each listed
 * one. A new window is made and shown first, then named, then listed, because its label is built
 * from its name. The menu entry carries a pointer to its window, and that pointer serves both to
 * activate the window and to find the entry again on a rename or a close. WindowList only grows,
 * and its length supplies the next window's number.
 */
#include "documents/document_windows.h"

#include "documents/child.h"
#include "documents/window_labels.h"
#include "documents/window_placement.h"
#include "platform/application.h"
#include "platform/default_placement.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

// Null for a menu action that carries no window.
TChildForm *windowOf(const QAction *entry)
{
    return entry->data().value<TChildForm *>();
}

} // namespace

DocumentWindows::DocumentWindows(QMdiArea &clientArea, QMenu &windowMenu, QObject *parent)
    : QObject(parent)
    , m_clientArea(clientArea)
    , Window1(windowMenu)
{
    setObjectName(QStringLiteral("DocumentWindows"));
}

TChildForm *DocumentWindows::ActiveMDIChild() const
{
    return qobject_cast<TChildForm *>(m_clientArea.currentSubWindow());
}

QList<TChildForm *> DocumentWindows::MDIChildren() const
{
    QList<TChildForm *> children;
    for (QMdiSubWindow *window : MostRecentlyActiveFirst(m_clientArea)) {
        if (auto *child = qobject_cast<TChildForm *>(window))
            children.append(child);
    }
    return children;
}

TChildForm *DocumentWindows::CreateChild()
{
    auto *child = new TChildForm;
    // The frame's own icon, shared: read from its file for each window, it took a millisecond.
    child->setWindowIcon(m_clientArea.window()->windowIcon());
    // Counted before the new window joins, so the first one is staggered by 0.
    const qsizetype openBefore = m_clientArea.subWindowList().size();
    // The area becomes the new window's parent, and so its owner.
    m_clientArea.addSubWindow(child);
    const QPoint staggered = StaggeredPosition(
        openBefore, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child));
    // All of a new window is in view, however small the frame.
    child->setGeometry(DefaultDocumentGeometry(staggered, child->size(), child->minimumSizeHint(),
                                               m_clientArea.viewport()->size()));
    child->show();
    m_clientArea.setActiveSubWindow(child);
    connect(child, &TChildForm::Closed, this, &DocumentWindows::MdiFormClosed);
    return child;
}

void DocumentWindows::FileNew()
{
    TChildForm *child = CreateChild();
    // Never counted down, so closing an untitled window does not free its number.
    ++UntitledCount;
    child->setWindowTitle(QStringLiteral("untitled%1").arg(UntitledCount));
    child->SetUntitledName(child->windowTitle());
    AddToWindowList(child);
}

void DocumentWindows::AddToWindowList(TChildForm *window)
{
    // The number and the Tag are both read before the label is appended: with 3 labels in the
    // list, the window gets number 4 and Tag 3.
    window->SetWindowLabel(MakeLabel(WindowList.size() + 1, window->FileName()));
    window->SetTag(static_cast<int>(WindowList.size()));
    add_filename_to_Window_menu(window->WindowLabel(), window);
}

void DocumentWindows::add_filename_to_Window_menu(const QString &label, TChildForm *window)
{
    WindowList.append(label);
    // Only the menu's text is escaped; WindowList keeps the label as given. The menu owns the
    // action.
    auto *entry = new QAction(EscapeMnemonics(label), &Window1);
    // Each entry knows its window: labels may repeat, and a renamed window's label no longer
    // sits at its Tag's position in WindowList.
    entry->setData(QVariant::fromValue(window));
    ConnectCommand(entry, &QAction::triggered, this, [this, entry] { WindowHandler(entry); });
    Window1.addAction(entry);
}

void DocumentWindows::WindowHandler(QAction *entry)
{
    TChildForm *window = windowOf(entry);
    if (window->isMinimized())
        window->showNormal();
    m_clientArea.setActiveSubWindow(window);
}

void DocumentWindows::Change_filename(TChildForm *window, const QString &newName)
{
    window->SetFileName(newName);
    // The old entry goes and a new one is appended, so a renamed window moves to the end of the
    // menu. Its number comes from its Tag, which AddToWindowList must have set: Tag 2 gives number
    // 3 again.
    removeWindowEntry(window);
    // The window keeps the number it got at creation.
    window->SetWindowLabel(MakeLabel(window->Tag() + 1, newName));
    add_filename_to_Window_menu(window->WindowLabel(), window);
}

void DocumentWindows::MdiFormClosed(TChildForm *sender)
{
    // The label stays in WindowList, so a closed window's number is not given out again.
    removeWindowEntry(sender);
}

void DocumentWindows::removeWindowEntry(TChildForm *window)
{
    const QList<QAction *> entries = Window1.actions();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [window](QAction *item) { return windowOf(item) == window; });
    // A window can close before it was ever listed.
    if (entry == entries.end())
        return;
    // Taken out at once, although the action itself lives on until the event loop deletes it.
    Window1.removeAction(*entry);
    // Deleted later: its own click may be what is being handled.
    (*entry)->deleteLater();
}
