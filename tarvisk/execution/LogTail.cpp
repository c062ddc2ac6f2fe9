/*
 * Reads the last non-blank lines of a log without loading the whole file: at most the final 16 KiB
 * are read, so fewer lines than asked for may come back. An unreadable file gives an empty list.
 */
#include "execution/LogTail.h"

#include <QFile>

namespace tvk::logtail {

namespace {

constexpr qint64 tailBytes = 16 * 1024;
constexpr qsizetype longestLine = 200;

QString shortened(QString line)
{
    if (line.size() <= longestLine)
        return line;
    // One place is kept for the ellipsis, so a cut line is exactly 200 characters long.
    line.truncate(longestLine - 1);
    return line + QChar(0x2026);
}

} // namespace

QStringList lastLines(const QString& path, int count)
{
    QFile file(path);
    if (count <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    const bool cut = size > tailBytes;
    if (cut && !file.seek(size - tailBytes))
        return {};
    QList<QByteArray> raw = file.read(tailBytes).split('\n');
    // A read that starts inside the file starts inside a line.
    if (cut && !raw.isEmpty())
        raw.removeFirst();
    QStringList lines;
    // Walks from the newest line back; blank lines do not use up the count.
    for (auto it = raw.crbegin(); it != raw.crend() && lines.size() < count; ++it) {
        // Indentation stays: it shapes traces.
        QString line = QString::fromUtf8(*it);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty())
            lines.prepend(shortened(line));
    }
    return lines;
}

} // namespace tvk::logtail
