#include "execution/ScriptModule.h"

#include "Paths.h"
#include "common/PackageFolder.h"

#include <QDir>

#include <windows.h>

#include <stdexcept>
#include <string>

namespace tvk::scriptmodule {

// The module links Python's DLL itself; Windows loads it with the module.
void load()
{
    const QString module =
        QDir::toNativeSeparators(paths::join(tarvisk_path(), QStringLiteral(TARVISK_MODULE_FILE)));
    if (!LoadLibraryW(reinterpret_cast<const wchar_t*>(module.utf16())))
        throw std::runtime_error("cannot load the main module " + module.toStdString() + ": error "
                                 + std::to_string(GetLastError()));
}

} // namespace tvk::scriptmodule
