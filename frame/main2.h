#pragma once

#include <QMainWindow>

class DocumentWindows;
class FileCommands;
class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QsciScintilla;
class RecentFilesList;
class RecentFilesMenus;
class TChildForm;

// The main window: a frame of document windows with the tool bar and the menus. It builds them,
// owns the parts that do the work (the document windows, the file commands, the recent-files
// list) and binds each command to the part that runs it.
class TMainForm2 : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm2(QWidget *parent = nullptr);
    ~TMainForm2() override;

    // The document window the frame holds current, or null.
    TChildForm *ActiveMDIChild() const;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Files dropped on the frame or a document open as Browse opens them.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Commands; // one action a command, shared by its menu item and its tool button

    Commands createCommands();
    void createMenus(const Commands &commands);
    void createSpeedBar(const Commands &commands);
    void createParts(QAction &clearRecentFiles);

    void FormCreate();
    void FormClose();
    void Close1Click();
    void Exit1Click();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    // Runs the edit on the active document's editor, if there is one.
    void editActiveMemo(void (QsciScintilla::*edit)());
    void WindowTile();
    void WindowCascade();
    void WindowArrange();

    QMdiArea *ClientArea; // the frame's client area, which holds the document windows
    QFrame *SpeedBar;
    QMenu *Open1;
    QMenu *Save1;
    QMenu *Window1;

    DocumentWindows *m_documents;
    FileCommands *m_files;
    RecentFilesList *m_recentFiles;
    RecentFilesMenus *m_recentMenus;

    bool PlacedAtFirstShow = false; // the window system's default place and size were taken
    bool StoreHasFailed = false;    // a close of this run could not store the recent-files list
};
