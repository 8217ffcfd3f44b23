#pragma once

#include <QFileDialog>

class QFileSystemModel;

// Qt's own file dialog that takes a name with '*' or '?' in its last part as a filter, the way
// the common file dialogs of the desktop the program comes from do: accepting "*.txt" shows only
// the matching files and keeps the dialog open, instead of returning a file named "*.txt". It
// watches its folders for changes only while it is shown.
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
};
