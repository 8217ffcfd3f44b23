// The main window's document windows: the New command and the Window-menu list.

#include "documents/Child.h"
#include "documents/window_labels.h"
#include "frame/main2.h"
#include "platform/application.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace {

// Takes a window's entry out of the Window menu. It is deleted later: its own click may be
// what is being handled.
void removeWindowEntry(QMenu &windowMenu, TChildForm &window)
{
    if (QAction *entry = window.WindowEntry) {
        windowMenu.removeAction(entry);
        entry->deleteLater();
        window.WindowEntry = nullptr;
    }
}

} // namespace

void TMainForm2::FileNew()
{
    TChildForm *child = CreateChild();
    ++UntitledCount;
    child->setWindowTitle(QStringLiteral("untitled%1").arg(UntitledCount));
    child->FileName = child->windowTitle();
    child->WindowLabel = MakeLabel(WindowList.size() + 1, child->FileName);
    child->Tag = static_cast<int>(WindowList.size());
    add_filename_to_Window_menu(child->WindowLabel, child);
}

void TMainForm2::add_filename_to_Window_menu(const QString &label, TChildForm *window)
{
    WindowList.append(label);
    auto *entry = new QAction(EscapeMnemonics(label), this);
    ConnectCommand(entry, &QAction::triggered, this, [this, entry] { WindowHandler(entry); });
    Window1->addAction(entry);
    window->WindowEntry = entry;
    // Every label a window gets passes here: a screen reader names its editor by it.
    window->Memo->setAccessibleName(label);
}

void TMainForm2::WindowHandler(QAction *entry)
{
    // Each entry knows its window: labels may repeat, and a renamed window's label no longer
    // sits at its Tag's position in WindowList.
    for (TChildForm *child : MDIChildren()) {
        if (child->WindowEntry == entry) {
            if (child->isMinimized())
                child->showNormal();
            ClientArea->setActiveSubWindow(child);
            return;
        }
    }
}

void TMainForm2::Change_filename(const QString &oldLabel, const QString &newName)
{
    TChildForm *window = nullptr;
    for (TChildForm *child : MDIChildren()) {
        if (child->WindowLabel == oldLabel) {
            window = child;
            break;
        }
    }
    if (!window)
        return;

    window->FileName = newName;
    if (!window->WindowEntry)
        return;
    removeWindowEntry(*Window1, *window);
    // The window keeps the number it got at creation.
    window->WindowLabel = MakeLabel(window->Tag + 1, newName);
    add_filename_to_Window_menu(window->WindowLabel, window);
}

void TMainForm2::MdiFormClosed(TChildForm *sender, TCloseAction &action)
{
    removeWindowEntry(*Window1, *sender);
    action = TCloseAction::Free;
}
