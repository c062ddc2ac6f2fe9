#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// The package base folder: the folder that holds the main module's file,
// made absolute; its parent when that folder does not exist. Computed once:
// from the file that settlePackageFolder names, else from this library's
// file, which lies beside the module in the package.
TARVISK_EXPORT const QString& tarvisk_path();

// The rule behind tarvisk_path, for a given location of the library file.
TARVISK_EXPORT QString packageFolderOf(const QString& libraryFile);

// Called by the main module as a host's Python imports it, before anything
// reads tarvisk_path; no effect once the path is known.
TARVISK_EXPORT void settlePackageFolder(const QString& moduleFile);

// The file of the loaded library (or program) that holds `address`, as it
// was loaded; empty when unknown.
TARVISK_EXPORT QString libraryFileAt(const void* address);

} // namespace tvk
