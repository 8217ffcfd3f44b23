#include "files/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

namespace {

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

TFileDialog::TFileDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // Qt's own dialog: it behaves alike on every desktop and can be driven by tests.
    setOption(QFileDialog::DontUseNativeDialog);
}

void TFileDialog::accept()
{
    auto *nameBox = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (nameBox && applyWildcard(nameBox->text()))
        return;
    QFileDialog::accept();
}

bool TFileDialog::applyWildcard(const QString &typed)
{
    const QString name = QDir::fromNativeSeparators(typed.trimmed());
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString pattern = name.mid(slash + 1);
    // A file may hold '*' or '?' in its name here: one that exists is taken as it is.
    if (!hasWildcard(pattern) || QFileInfo::exists(QDir(directory()).absoluteFilePath(name)))
        return false;

    // A folder in front of the pattern is opened first, as a typed folder name would be.
    if (slash >= 0) {
        const QString folder = name.left(slash + 1);
        const QFileInfo info(QDir(directory()).absoluteFilePath(folder));
        if (info.isDir())
            setDirectory(info.absoluteFilePath());
    }
    // The list's model, not the filter box: the choices there stay as they are, and choosing
    // one of them replaces the typed pattern.
    if (auto *model = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilters(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    if (auto *nameBox = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        nameBox->setText(pattern);
    return true;
}
