#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>

namespace tvk::programsearch {

// Where a shell finds a command named without a slash: the first folder in
// `searchPath` (PATH's value; the system's default path when it is null)
// that holds an executable regular file of that name. Only absolute folders
// are searched: an empty entry, "." or any other relative folder names the
// working folder, and whoever can put a file into a shared tools folder must
// not choose what runs. Empty when no folder holds the program. Systems with
// "#!" lines only.
TARVISK_EXPORT QString find(const QString& name, const QByteArray& searchPath);

// The same with the PATH of this process, which its children inherit.
TARVISK_EXPORT QString find(const QString& name);

} // namespace tvk::programsearch
