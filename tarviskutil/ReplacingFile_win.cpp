#include "ReplacingFilePlatform.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace tvk::replacingfile {

// Windows has no unnamed files: saves go through named ones.
bool createUnnamed(QFile&, const QString&, const QString&)
{
    return false;
}

bool linkUnnamed(QFile&, const QString&, QString* error)
{
    *error = reasonOf(ENOSYS);
    return false;
}

bool createNew(QFile& file, const QString& path, const QString& model, QString* error)
{
    // Opened through the C runtime so that the handle can be flushed to disk.
    const int fd = _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                          _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        *error = reasonOf(errno);
        return false;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        _close(fd);
        QFile::remove(path);
        return false;
    }
    if (QFileInfo::exists(model))
        QFile::setPermissions(path, QFileInfo(model).permissions());
    return true;
}

QDateTime modificationTime(const QFile& file)
{
    return QFileInfo(file.fileName()).lastModified();
}

bool syncToDisk(QFile& file, QString* error)
{
    if (_commit(file.handle()) == 0)
        return true;
    *error = reasonOf(errno);
    return false;
}

bool replace(const QString& from, const QString& to, QString* error)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // A file that another program holds open without delete sharing (a
    // preview, a virus scanner, a reader) cannot be replaced until it lets
    // go, which is mostly a moment: tried again for about a second, as
    // Windows programs do, before the system's reason is given.
    constexpr int tries = 10;
    constexpr DWORD pauseMs = 100;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                        reinterpret_cast<const wchar_t*>(target.utf16()),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD reason = GetLastError();
        const bool held = reason == ERROR_ACCESS_DENIED || reason == ERROR_SHARING_VIOLATION
            || reason == ERROR_LOCK_VIOLATION;
        if (!held || attempt == tries) {
            *error = qt_error_string(int(reason));
            return false;
        }
        Sleep(pauseMs);
    }
}

QString reasonOf(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace tvk::replacingfile
