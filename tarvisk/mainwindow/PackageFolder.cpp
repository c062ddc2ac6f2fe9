/*
 * Finds the package folder by asking the system loader which library contains the address of a
 * function in this code.
 */
#include "PackageFolder.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tvk {

namespace {

QString thisLibraryFile()
{
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    // The reference count stays unchanged, so the handle needs no FreeLibrary.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&thisLibraryFile), &module))
        return {};
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&thisLibraryFile), &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
#endif
}

} // namespace

QString packageFolderOf(const QString& libraryFile)
{
    // For /opt/tool/lib/x.so this is /opt/tool/lib; if that is no folder, the result is /opt/tool.
    const QString folder = QFileInfo(libraryFile).absolutePath();
    if (QFileInfo(folder).isDir())
        return QDir::toNativeSeparators(folder);
    return QDir::toNativeSeparators(QFileInfo(folder).absolutePath());
}

const QString& tarvisk_path()
{
    // Initialised on the first call, so the returned reference stays valid until the program's
    // static objects are destroyed.
    static const QString path = packageFolderOf(thisLibraryFile());
    return path;
}

} // namespace tvk
