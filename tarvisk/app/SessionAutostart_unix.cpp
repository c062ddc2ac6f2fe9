/*
 * Keeps the session start as one desktop file in the user's configuration folder. The file's
 * presence is the whole state: enabling writes it afresh, disabling removes it, and its content is
 * not read back. The command line is escaped in two layers, first each argument for Exec, then the
 * joined text as a desktop entry value.
 */
#include "app/SessionAutostart.h"

#include "ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tvk::sessionautostart {

namespace {

QString entryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/" TARVISK_DESKTOP_ID ".desktop"));
}

// One argument of Exec: quoted when it holds anything but plain characters,
// with the characters that the quotes do not protect escaped.
QString quoted(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    // An empty argument is not plain, so it comes out as a pair of quotes and keeps its place in
    // the command.
    bool plain = !argument.isEmpty();
    for (const QChar c : argument)
        plain = plain && !reserved.contains(c);
    QString text = argument;
    // A single percent sign would begin a field code of Exec. As the sign is also reserved, 50%
    // ends up as "50%%", quotes included.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (plain)
        return text;
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString commandLine(const QString& program, const QStringList& arguments)
{
    // An argument a$b becomes "a\$b" in quoted and "a\\$b" after the last step; a backslash of its
    // own ends up as four.
    QStringList parts{quoted(program)};
    for (const QString& argument : arguments)
        parts.append(quoted(argument));
    // A value of a desktop entry escapes its backslashes once more.
    return parts.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool isEnabled()
{
    return QFile::exists(entryPath());
}

bool enable(const QString& program, const QStringList& arguments)
{
    const QString path = entryPath();
    // A new account may have no autostart folder yet; mkpath also succeeds when it exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The inserted command is not searched for place markers again, so percent signs in it stay as
    // they are.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=tarvisk\n"
                                         "Comment=The launcher palette, waiting to be summoned\n"
                                         "Exec=%1\n"
                                         "Icon=" TARVISK_DESKTOP_ID "\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(commandLine(program, arguments));
    ReplacingFile file(path);
    // The commit is reached only after opening and writing have both succeeded.
    return file.open() && file.write(entry.toUtf8()) && file.commit();
}

bool disable()
{
    const QString path = entryPath();
    // A missing entry counts as success, so disabling twice is no error.
    return !QFile::exists(path) || QFile::remove(path);
}

QString location()
{
    return entryPath();
}

} // namespace tvk::sessionautostart
