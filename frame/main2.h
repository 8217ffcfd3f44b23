#pragma once

#include <QMainWindow>
#include <QStringList>

class QAction;
class QFileDialog;
class QFrame;
class QMdiArea;
class QMenu;
class QsciScintilla;
class QToolButton;
class TChildForm;
enum class TCloseAction;

// The main window: a frame of document windows with the tool bar and the menus. It owns the
// program-wide lists and routes every command. Its methods live beside the subsystems they
// belong to: documents/ (the Window list), files/ (open and save), recent/ (recent files).
class TMainForm2 : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm2(QWidget *parent = nullptr);
    ~TMainForm2() override;

    // The frame's client area, which holds the document windows.
    QMdiArea *ClientArea;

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

    QFileDialog *OpenDialog1, *SaveDialog1;

    QStringList RecentFiles; // most recent first, at most eight
    QStringList WindowList;  // every window label of this run, in the order added
    int UntitledCount = 0;   // the number of the last untitled document
    QString IniFileName;
    bool StoreHasFailed = false; // a close of this run could not store the recent-files list

    // The document window the frame holds current, or null. It stays right while a dialog or
    // another top-level window has the focus, which QMdiArea::activeSubWindow() does not.
    TChildForm *ActiveMDIChild() const;
    // The document windows, most recently active first.
    QList<TChildForm *> MDIChildren() const;

    // Commands of the frame.
    void FormCreate();
    void FormClose();
    void Close1Click();
    void Exit1Click();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void WindowTile();
    void WindowCascade();
    void WindowArrange();

    // Document windows and the Window list (documents/).
    void FileNew();
    void add_filename_to_Window_menu(const QString &label, TChildForm *window);
    void WindowHandler(QAction *entry);
    void Change_filename(const QString &oldLabel, const QString &newName);
    void MdiFormClosed(TChildForm *sender, TCloseAction &action);

    // Opening and saving (files/).
    bool FileOpen(QString &name);
    void OpenFile1Click();
    bool Save_File(QString &name);
    void FileSave();
    void SaveFile1Click();

    // Recent files and the settings file (recent/).
    void Manage_Recent_Files_List(const QString &name);
    void OpenFileHandler(QAction *entry);
    void SaveFileHandler(QAction *entry);
    void ClearRecentFilesList1Click();
    QString getIniFileName() const;
    void LoadRecentFiles();
    void StoreRecentFiles();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createSpeedBar();
    void createMenus();
    void createDialogs();
    // The active document window's editor, or null.
    QsciScintilla *activeMemo() const;
    // A new document window, shown as the active one, with MdiFormClosed as its close handler.
    TChildForm *CreateChild();
};
