#pragma once

#include <QMainWindow>

class DocumentWindows;
class FileCommands;
class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QToolButton;
class QsciScintilla;
class RecentFilesMenus;
class TChildForm;

// The main window: a frame of document windows with the tool bar and the menus. It builds them,
// owns the parts that do the work (the document windows, the file commands, the recent-files
// list) and connects each menu item and tool button to its command.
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

private:
    void createSpeedBar();
    void createMenus();
    void createParts();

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
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
        *SpeedButton6, *SpeedButton7;

    QMenu *File1;
    QAction *Close1, *New1;
    QMenu *Open1;
    QAction *Browse1;
    QMenu *Save1;
    QAction *NewFile1, *ClearRecentFilesList1, *N2, *Exit1;
    QMenu *Edit1;
    QAction *Undo1, *N1, *Cut1, *Copy1, *Paste1;
    QMenu *Window1;
    QAction *Tile1, *Cascade1, *ArrangeAll1;

    DocumentWindows *m_documents;
    FileCommands *m_files;
    RecentFilesMenus *m_recent;

    bool PlacedAtFirstShow = false; // the window system's default place and size were taken
    bool StoreHasFailed = false;    // a close of this run could not store the recent-files list
};
