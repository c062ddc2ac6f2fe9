/*
 * Turns a folder tree into sorted text lines, so that two states of it can be compared as plain
 * lists. The root's line is made first, then one for each entry the iterator meets, hidden ones
 * included; links to folders are listed but not entered.
 */
#include "FolderSnapshot.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testenv {

namespace {

QString lineOf(const QFileInfo& info, const QString& relative)
{
    QString line = QStringLiteral("%1 %2 perm=%3 mtime=%4 ctime=%5 size=%6")
                       .arg(info.isSymLink() ? QStringLiteral("link") : info.isDir() ? QStringLiteral("dir")
                                                                                      : QStringLiteral("file"),
                            relative)
                       .arg(static_cast<int>(info.permissions()), 0, 16)
                       .arg(info.lastModified().toMSecsSinceEpoch())
                       .arg(info.metadataChangeTime().toMSecsSinceEpoch())
                       .arg(info.isDir() ? 0 : info.size());
    // isFile() follows links, so a link to a file carries the hash of its target. A file that
    // cannot be opened gets no sha1 part.
    if (info.isFile()) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            line += QStringLiteral(" sha1=")
                    + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    return line;
}

} // namespace

QStringList folderSnapshot(const QString& root)
{
    const QDir base(root);
    QStringList lines{lineOf(QFileInfo(root), QStringLiteral("."))};
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        lines.append(lineOf(QFileInfo(path), base.relativeFilePath(path)));
    }
    // QDirIterator promises no order; unsorted, two equal trees could give different lists.
    lines.sort();
    return lines;
}

} // namespace testenv
