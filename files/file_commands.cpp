// The main window's file commands: Browse, Save and Save-as, and the routines that open a file
// into a new document window and save the active document.

#include "documents/Child.h"
#include "documents/window_labels.h"
#include "files/text_file.h"
#include "frame/main2.h"
#include "platform/file_exists.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/progress_window.h"

#include <QFileDialog>
#include <QPointer>

namespace {

// Asks for a file name with the dialog; false when the user cancels.
bool askFileName(QFileDialog &dialog, QString &name)
{
    dialog.selectFile(QStringLiteral("*.txt"));
    if (Modal::Exec(dialog) != QDialog::Accepted)
        return false;
    name = dialog.selectedFiles().value(0);
    return !name.isEmpty();
}

bool isUntitled(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("untitled"));
}

// Reads the file, with a progress window if that takes long; the text wasStopped() when the
// user cancelled.
LoadedText readWithProgress(const QString &name)
{
    ProgressWindow progress(QStringLiteral("Opening %1").arg(name));
    return ReadTextFile(name, MemoCapacity,
                        [&](qint64 done, qint64 total) { return progress.Advance(done, total); });
}

// Writes the window's text, with a progress window if that takes long; false when the user
// cancelled.
bool writeWithProgress(const QString &name, const QPointer<TChildForm> &child)
{
    ProgressWindow progress(QStringLiteral("Saving %1").arg(name));
    return WriteTextFile(name, *child->Memo, [&](qint64 done, qint64 total) {
        // The progress window blocks closing it, but the work must never outlive the window.
        return child && progress.Advance(done, total);
    });
}

} // namespace

bool TMainForm2::FileOpen(QString &name)
{
    if (name.isEmpty() && !askFileName(*OpenDialog1, name))
        return false;
    if (!FileExists(name)) {
        ShowMessage(QStringLiteral("Error: File \"%1\" not found.").arg(name));
        return false;
    }
    // Read before the window is made: a file that cannot be read, or whose reading was
    // cancelled, leaves no window behind.
    LoadedText text = readWithProgress(name);
    if (text.wasStopped())
        return false;

    TChildForm *child = CreateChild();
    ShowLoadedText(*child->Memo, std::move(text));
    child->WindowLabel = MakeLabel(WindowList.size() + 1, name);
    child->FileName = name;
    child->Tag = static_cast<int>(WindowList.size());
    add_filename_to_Window_menu(child->WindowLabel, child);
    ShowMessage(QStringLiteral("File Opened\rClick OK to continue."));
    return true;
}

void TMainForm2::OpenFile1Click()
{
    QString name;
    if (FileOpen(name))
        Manage_Recent_Files_List(name);
}

bool TMainForm2::Save_File(QString &name)
{
    const QPointer<TChildForm> child = ActiveMDIChild();
    if (!child)
        return false;
    if (name.isEmpty() && !askFileName(*SaveDialog1, name))
        return false;
    if (!writeWithProgress(name, child)) // cancelled: as if the dialog had been
        return false;
    ShowMessage(QStringLiteral("File Saved\rClick OK to continue."));
    return true;
}

void TMainForm2::FileSave()
{
    TChildForm *w = ActiveMDIChild();
    if (!w)
        return;
    if (isUntitled(w->FileName)) {
        QString name;
        if (!Save_File(name))
            return;
        w->FileName = name;
        Change_filename(w->WindowLabel, name);
        w->ArmRefresh();
    } else if (!Save_File(w->FileName)) {
        return;
    }
    Manage_Recent_Files_List(w->FileName);
}

void TMainForm2::SaveFile1Click()
{
    QString name;
    if (!Save_File(name))
        return;
    Manage_Recent_Files_List(name);
    TChildForm *w = ActiveMDIChild();
    w->FileName = name;
    Save_File(name); // the same text once more, with a second confirmation
    Change_filename(w->WindowLabel, name);
    w->ArmRefresh();
}
