/*
 * Plays the person at the program's modal dialogs: while an object lives, the answerer it gives to
 * Modal passes each dialog to answer(). A test queues its replies before the step that opens the
 * dialogs. answer() tells the dialog types apart by cast, records what the dialog shows in
 * `shown`, and only then uses up a reply. The query methods filter that one record, so their lists
 * keep the order of showing.
 */
#include "tests/support/scripted_dialogs.h"

#include "dialogs/message_box.h"
#include "dialogs/modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>

#include <utility>

ScriptedDialogs::ScriptedDialogs()
{
    Modal::SetAnswerer([this](QDialog &dialog) { return answer(dialog); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    // The answerer holds `this`, so it must be gone before the object is.
    Modal::SetAnswerer({});
}

void ScriptedDialogs::chooseFile(const QString &name)
{
    // A filter or encoding chosen beforehand goes with this one answer and is then cleared: after
    // selectFilter(f), chooseFile(a), chooseFile(b), only a's dialog switches to f.
    m_answers.enqueue({true, name, m_nextFilter, std::exchange(m_nextEncoding, QString())});
    m_nextFilter.clear();
}

void ScriptedDialogs::cancelFileDialog()
{
    m_answers.enqueue({false, QString(), m_nextFilter, std::exchange(m_nextEncoding, QString())});
    m_nextFilter.clear();
}

void ScriptedDialogs::selectFilter(const QString &filter)
{
    m_nextFilter = filter;
}

QStringList ScriptedDialogs::textsOf(Kind kind) const
{
    QStringList texts;
    for (const Shown &box : shown) {
        if (box.kind == kind)
            texts.append(box.text);
    }
    return texts;
}

QStringList ScriptedDialogs::messages() const
{
    return textsOf(Kind::Message);
}

QStringList ScriptedDialogs::errors() const
{
    return textsOf(Kind::Error);
}

QStringList ScriptedDialogs::questions() const
{
    return textsOf(Kind::Question);
}

QStringList ScriptedDialogs::progressWindows() const
{
    return textsOf(Kind::Progress);
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::fileDialogs() const
{
    QList<Shown> dialogs;
    for (const Shown &box : shown) {
        if (box.kind == Kind::OpenDialog || box.kind == Kind::SaveDialog)
            dialogs.append(box);
    }
    return dialogs;
}

int ScriptedDialogs::answer(QDialog &dialog)
{
    if (auto *box = qobject_cast<MessageBox *>(&dialog)) {
        const bool question = box->kind() == MessageBox::Kind::Question;
        shown.append({question ? Kind::Question : Kind::Message,
                      box->text(),
                      box->windowTitle(),
                      {},
                      QMessageBox::NoIcon});
        // Only a question takes a reply from the queue. With true and false queued, three
        // questions get Accepted, Rejected and, the queue being empty, Rejected.
        if (question && (m_questionAnswers.isEmpty() || !m_questionAnswers.dequeue()))
            return QDialog::Rejected;
        return QDialog::Accepted;
    }
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        shown.append({Kind::Error, box->text(), box->windowTitle(), {}, box->icon()});
        return QMessageBox::Ok;
    }
    if (auto *progress = qobject_cast<QProgressDialog *>(&dialog)) {
        shown.append({Kind::Progress, progress->labelText(), progress->windowTitle(), {}, {}});
        // The exchange resets the flag, so one cancelProgress() cancels one window.
        return std::exchange(m_cancelProgress, false) ? QDialog::Rejected : QDialog::Accepted;
    }
    if (auto *fileDialog = qobject_cast<QFileDialog *>(&dialog)) {
        auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const Kind kind = fileDialog->acceptMode() == QFileDialog::AcceptOpen ? Kind::OpenDialog
                                                                              : Kind::SaveDialog;
        // Recorded before any reply is applied, so the name and filter are those the program
        // proposed.
        shown.append({kind, nameBox ? nameBox->text() : QString(), fileDialog->windowTitle(),
                      fileDialog->selectedNameFilter(), QMessageBox::NoIcon});
        auto *encodings = fileDialog->findChild<QComboBox *>(QStringLiteral("encodingList"));
        // A dialog without the list adds an empty string, which keeps this list in step with
        // fileDialogs().
        encodingsShown.append(encodings ? encodings->currentText() : QString());
        encodingEntries.clear();
        for (int i = 0; encodings && i < encodings->count(); ++i)
            encodingEntries.append(encodings->itemText(i));
        if (m_answers.isEmpty())
            return QDialog::Rejected;
        const Answer next = m_answers.dequeue();
        if (!next.filter.isEmpty())
            fileDialog->selectNameFilter(next.filter);
        // The label must equal an entry's text: for any other, findText gives -1, which leaves no
        // entry chosen.
        if (!next.encoding.isEmpty() && encodings)
            encodings->setCurrentIndex(encodings->findText(next.encoding));
        // Comes after the filter and encoding, so a cancelled dialog has still had them switched.
        if (!next.accept)
            return QDialog::Rejected;
        // accept() can decline the name and leave the dialog open; the result read below is then
        // Rejected, not an older one.
        fileDialog->setResult(QDialog::Rejected);
        if (nameBox)
            nameBox->setText(next.name);
        else
            fileDialog->selectFile(next.name);
        // What its OK button does: QFileDialog::accept is protected, but it is a slot.
        QMetaObject::invokeMethod(fileDialog, "accept", Qt::DirectConnection);
        return fileDialog->result();
    }
    // A dialog of any other type is rejected, and its caption stands in for its text.
    shown.append({Kind::Unexpected, dialog.windowTitle(), dialog.windowTitle(), {}, {}});
    return QDialog::Rejected;
}
