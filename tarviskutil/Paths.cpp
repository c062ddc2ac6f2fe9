/*
 * Splits and joins path texts by plain string work, without touching the file system.
 */
#include "Paths.h"

#include <QDir>

namespace tvk::paths {

namespace {

// Gives -1 when there is no separator, so fileName() starts at 0 and returns the whole text.
qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

} // namespace

QString fileName(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString directoryPart(const QString& path)
{
    const qsizetype sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

QString extension(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    // Looks for a character other than a dot before the last dot: "a.tar.gz" gives ".gz", while
    // ".rc" and "..rc" give nothing.
    for (qsizetype i = 0; i < dot; ++i) {
        if (name.at(i) != QLatin1Char('.'))
            return name.mid(dot);
    }
    return {};
}

QString withoutExtension(const QString& path)
{
    // The extension is taken from the last component only, so "dir.d/name" stays whole.
    return path.left(path.size() - extension(path).size());
}

QString join(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (a.endsWith(QLatin1Char('/')) || a.endsWith(QDir::separator()))
        return a + b;
    return a + QDir::separator() + b;
}

QString toNative(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool isProgramExtension(const QString& extension)
{
    return extension == QLatin1String(".exe") || extension == QLatin1String(".com")
        || extension == QLatin1String(".lnk");
}

} // namespace tvk::paths
