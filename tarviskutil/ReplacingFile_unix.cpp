/*
 * Creates, names, flushes and swaps in a save's temporary file through plain POSIX calls. The
 * descriptor comes from createUnnamed or, when that returns false, from createNew; the QFile then
 * takes it over and closes it. A save calls syncToDisk first and replace last, with linkUnnamed
 * between them for a file still without a name, so the target's name leads to the new bytes only
 * once they are flushed.
 */
#include "ReplacingFilePlatform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvk::replacingfile {

namespace {

// A missing model changes nothing, so a new file keeps its umask defaults. The mask drops the file
// type from the mode: 0100640 becomes 0640.
void takeModelBits(int fd, const QString& model)
{
    struct stat existing;
    if (::stat(QFile::encodeName(model).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
}

#ifdef O_TMPFILE
// An unnamed file is linked in through its entry in /proc; without /proc
// it could not be named at all, and is not made.
QByteArray procPathOf(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}
#endif

} // namespace

bool createUnnamed(QFile& file, const QString& folder, const QString& model)
{
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    // 0666 less the umask, as for any new file; then the model's own bits.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    takeModelBits(fd, model);
    // Unbuffered, so that no bytes wait inside QFile when syncToDisk flushes the descriptor.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    Q_UNUSED(file);
    Q_UNUSED(folder);
    Q_UNUSED(model);
    return false;
#endif
}

bool linkUnnamed(QFile& file, const QString& path, QString* error)
{
#ifdef O_TMPFILE
    // The /proc entry is itself a symbolic link; without AT_SYMLINK_FOLLOW the call would try to
    // link that entry, not the open file.
    if (::linkat(AT_FDCWD, procPathOf(file.handle()).constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                 AT_SYMLINK_FOLLOW)
        == 0)
        return true;
    *error = reasonOf(errno);
#else
    Q_UNUSED(file);
    Q_UNUSED(path);
    *error = reasonOf(ENOTSUP);
#endif
    return false;
}

bool createNew(QFile& file, const QString& path, const QString& model, QString* error)
{
    // 0666 less the umask, as for any new file; then the model's own bits.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already taken, even by a dangling link; the caller then tries another
    // name.
    if (fd < 0) {
        *error = reasonOf(errno);
        return false;
    }
    takeModelBits(fd, model);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

QDateTime modificationTime(const QFile& file)
{
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return QDateTime::currentDateTimeUtc();
    // Nanoseconds are cut to whole milliseconds: 5 s and 7900000 ns give 5007.
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC);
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
    // rename works only within one file system, which is why the temporary file lies in the
    // target's folder.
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
