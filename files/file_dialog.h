#pragma once

#include <QFileDialog>
#include <QFileIconProvider>

class QFileSystemModel;

// Qt's own file dialog that takes a name with '*' or '?' in its last part as a filter, the way
// the common file dialogs of the desktop the program comes from do: accepting "*.txt" shows only
// the matching files and keeps the dialog open, instead of returning a file named "*.txt". It
// watches its folders for changes only while it is shown, and tells a file's type by its name.
class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFileDialog(QWidget *parent = nullptr);

    void accept() override;
    void setVisible(bool visible) override;

private:
    QFileSystemModel *model() const;
    // Lists the dialog's folder afresh and watches it while the dialog is shown.
    void watchFolder();
    // Applies a wildcard name (with an optional folder in front) to the list; false when the
    // name holds no wildcard or names an existing file.
    bool applyWildcard(const QString &typed);

    // Files by their suffix alone, with the plain file icon. Qt's own provider asks the MIME
    // database of every file of a listed folder, twice (its icon and its type), reading files
    // and matching patterns, on the program's thread: in a folder of 2000 files, an open typed
    // within a second of the dialog showing waited a third of a second for it after Return.
    class IconsByName : public QFileIconProvider {
    public:
        QIcon icon(const QFileInfo &info) const override;
        QString type(const QFileInfo &info) const override;
    };
    IconsByName m_icons;
};
