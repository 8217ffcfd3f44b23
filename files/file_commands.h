#pragma once

#include <QObject>

class DocumentWindows;
class EncodingChoice;
class QFileDialog;
class QWidget;

// Browse, Save and Save-as, the recent-file entries' open and save, and the routines that open a
// file into a new document window and save the active document. Each name the commands open or
// save is handed on to be recorded: nothing else records one.
class FileCommands : public QObject {
    Q_OBJECT
public:
    // The dialogs belong to `dialogOwner`, and live as long as it does.
    FileCommands(DocumentWindows &documents, QWidget &dialogOwner);

    // The name is in and out: empty asks for one with the dialog. False when nothing was done.
    bool FileOpen(QString &name);
    bool Save_File(QString &name);

    void OpenFile1Click();
    void FileSave();
    void SaveFile1Click();
    // A recent-file entry chosen: opens that file, or saves the active document into it.
    void OpenFileHandler(const QString &name);
    void SaveFileHandler(const QString &name);

signals:
    // A file was opened or saved under this name by a command that records it.
    void Record(const QString &name);

private:
    // Opens the file (an empty name asks for one) and records the name it was opened under.
    void openAndRecord(QString name);

    DocumentWindows &m_documents;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;
    EncodingChoice *m_openEncoding;
    EncodingChoice *m_saveEncoding;
};
