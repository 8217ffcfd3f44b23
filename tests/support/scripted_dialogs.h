#pragma once

#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <QStringList>

// Answers the program's modal dialogs in place of a person, without a nested event loop, and
// records what each one showed. Installed for its lifetime.
class ScriptedDialogs {
public:
    enum class Kind { Message, Question, Error, OpenDialog, SaveDialog, Progress, Unexpected };

    struct Shown {
        Kind kind;
        QString text;   // a box's text, or a file dialog's file name box as it was shown
        QString title;  // the window caption
        QString filter; // a file dialog's chosen filter as it was shown
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The next file dialog is answered with this name, typed into its file name box and
    // accepted the way its OK button accepts it.
    void chooseFile(const QString &name);
    // The next file dialog is cancelled.
    void cancelFileDialog();
    // Before answering, the next file dialog switches to this filter (as a person would).
    void selectFilter(const QString &filter);
    // Before answering, the next file dialog chooses this entry of its "Encoding:" list.
    void chooseEncoding(const QString &label) { m_nextEncoding = label; }
    // The next progress window is cancelled as soon as it shows; others let the work run.
    void cancelProgress() { m_cancelProgress = true; }
    // The next question is answered Yes or No; one not answered ahead is answered No.
    void answerQuestion(bool yes) { m_questionAnswers.enqueue(yes); }

    QList<Shown> shown;
    // The entry each file dialog's "Encoding:" list had chosen as it came up, in order, and the
    // last one's entries.
    QStringList encodingsShown;
    QStringList encodingEntries;
    // Texts of the plain message boxes, in order.
    QStringList messages() const;
    // Texts of the error reports, in order.
    QStringList errors() const;
    // Texts of the questions asked, in order.
    QStringList questions() const;
    // File dialogs shown, in order (open and save).
    QList<Shown> fileDialogs() const;
    // Texts of the progress windows shown, in order.
    QStringList progressWindows() const;
    // File dialog answers not used yet.
    qsizetype pendingAnswers() const { return m_answers.size(); }

private:
    struct Answer {
        bool accept;
        QString name;
        QString filter;
        QString encoding;
    };
    int answer(class QDialog &dialog);
    QStringList textsOf(Kind kind) const;
    QQueue<Answer> m_answers;
    QQueue<bool> m_questionAnswers;
    QString m_nextFilter;
    QString m_nextEncoding;
    bool m_cancelProgress = false;
};
