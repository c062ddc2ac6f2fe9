#include "RegularFileStamp.h"

#include <QDateTime>
#include <QFileInfo>

namespace tvk::regularfile {

bool openRegular(QFile& file, const QString& path, QString* error)
{
    // A Windows folder holds no FIFOs; pipes and devices have names of their
    // own ("\\.\pipe\...", "NUL"), which are no regular files.
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("No such file or directory");
        return false;
    }
    if (!info.isFile()) {
        *error = info.isDir() ? QStringLiteral("it is a folder, not a regular file")
                              : QStringLiteral("it is not a regular file");
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<Stamp> stampOf(QFile& file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return std::nullopt;
    const auto nanoseconds = [](const QDateTime& time) { return time.toMSecsSinceEpoch() * 1000000; };
    return Stamp{info.size(), nanoseconds(info.lastModified()), nanoseconds(info.metadataChangeTime())};
}

} // namespace tvk::regularfile
