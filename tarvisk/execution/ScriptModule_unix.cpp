#include "execution/ScriptModule.h"

#include "Paths.h"
#include "common/PackageFolder.h"

#include <QFile>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tvk::scriptmodule {

namespace {

std::string lastError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

// Into the global scope: the module, and every extension module the
// interpreter imports later, find Python's own symbols there, as they do in
// a python program.
void loadPython()
{
    if (dlopen(TARVISK_PYTHON_LIBRARY, RTLD_NOW | RTLD_GLOBAL))
        return;
    const std::string atBuild = lastError();
    if (dlopen(TARVISK_PYTHON_SONAME, RTLD_NOW | RTLD_GLOBAL))
        return;
    throw std::runtime_error("cannot load Python's library: " + atBuild);
}

} // namespace

void load()
{
    loadPython();
    const QString module = paths::join(tarvisk_path(), QStringLiteral(TARVISK_MODULE_FILE));
    if (!dlopen(QFile::encodeName(module).constData(), RTLD_NOW))
        throw std::runtime_error("cannot load the main module: " + lastError());
}

} // namespace tvk::scriptmodule
