#pragma once

#include "documents/memo.h"
#include "saving/file_stamp.h"

#include <QMdiSubWindow>

class QTimer;

// A document window: one text in a plain editor, inside the main window's frame. Its caption
// shows its Window-menu label and the row and column of the caret. It is deleted when it closes.
class TChildForm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TChildForm(QWidget *parent = nullptr);

    TMemo *Memo() const;
    // The document's file, or its untitled name.
    const QString &FileName() const { return m_fileName; }
    // The document's file from now on: it is no longer untitled.
    void SetFileName(const QString &name);
    // Names a new document that has no file yet.
    void SetUntitledName(const QString &name);
    // Never opened from or saved into a file of its own, whatever its name reads.
    bool Untitled() const { return m_untitled; }
    // How the file of that name stood when the document last read it or wrote into it; null
    // when that was another file, or nothing is known of it.
    const FileStamp *FileStampOf(const QString &name) const;
    void SetFileStamp(const QString &name, const std::optional<FileStamp> &stamp);
    // Its label in the Window menu, which also names its editor for screen readers. A new label
    // reaches the caption 10 ms later, once the code that set it has finished.
    const QString &WindowLabel() const { return m_windowLabel; }
    void SetWindowLabel(const QString &label);
    // The position of its first label in the Window list.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    void DisplayCounters();

signals:
    // The window is closing; it is deleted once the event loop gets there.
    void Closed(TChildForm *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void describeEncoding(const TextEncoding &encoding);
    void FormCreate();
    void MemoKeyUp();
    void MemoMouseUp();
    void Timer1Timer();

    TMemo *m_memo;
    QTimer *Timer1; // the caption refresh: armed for 10 ms, fires once
    QString m_fileName;
    QString m_stampedName; // the file m_stamp is of
    std::optional<FileStamp> m_stamp;
    QString m_windowLabel;
    int m_tag = 0;
    bool m_untitled = true;
};
