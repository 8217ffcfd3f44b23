#pragma once

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class QAction;
class QsciScintilla;
class QTimer;

// What becomes of a document window once it has closed.
enum class TCloseAction { Minimize, Free };

// A document window: one text in a plain editor, inside the main window's frame. Its caption
// shows its Window-menu label and the row and column of the caret.
class TChildForm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TChildForm(QWidget *parent = nullptr);

    QsciScintilla *Memo;
    QTimer *Timer1;                // the caption refresh: armed for 10 ms, fires once
    QString FileName;              // the document's file, or its untitled name
    QString WindowLabel;           // its label in the Window menu
    int Tag = 0;                   // the position of its first label in the frame's WindowList
    QPointer<QAction> WindowEntry; // its entry in the Window menu

    // Runs when the window closes and decides what becomes of it; without a handler it is
    // minimised, as the frame does with its document windows by default.
    std::function<void(TChildForm *sender, TCloseAction &action)> OnClose;

    void DisplayCounters();
    // Updates the caption once, 10 ms from now: after the code that arms it has set the label.
    void ArmRefresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void MemoKeyUp();
    void MemoMouseUp();
    void Timer1Timer();
};
