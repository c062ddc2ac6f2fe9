#include "RegularFileStamp.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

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
    // Shared for reading, writing and deleting, so that a reader here never
    // stops another program or machine from saving over the file (a save
    // replaces it, which needs delete sharing). Qt's own open shares no
    // deleting.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = qt_error_string(int(GetLastError()));
        return false;
    }
    // Judged on the open handle too: a pipe or a device swapped in after
    // the look by name is no regular file.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        *error = QStringLiteral("it is not a regular file");
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        *error = qt_error_string(errno);
        CloseHandle(handle);
        return false;
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        _close(fd);
        return false;
    }
    return true;
}

std::optional<Stamp> stampOf(QFile& file)
{
    // Taken on the open handle, never by name: a file opened from a handle
    // has no name in Qt, and the name may lead to another file meanwhile.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof(basic))
        || !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof(standard)))
        return std::nullopt;
    // File times count 100 ns from 1601; stamps count nanoseconds from 1970.
    constexpr qint64 from1601To1970 = 116444736000000000;
    const auto nanoseconds = [](const LARGE_INTEGER& time) { return (time.QuadPart - from1601To1970) * 100; };
    return Stamp{standard.EndOfFile.QuadPart, nanoseconds(basic.LastWriteTime), nanoseconds(basic.ChangeTime)};
}

} // namespace tvk::regularfile
