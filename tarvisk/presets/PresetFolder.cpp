/*
 * Settles which folder holds the user's presets, fills a new one from samples, and translates
 * between preset names and ".tvk" file names. presetRoot() uses documentsFolder() as its last
 * resort, while ensureSeeded() and presetNames() take their folder from the caller. The listing,
 * the name of a path and the check of a typed name all go through presetNameOfFile(), so they
 * share one rule for what names a preset. Nothing is cached: the environment and the disk are read
 * again on each call.
 */
#include "presets/PresetFolder.h"

#include "Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace tvk::presetfolder {

namespace {

QString userProfile()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERPROFILE");
#else
    // A USERPROFILE that is set but empty still wins: HOME is not consulted then.
    if (qEnvironmentVariableIsSet("USERPROFILE"))
        return qEnvironmentVariable("USERPROFILE");
    return qEnvironmentVariable("HOME");
#endif
}

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The order matters. QFile::copy() refuses to overwrite, so the target goes first. Setting times
// needs an open file, so the owner gets write permission for that moment, and the sample's own
// bits come back last: a read-only sample ends up read-only. ReadWrite, unlike WriteOnly alone,
// opens without emptying the copy.
void copyKeepingTimesAndPermissions(const QFileInfo& source, const QString& target)
{
    QFile::remove(target);
    QFile in(source.filePath());
    if (!in.copy(target))
        fail(QStringLiteral("cannot copy sample preset %1 to %2: %3").arg(source.filePath(), target, in.errorString()));
    QFile out(target);
    out.setPermissions(source.permissions() | QFileDevice::WriteOwner);
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        out.setFileTime(source.lastRead(), QFileDevice::FileAccessTime);
    }
    out.setPermissions(source.permissions());
}

} // namespace

std::optional<QString> documentsFolder()
{
    const QString profile = userProfile();
    for (const char* name : {"Documents", "My Documents"}) {
        const QString candidate = paths::join(profile, QString::fromLatin1(name));
        // An empty profile gives no folder, whatever the candidate path happens to match.
        if (!profile.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return std::nullopt;
}

QString presetRoot(const std::optional<QString>& argument)
{
    if (argument)
        return *argument;
    if (qEnvironmentVariableIsSet("TARVISK_PRESET"))
        return qEnvironmentVariable("TARVISK_PRESET");
    const std::optional<QString> documents = documentsFolder();
    if (!documents)
        fail(QStringLiteral("no preset root: no argument, TARVISK_PRESET is not set and no Documents folder was "
                            "found in the user profile"));
    return paths::join(*documents, QStringLiteral("tarvisk"));
}

void ensureSeeded(const QString& presetFolder, const QString& sampleFolder)
{
    if (QFileInfo::exists(presetFolder))
        return;
    if (!QDir().mkpath(presetFolder))
        fail(QStringLiteral("cannot create preset folder %1").arg(presetFolder));
    const QDir samples(sampleFolder);
    if (!samples.exists())
        fail(QStringLiteral("sample preset folder %1 is missing").arg(sampleFolder));
    // Hidden and System bring in dot files and broken links, so a sample that cannot be copied
    // raises an error instead of being passed over.
    const QFileInfoList entries =
        samples.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so a link to a folder is refused as well.
        if (entry.isDir())
            fail(QStringLiteral("sample preset folder %1 holds a folder: %2").arg(sampleFolder, entry.fileName()));
        copyKeepingTimesAndPermissions(entry, paths::join(presetFolder, entry.fileName()));
    }
}

QStringList presetNames(const QString& presetFolder)
{
    const QDir folder(presetFolder);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QStringList names;
    for (const QString& entry : entries) {
        const std::optional<QString> name = presetNameOfFile(entry);
        // Joined as text: to Qt a name that starts with ':' is a resource's
        // path, not one in the folder.
        if (name && QFileInfo(folder.path() + QLatin1Char('/') + entry).isFile())
            names.append(*name);
    }
    // The listing is case-sensitive: "A", "B", "a" becomes "A", "a", "B" here, with "A" before "a"
    // because the sort is stable.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    // Added after sorting so that it stays first. It is the only empty name, since a file called
    // just ".tvk" is turned down by presetNameOfFile().
    names.prepend(QString());
    return names;
}

std::optional<QString> presetNameOfFile(const QString& fileName)
{
    const QLatin1String extension(".tvk");
    if (!fileName.endsWith(extension))
        return std::nullopt;
    const QString name = fileName.chopped(extension.size());
    // all_of() is true for an empty name, so ".tvk" is rejected along with "..tvk". ".a.tvk" gives
    // ".a", and "a.tvk.tvk" gives "a.tvk" because one extension is removed.
    const bool onlyDots = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == QLatin1Char('.'); });
    if (onlyDots)
        return std::nullopt;
    return name;
}

QString presetNameOfPath(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    // A file without the exact extension still gets a name here, unlike in the listing.
    return presetNameOfFile(fileName).value_or(paths::withoutExtension(fileName));
}

bool comesBackAsTyped(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar()))
        return false;
    // A lone half of a surrogate pair has no encoding in a file name: the
    // file would be listed under another name.
    if (QFile::decodeName(QFile::encodeName(name)) != name)
        return false;
#ifdef Q_OS_WIN
    // "a:b" would write a stream "b.tvk" of a file "a".
    if (name.contains(QLatin1Char(':')))
        return false;
#endif
    // An empty or dots-only name yields nothing here, which compares unequal to any text, so it is
    // refused.
    return presetNameOfFile(name + QStringLiteral(".tvk")) == name;
}

} // namespace tvk::presetfolder
