/*
 * Builds a candidate path from each absolute folder of the list in turn and returns the first that
 * is an executable regular file, with an unset PATH arriving as null and so selecting the system's
 * default list.
 */
#include "execution/ProgramSearch.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace tvk::programsearch {

namespace {

QByteArray defaultSearchPath()
{
    const size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0)
        return QByteArrayLiteral("/bin:/usr/bin");
    QByteArray path(qsizetype(size), '\0');
    ::confstr(_CS_PATH, path.data(), size);
    path.chop(1); // the terminating NUL
    return path;
}

bool isProgram(const QByteArray& path)
{
    struct stat info;
    // Folders can pass X_OK too, hence the regular-file test; stat follows links, so a link to a
    // program counts.
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.constData(), X_OK) == 0;
}

} // namespace

QString find(const QString& name, const QByteArray& searchPath)
{
    const QByteArray encoded = QFile::encodeName(name);
    // A NUL byte would cut the path short in the C calls of isProgram.
    if (encoded.isEmpty() || encoded.contains('/') || encoded.contains('\0'))
        return {};
    const QByteArray folders = searchPath.isNull() ? defaultSearchPath() : searchPath;
    for (const QByteArray& folder : folders.split(':')) {
        if (!folder.startsWith('/'))
            continue;
        const QByteArray candidate = folder.endsWith('/') ? folder + encoded : folder + '/' + encoded;
        if (isProgram(candidate))
            return QFile::decodeName(candidate);
    }
    return {};
}

QString find(const QString& name)
{
    return find(name, qgetenv("PATH"));
}

} // namespace tvk::programsearch
