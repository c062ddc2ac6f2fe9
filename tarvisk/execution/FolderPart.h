#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk::folderpart {

// The folder part of a path as the platform reads it: everything before the
// last separator ("/" here; "/" or "\" after an optional drive on Windows),
// without trailing separators unless it is the root. Empty for a bare name.
TARVISK_EXPORT QString of(const QString& path);

// The folder part of `path`, which must name an existing folder. Throws
// std::runtime_error for a bare name or a folder that does not exist, so
// that nothing is run from wherever the launcher happens to be.
TARVISK_EXPORT QString existing(const QString& path);

} // namespace tvk::folderpart
