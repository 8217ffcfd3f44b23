#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QsciScintilla;

// Refuses the insertions into an editor that a subclass turns down, whatever makes them (typing,
// a paste, a drop): the text stays as it was, also where the same edit had just deleted a
// selection to put the insertion in its place, and the reason is shown once the edit is over.
class InsertionGuard : public QObject {
    Q_OBJECT
public:
    explicit InsertionGuard(QsciScintilla &memo);

protected:
    // Why the insertion under way, of `length` bytes at `bytes`, is refused, or an empty string to
    // let it in.
    virtual QString Refusal(const char *bytes, qint64 length) = 0;
    // Shows the reason for a refusal, once the edit is over.
    virtual void ShowRefusal(const QString &reason) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    QsciScintilla &m_memo;

private:
    void modified(long position, int type, const char *text, long length);
    void forgetDeletion();
    void report(const QString &reason);

    // What the edit under way deleted just before, at `m_deletedAt`: a paste or a keystroke
    // replaces the selection by deleting it first.
    QByteArray m_deleted;
    qint64 m_deletedAt = -1;
    bool m_forgetDue = false;
    bool m_reportDue = false;
};
