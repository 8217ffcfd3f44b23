#include "files/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

QIcon TFileDialog::IconsByName::icon(const QFileInfo &info) const
{
    return info.isFile() ? QFileIconProvider::icon(File) : QFileIconProvider::icon(info);
}

QString TFileDialog::IconsByName::type(const QFileInfo &info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
}

TFileDialog::TFileDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // Qt's own dialog: it behaves alike on every desktop and can be driven by tests.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&m_icons);
    // Its list watches every folder it has shown and every folder above them. A hidden dialog
    // watches none: an idle program would otherwise wake at each change there and list the
    // folder again.
    if (QFileSystemModel *list = model())
        list->setOption(QFileSystemModel::DontWatchForChanges);
}

QFileSystemModel *TFileDialog::model() const
{
    return findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
}

void TFileDialog::setVisible(bool visible)
{
    if (visible && !isVisible())
        watchFolder();
    QFileDialog::setVisible(visible);
    if (QFileSystemModel *list = model(); list && !visible)
        list->setOption(QFileSystemModel::DontWatchForChanges); // drops every watch
}

void TFileDialog::watchFolder()
{
    QFileSystemModel *list = model();
    if (!list)
        return;
    list->setOption(QFileSystemModel::DontWatchForChanges, false);
    // The folder may have changed while nothing watched it. The model lists a folder again
    // only when it becomes its root anew, so the root goes to the top and back. The dialog's
    // folder does not change, and the dialog is not told: its Back history stays as it was.
    // Only a folder the model shows is taken there, which adds no rows while it is not told.
    const QString folder = list->rootPath();
    if (!QFileInfo(folder).isDir() || !list->index(folder).isValid())
        return;
    const QSignalBlocker quiet(list);
    list->setRootPath(QString());
    list->setRootPath(folder);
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
    if (QFileSystemModel *list = model())
        list->setNameFilters(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    if (auto *nameBox = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        nameBox->setText(pattern);
    return true;
}
