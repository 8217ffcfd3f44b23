#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMdiArea;
class QMenu;
class TChildForm;

// The document windows in the frame's client area, and the Window menu's list of them: one
// entry a window, labelled with its number and its document's name.
class DocumentWindows : public QObject {
    Q_OBJECT
public:
    DocumentWindows(QMdiArea &clientArea, QMenu &windowMenu, QObject *parent);

    // The document window the frame holds current, or null. It stays right while a dialog or
    // another top-level window has the focus, which QMdiArea::activeSubWindow() does not.
    TChildForm *ActiveMDIChild() const;
    // The document windows, most recently active first.
    QList<TChildForm *> MDIChildren() const;
    // Every window label of this run, in the order added.
    const QStringList &windowList() const { return WindowList; }

    void FileNew();
    // A new document window, shown as the active one; once it has its name, AddToWindowList
    // lists it.
    TChildForm *CreateChild();
    // Gives a new window the next number and a label of its document's name, and lists it in
    // the Window menu.
    void AddToWindowList(TChildForm *window);
    void Change_filename(TChildForm *window, const QString &newName);

private:
    void add_filename_to_Window_menu(const QString &label, TChildForm *window);
    void WindowHandler(QAction *entry);
    void MdiFormClosed(TChildForm *sender);
    // Takes the window's entry out of the Window menu.
    void removeWindowEntry(TChildForm *window);

    QMdiArea &m_clientArea;
    QMenu &Window1;
    QStringList WindowList;
    int UntitledCount = 0; // the number of the last untitled document
};
