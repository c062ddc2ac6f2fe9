/*
 * Works out the package folder once and keeps it in one shared slot. Whichever of
 * settlePackageFolder and tarvisk_path runs first fills the slot and later calls leave it alone,
 * so a host's module file must be settled before the first read.
 */
#include "common/PackageFolder.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tvk {

namespace {

std::optional<QString>& knownPath()
{
    static std::optional<QString> path;
    return path;
}

// Does nothing; its address is what finds this library's own file.
void anchor() {}

} // namespace

QString libraryFileAt(const void* address)
{
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    // The lookup leaves the module's reference count alone, so no handle needs releasing.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return {};
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    return QString::fromWCharArray(buffer, int(length));
#else
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
#endif
}

QString packageFolderOf(const QString& libraryFile)
{
    // For /a/pack.zip/mod.so, where pack.zip is a file and not a folder, the result is /a.
    const QString folder = QFileInfo(libraryFile).absolutePath();
    if (QFileInfo(folder).isDir())
        return QDir::toNativeSeparators(folder);
    return QDir::toNativeSeparators(QFileInfo(folder).absolutePath());
}

void settlePackageFolder(const QString& moduleFile)
{
    if (!knownPath())
        knownPath() = packageFolderOf(moduleFile);
}

const QString& tarvisk_path()
{
    if (!knownPath())
        knownPath() = packageFolderOf(libraryFileAt(reinterpret_cast<const void*>(&anchor)));
    return *knownPath();
}

} // namespace tvk
