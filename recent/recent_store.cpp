// Keeping the recent-files list between runs, in an INI file beside the executable or, where that
// folder cannot be written, in one per user.

#include "recent/recent_store.h"

#include "platform/executable_path.h"
#include "platform/file_exists.h"
#include "platform/file_name_bytes.h"
#include "recent/recent_files.h"
#include "settings/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Section = QByteArrayLiteral("Recent Files");

QByteArray keyFor(qsizetype slot)
{
    return QByteArrayLiteral("File ") + QByteArray::number(slot);
}

// A name the settings file holds so that the next load reads back exactly that name. A name that
// is not UTF-8 is kept as its own bytes.
bool canStore(const QString &name)
{
    const QByteArray bytes = FileNameBytes(name);
    return ProfileCanHold(bytes) && FileNameFromBytes(bytes) == name;
}

// A folder that exists and that this user may not add files to: read-only permissions, a
// read-only mount, an immutable folder. A folder that does not exist tells nothing, and the file
// beside the executable is kept as ever.
bool cannotWriteFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return ::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0;
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or (as the XDG rules say) not absolute.
QString userConfigFolder()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        if (const passwd *user = ::getpwuid(::geteuid()))
            home = QFile::decodeName(user->pw_dir);
    }
    return QDir::cleanPath(home + QStringLiteral("/.config"));
}

// Makes the folders missing on the way to the per-user file, each for this user alone (0700), as
// the XDG rules ask. A failure shows as the write's own.
void makeFolders(const QString &folder)
{
    const QString parent = QFileInfo(folder).path();
    if (QFileInfo(folder).isDir() || parent == folder)
        return;
    makeFolders(parent);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
}

} // namespace

QString SettingsFileBesideExecutable()
{
    const QFileInfo executable(ExecutablePath());
    QString base = executable.fileName();
    // Only a real extension goes: a name without one keeps all its letters.
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return executable.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

RecentStore::RecentStore()
    : m_path(SettingsFileBesideExecutable())
{
    const QFileInfo beside(m_path);
    if (cannotWriteFolder(beside.absolutePath())) {
        m_startingList = m_path;
        m_path = userConfigFolder() + QStringLiteral("/corvane/") + beside.fileName();
    }
}

QStringList RecentStore::Load() const
{
    QString source = m_path;
    if (!m_startingList.isEmpty() && !QFileInfo::exists(m_path))
        source = m_startingList;
    if (!FileExists(source))
        return {};
    QList<QByteArray> keys;
    for (qsizetype slot = 1; slot <= MaxRecentFiles; ++slot)
        keys.append(keyFor(slot));
    QStringList names;
    for (const QByteArray &value : ReadProfileStrings(source, Section, keys)) {
        if (!value.isEmpty())
            names.append(FileNameFromBytes(value));
    }
    return names;
}

void RecentStore::Store(const QStringList &names) const
{
    QStringList stored;
    for (const QString &name : names) {
        if (canStore(name))
            stored.append(name);
    }
    QList<std::pair<QByteArray, QByteArray>> values;
    for (qsizetype slot = 1; slot <= MaxRecentFiles; ++slot) {
        values.append(
            {keyFor(slot), slot <= stored.size() ? FileNameBytes(stored[slot - 1]) : QByteArray()});
    }
    if (!m_startingList.isEmpty())
        makeFolders(QFileInfo(m_path).path());
    WriteProfileStrings(m_path, Section, values);
}
