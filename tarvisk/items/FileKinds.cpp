/*
 * Finds the language of a file from its extension and, outside Windows, from the file itself when
 * the extension settles nothing. An empty string means no known kind. The table is asked first, so
 * a known extension is answered without touching the disk.
 */
#include "items/FileKinds.h"

#include "Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tvk::filekinds {

namespace {

// Keys hold the dot and lower-case letters, and the lookup minds case: ".PY" finds nothing unless
// lowered beforehand.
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
// What the kernel starts: an ELF image, or a script naming its interpreter.
bool beginsAsProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because "\x7fELF" would take the E as a further hex digit. A file
    // shorter than four bytes gives a shorter head, which can still match "#!".
    return head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!");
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
    // Comes before the program test, so an executable "run.sh" that begins with "#!" is "bat", not
    // "exe".
    if (extension == QLatin1String(".sh"))
        return QStringLiteral("bat");
    if (extension == QLatin1String(".desktop"))
        return QStringLiteral("exe");
    if (isProgramFile(path))
        return QStringLiteral("exe");
    return QString();
#endif
}

bool isProgramFile(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    if (path.isEmpty())
        return false;
    // Only a regular file is opened: reading a FIFO or a device could block.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() && beginsAsProgram(path);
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
    // A ".desktop" file counts by its extension alone; it need not be executable.
    return paths::extension(path) == QLatin1String(".desktop") || isProgramFile(path);
#endif
}

} // namespace tvk::filekinds
