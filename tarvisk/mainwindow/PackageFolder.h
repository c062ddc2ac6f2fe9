#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// The package base folder: the folder that holds this library file, made
// absolute; its parent when that folder does not exist. Computed once.
TARVISK_EXPORT const QString& tarvisk_path();

// The rule behind tarvisk_path, for a given location of the library file.
TARVISK_EXPORT QString packageFolderOf(const QString& libraryFile);

} // namespace tvk
