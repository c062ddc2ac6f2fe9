#include "ProcessLauncher.h"

#include "DesktopEntry.h"
#include "Paths.h"

#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace tvk::processlauncher {

namespace {

const QString shell = QStringLiteral("/bin/sh");

void startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (!process.startDetached())
        throw std::runtime_error("cannot start \"" + program.toStdString() + "\": " + process.errorString().toStdString());
}

// The desktop's own launcher tool honours every key of the entry; without
// it the entry's Exec line is started as it stands.
void startDesktopEntry(const QString& path, const QString& workingDirectory)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        startDetached(gio, {QStringLiteral("launch"), path}, workingDirectory);
        return;
    }
    const DesktopEntry entry = DesktopEntry::read(path);
    const QStringList command = entry.command();
    const QString folder = entry.value(QStringLiteral("Path"));
    startDetached(command.first(), command.mid(1), folder.isEmpty() ? workingDirectory : folder);
}

} // namespace

void startThroughInterpreter(const QString& target, const QString& workingDirectory)
{
    startDetached(shell, {target}, workingDirectory);
}

void startProgram(const QString& path, const QString& workingDirectory)
{
    if (paths::extension(path) == QLatin1String(".desktop"))
        startDesktopEntry(path, workingDirectory);
    else
        startDetached(path, {}, workingDirectory);
}

void startTemporaryScript(const QString& scriptPath)
{
    // A waiting shell runs the script in a shell of its own, so that an
    // "exit" or an "exec" in it cannot skip the removal that follows.
    static const QString runThenRemove =
        QStringLiteral("/bin/sh \"$1\"; status=$?; rm -f -- \"$1\"; exit $status");
    startDetached(shell, {QStringLiteral("-c"), runThenRemove, QStringLiteral("tarvisk"), scriptPath}, QString());
}

QString scriptExtension()
{
    return QStringLiteral(".sh");
}

QString scriptLineEnd()
{
    return QStringLiteral("\n");
}

QByteArray encodeScript(const QString& text)
{
    // UTF-8 represents every character except a lone half of a surrogate pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw std::runtime_error("the batch code cannot be written as UTF-8: it holds an unpaired surrogate U+"
                                     + QString::number(c.unicode(), 16).toUpper().toStdString() + " at character "
                                     + std::to_string(i + 1));
    }
    return text.toUtf8();
}

} // namespace tvk::processlauncher
