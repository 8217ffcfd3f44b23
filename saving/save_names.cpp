/*
 * Builds the names of the files a save makes and recognises them again. SaveFileNaming::prefix()
 * works out what comes before the random part, and names() calls it too, so a path is matched by
 * the same rule that made it. IsMadeBySaveOf() tries a path against what CopyNamings() and
 * NewFileNaming() give, so a place added to CopyNamings() is recognised as well.
 */
#include "saving/save_names.h"

#include <algorithm>
#include <limits.h>
#include <unistd.h>

namespace {

// The longest start of `name` that takes at most `room` bytes, cut between whole UTF-8
// characters.
QByteArray startOf(const QByteArray &name, qsizetype room)
{
    if (name.size() <= room)
        return name;
    // A negative room leaves an empty name. For the three bytes of "aé" and room for 2, the cut
    // falls inside the é and moves back to 1, leaving "a".
    qsizetype cut = std::max<qsizetype>(room, 0);
    while (cut > 0 && (static_cast<uchar>(name[cut]) & 0xC0) == 0x80) // inside a character
        --cut;
    return name.left(cut);
}

} // namespace

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray BaseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray SaveFileNaming::prefix(const QByteArray &file) const
{
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    // For a longest name of 255, a lead of "." and a suffix of "~", this is 255 - 1 - 1 - 13 - 1 =
    // 239 bytes, the bare 1 being the dot before the random part.
    const qsizetype room =
        (longest > 0 ? longest : NAME_MAX) - qstrlen(lead) - 1 - RandomLength - qstrlen(suffix);
    return folder + '/' + lead + startOf(BaseNameOf(file), room) + '.';
}

bool SaveFileNaming::names(const QByteArray &path, const QByteArray &file) const
{
    const QByteArray start = prefix(file);
    const qsizetype suffixLength = qstrlen(suffix);
    // The size check keeps start and suffix from sharing bytes and asks for at least one random
    // character.
    if (!path.startsWith(start) || !path.endsWith(suffix) ||
        path.size() - start.size() - suffixLength <= 0)
        return false;
    const QByteArray random = path.mid(start.size(), path.size() - start.size() - suffixLength);
    return random.size() <= RandomLength && std::all_of(random.begin(), random.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
           });
}

SaveFileNaming NewFileNaming(const QByteArray &file)
{
    return {FolderOf(file), ".", ""};
}

QList<SaveFileNaming> CopyNamings(const QByteArray &file, const QByteArray &stateFolder)
{
    QList<SaveFileNaming> namings{{FolderOf(file), ".", "~"}};
    if (!stateFolder.isEmpty())
        namings.append({stateFolder, "", "~"});
    return namings;
}

bool IsMadeBySaveOf(const QByteArray &path, const QByteArray &file, const QByteArray &stateFolder)
{
    QList<SaveFileNaming> namings = CopyNamings(file, stateFolder);
    namings.append(NewFileNaming(file));
    return std::any_of(namings.begin(), namings.end(),
                       [&](const SaveFileNaming &naming) { return naming.names(path, file); });
}
