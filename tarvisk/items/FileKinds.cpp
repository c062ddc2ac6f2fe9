#include "FileKinds.h"

#include "Paths.h"

#include <QFileInfo>
#include <QHash>

namespace tvk::filekinds {

namespace {

const QHash<QString, QString>& extensionTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral(".py"), QStringLiteral("python")},   {QStringLiteral(".pyc"), QStringLiteral("python")},
        {QStringLiteral(".pyw"), QStringLiteral("python")},  {QStringLiteral(".ms"), QStringLiteral("MaxScript")},
        {QStringLiteral(".mse"), QStringLiteral("MaxScript")}, {QStringLiteral(".bat"), QStringLiteral("bat")},
        {QStringLiteral(".exe"), QStringLiteral("exe")},     {QStringLiteral(".com"), QStringLiteral("exe")},
        {QStringLiteral(".lnk"), QStringLiteral("exe")},     {QStringLiteral(".mel"), QStringLiteral("MEL")},
    };
    return table;
}

#ifndef Q_OS_WIN
bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
#endif

} // namespace

QString languageOfExtension(const QString& extension)
{
    return extensionTable().value(extension);
}

QString languageOfFile(const QString& path)
{
    const QString extension = paths::extension(path);
    const QString language = languageOfExtension(extension);
#ifdef Q_OS_WIN
    return language;
#else
    if (!language.isEmpty())
        return language;
    if (extension == QLatin1String(".sh"))
        return QStringLiteral("bat");
    if (extension == QLatin1String(".desktop"))
        return QStringLiteral("exe");
    if (!path.isEmpty() && isExecutableFile(path))
        return QStringLiteral("exe");
    return QString();
#endif
}

bool isPlatformProgram(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    if (path.isEmpty())
        return false;
    return paths::extension(path) == QLatin1String(".desktop") || isExecutableFile(path);
#endif
}

} // namespace tvk::filekinds
