#include "execution/BatchCommand.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tvk::batchcommand {

namespace {

const QString shell = QStringLiteral("/bin/sh");

// The kernel reads no more of a "#!" line than this.
constexpr qint64 interpreterLineLimit = 256;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The interpreter and its optional argument from the start of a file, split
// as the kernel splits them: blanks around the interpreter, everything after
// it up to the line end one argument. A CR before the line end counts as its
// end, so that a script saved with CR LF line ends still starts.
std::optional<QStringList> interpreterOf(const QByteArray& head)
{
    if (!head.startsWith("#!"))
        return std::nullopt;
    qsizetype end = 2;
    while (end < head.size() && head[end] != '\n' && head[end] != '\0')
        ++end;
    qsizetype begin = 2;
    while (begin < end && isBlank(head[begin]))
        ++begin;
    while (end > begin && (isBlank(head[end - 1]) || head[end - 1] == '\r'))
        --end;
    if (begin == end)
        return std::nullopt;
    qsizetype nameEnd = begin;
    while (nameEnd < end && !isBlank(head[nameEnd]))
        ++nameEnd;
    QStringList command{QFile::decodeName(head.mid(begin, nameEnd - begin))};
    qsizetype argument = nameEnd;
    while (argument < end && isBlank(head[argument]))
        ++argument;
    if (argument < end)
        command.append(QFile::decodeName(head.mid(argument, end - argument)));
    return command;
}

QByteArray headOf(const QString& path)
{
    // Only a regular file is opened: reading a FIFO could block the window.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(interpreterLineLimit);
}

} // namespace

QStringList forFile(const QString& path)
{
    const std::optional<QStringList> interpreter = interpreterOf(headOf(path));
    if (!interpreter)
        return {shell, path};
    QStringList command = *interpreter;
    // Joined as text: to Qt a name that starts with ':' is a resource's path,
    // not one relative to the folder.
    if (!command.first().startsWith(QLatin1Char('/')))
        command.first() = QFileInfo(path).absolutePath() + QLatin1Char('/') + command.first();
    command.append(path);
    return command;
}

} // namespace tvk::batchcommand
