#include "ReplacingFilePlatform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvk::replacingfile {

bool createNew(QFile& file, const QString& path, const QString& model, QString* error)
{
    // 0666 less the umask, as for any new file; then the model's own bits.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = reasonOf(errno);
        return false;
    }
    struct stat existing;
    if (::stat(QFile::encodeName(model).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

bool syncToDisk(QFile& file, QString* error)
{
    if (::fsync(file.handle()) == 0)
        return true;
    *error = reasonOf(errno);
    return false;
}

bool replace(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = reasonOf(errno);
    return false;
}

QString reasonOf(int errorNumber)
{
    return qt_error_string(errorNumber);
}

} // namespace tvk::replacingfile
