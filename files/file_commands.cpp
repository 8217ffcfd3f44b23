#include "files/file_commands.h"

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_window.h"
#include "documents/child.h"
#include "documents/document_windows.h"
#include "documents/editor_warm_up.h"
#include "documents/memo.h"
#include "files/encoding_choice.h"
#include "files/file_dialog.h"
#include "files/read_text_file.h"
#include "files/write_text_file.h"
#include "platform/file_exists.h"
#include "platform/file_name_bytes.h"

#include <QPointer>
#include <QTimer>

namespace {

// Long enough for the dialog to show and paint first; far shorter than a person takes to pick
// a file.
constexpr int WarmUpDelayMs = 150;

QFileDialog *makeFileDialog(QWidget &owner, const char *name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new TFileDialog(&owner);
    dialog->setObjectName(QLatin1String(name));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setNameFilters({QStringLiteral("Text Files (*.txt)"),
                            QStringLiteral("Ostrel Macro Files (*.mac)"),
                            QStringLiteral("All Files (*)")});
    return dialog;
}

// Asks for a file name with the dialog; false when the user cancels.
bool askFileName(QFileDialog &dialog, QString &name)
{
    dialog.selectFile(QStringLiteral("*.txt"));
    if (Modal::Exec(dialog) != QDialog::Accepted)
        return false;
    name = dialog.selectedFiles().value(0);
    return !name.isEmpty();
}

// Reads the file into a new document window and paints it, with a progress window if that
// takes long: the first paint lays a long line out whole. Null when the file could not be read
// or the user cancelled; a window is then never left behind.
TChildForm *openWithProgress(const QString &name, DocumentWindows &documents,
                             const std::optional<TextEncoding> &encoding)
{
    ProgressWindow progress(QStringLiteral("Opening %1").arg(name));
    LoadedText text = ReadTextFile(
        name, NoCapacityLimit,
        [&](qint64 done, qint64 total) { return progress.Advance(done, total); }, encoding);
    if (text.wasStopped())
        return nullptr;
    const qint64 work = text.work();
    const qint64 read = work - text.paintWork();

    QPointer<TChildForm> child = documents.CreateChild();
    child->SetFileStamp(name, text.stamp());
    ShowLoadedText(*child->Memo(), std::move(text));
    // When the progress window shows, the new window is first painted under it, as the
    // program repaints at the next step: a first paint lays a long line out whole. The Cancel
    // of a user who will not wait for it takes the new window away again.
    if (progress.Advance(read, work) && progress.Advance(work, work))
        return child;
    if (child)
        child->close();
    return nullptr;
}

// Writes the window's text in `encoding`, else its own, with a progress window if that takes
// long; false when the user cancelled. A file of the document's own, or one an untitled document
// is saved into, is remembered as written.
bool writeWithProgress(const QString &name, const QPointer<TChildForm> &child,
                       const std::optional<TextEncoding> &encoding)
{
    ProgressWindow progress(QStringLiteral("Saving %1").arg(name));
    std::optional<FileStamp> written;
    bool saved = false;
    child->Memo()->WithoutComposition([&] {
        saved = WriteTextFile(
            name, *child->Memo(),
            [&](qint64 done, qint64 total) {
                // The progress window blocks closing it, but the work must never outlive the
                // window.
                return child && progress.Advance(done, total);
            },
            &written, encoding);
    });
    if (saved && child && (child->Untitled() || name == child->FileName()))
        child->SetFileStamp(name, written);
    return saved;
}

// Whether the document may be written into its own file: another program may have changed,
// deleted or renamed it since the document last read or wrote it, and the user is asked then.
// Any other file is written as ever.
bool mayOverwrite(const TChildForm &child, const QString &name)
{
    const FileStamp *stamp = child.FileStampOf(name);
    if (child.Untitled() || name != child.FileName() || !stamp)
        return true;
    switch (ChangeSince(name, *stamp)) {
    case FileChange::None:
    case FileChange::NotAFile: // the save says why it cannot write there
        return true;
    case FileChange::Changed:
        return AskYesNo(QStringLiteral("\"%1\" was changed by another program since it was "
                                       "opened. Save anyway?")
                            .arg(name));
    case FileChange::Gone:
        return AskYesNo(QStringLiteral("\"%1\" was deleted or renamed by another program since "
                                       "it was opened. Save anyway?")
                            .arg(name));
    }
    return true;
}

// The message for a file that Qt's file access cannot reach, as its name is not UTF-8. Opening
// it as another name would read nothing, and saving would make a second file beside it.
QString notUtf8Message(const QString &name, const char *done)
{
    return QStringLiteral("Error: File \"%1\" cannot be %2: its name is not valid UTF-8.")
        .arg(ShownFileName(name), QLatin1String(done));
}

} // namespace

