#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk::stylesheet {

// Puts baseDir (with forward slashes) in front of every image path written as
// url("...") directly after the parenthesis; other spellings stay as they are.
TARVISK_EXPORT QString rewriteUrls(const QString& styleSheet, const QString& baseDir);

// Reads the style sheet file; throws std::runtime_error naming it on failure.
TARVISK_EXPORT QString readFile(const QString& path);

} // namespace tvk::stylesheet
