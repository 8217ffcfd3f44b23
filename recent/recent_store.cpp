// Keeping the recent-files list between runs, in an INI file beside the executable.

#include "platform/executable_path.h"
#include "platform/file_exists.h"
#include "platform/profile.h"
#include "recent/recent_files.h"
#include "recent/recent_files_menus.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray Section = QByteArrayLiteral("Recent Files");
constexpr qsizetype ValueBufferSize = 2048;

QByteArray keyFor(qsizetype slot)
{
    return QByteArrayLiteral("File ") + QByteArray::number(slot);
}

// A name the settings file holds so that the next load reads back exactly that name.
bool canStore(const QString &name)
{
    const QByteArray bytes = QFile::encodeName(name);
    return ProfileCanHold(bytes, ValueBufferSize) && QFile::decodeName(bytes) == name;
}

} // namespace

QString RecentFilesMenus::getIniFileName() const
{
    const QFileInfo executable(ExecutablePath());
    QString base = executable.fileName();
    // Only a real extension goes: a name without one keeps all its letters.
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return executable.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

void RecentFilesMenus::LoadRecentFiles()
{
    IniFileName = getIniFileName();
    if (!FileExists(IniFileName))
        return;
    // Oldest first: each record goes to the head, which restores the stored order.
    for (qsizetype slot = MaxRecentFiles; slot >= 1; --slot) {
        const QByteArray value =
            ReadProfileString(IniFileName, Section, keyFor(slot), QByteArray(), ValueBufferSize);
        if (!value.isEmpty())
            Manage_Recent_Files_List(QFile::decodeName(value));
    }
}

void RecentFilesMenus::StoreRecentFiles()
{
    // The list stays whole until every key is written: a store that fails part way leaves the
    // list and its menus as they were, and the next close writes it all again from File 1.
    QStringList names;
    for (const QString &name : std::as_const(RecentFiles)) {
        if (canStore(name))
            names.append(name);
    }
    for (qsizetype slot = 1; slot <= MaxRecentFiles; ++slot) {
        const QByteArray value =
            slot <= names.size() ? QFile::encodeName(names[slot - 1]) : QByteArray();
        WriteProfileString(IniFileName, Section, keyFor(slot), value);
    }
    RecentFiles.clear();
}