FileCommands::FileCommands(DocumentWindows &documents, QWidget &dialogOwner)
    : QObject(&dialogOwner)
    , m_documents(documents)
    , OpenDialog1(makeFileDialog(dialogOwner, "OpenDialog1", QFileDialog::AcceptOpen))
    , SaveDialog1(makeFileDialog(dialogOwner, "SaveDialog1", QFileDialog::AcceptSave))
    , m_openEncoding(new EncodingChoice(*OpenDialog1, EncodingChoice::Mode::Open))
    , m_saveEncoding(new EncodingChoice(*SaveDialog1, EncodingChoice::Mode::Save))
{
    setObjectName(QStringLiteral("FileCommands"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
}

bool FileCommands::FileOpen(QString &name)
{
    // A name given, as a recent file's is, is read in the encoding it most likely is.
    std::optional<TextEncoding> encoding;
    if (name.isEmpty()) {
        m_openEncoding->reset();
        // The first document window's one-time costs, paid while the user picks a file.
        QTimer::singleShot(WarmUpDelayMs, OpenDialog1, [] { WarmUpDocumentEditor(); });
        if (!askFileName(*OpenDialog1, name))
            return false;
        encoding = m_openEncoding->chosen();
    }
    if (!FileExists(name)) {
        // The dialog never lists a file whose name is not UTF-8; one typed as it reads is
        // told apart from one that is not there.
        const QString meant = FileNotUtf8Named(name);
        ShowMessage(meant.isEmpty() ? QStringLiteral("Error: File \"%1\" not found.").arg(name)
                                    : notUtf8Message(meant, "opened"));
        return false;
    }
    if (NameIsNotUtf8(name)) {
        ShowMessage(notUtf8Message(name, "opened"));
        return false;
    }
    TChildForm *child = openWithProgress(name, m_documents, encoding);
    if (!child)
        return false;
    child->SetFileName(name);
    m_documents.AddToWindowList(child);
    ShowMessage(QStringLiteral("File Opened\rClick OK to continue."));
    return true;
}

void FileCommands::OpenFile1Click()
{
    openAndRecord(QString());
}

void FileCommands::OpenFileHandler(const QString &name)
{
    openAndRecord(name);
}

void FileCommands::openAndRecord(QString name)
{
    if (FileOpen(name))
        emit Record(name);
}

bool FileCommands::Save_File(QString &name)
{
    const QPointer<TChildForm> child = m_documents.ActiveMDIChild();
    if (!child)
        return false;
    // A name asked for with the dialog is written in the encoding chosen there, which the
    // document then keeps, as it takes that name; any other in the document's own.
    std::optional<TextEncoding> encoding;
    if (name.isEmpty()) {
        m_saveEncoding->reset();
        m_saveEncoding->choose(child->Memo()->FileEncoding());
        if (!askFileName(*SaveDialog1, name))
            return false;
        encoding = m_saveEncoding->chosen();
    }
    if (NameIsNotUtf8(name)) {
        ShowMessage(notUtf8Message(name, "saved"));
        return false;
    }
    if (!mayOverwrite(*child, name) || !writeWithProgress(name, child, encoding))
        // No, or cancelled: as if the dialog had been
        return false;
    if (encoding && child)
        child->Memo()->TakeFileEncoding(*encoding);
    ShowMessage(QStringLiteral("File Saved\rClick OK to continue."));
    return true;
}

void FileCommands::FileSave()
{
    TChildForm *w = m_documents.ActiveMDIChild();
    if (!w)
        return;
    // An untitled document is saved under a name the dialog asks for, and takes that name.
    QString name = w->Untitled() ? QString() : w->FileName();
    if (!Save_File(name))
        return;
    if (w->Untitled())
        m_documents.Change_filename(w, name);
    emit Record(name);
}

void FileCommands::SaveFile1Click()
{
    QString name;
    if (!Save_File(name))
        return;
    emit Record(name);
    TChildForm *w = m_documents.ActiveMDIChild();
    w->SetFileName(name);
    Save_File(name); // the same text once more, with a second confirmation
    m_documents.Change_filename(w, name);
}

void FileCommands::SaveFileHandler(const QString &name)
{
    QString written = name; // Save_File's name is in and out, though a name given stays
    if (Save_File(written))
        emit Record(written);
}
