#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk::melcommand {

// `text` as a MEL string literal: in double quotes, with backslash, quote
// and control characters escaped, so that it stays one string whatever it
// holds.
TARVISK_EXPORT QString stringLiteral(const QString& text);

// The MEL command that sources a script file: backslashes of the path
// turned into forward slashes, the path passed as a string literal (a bare
// path would break at spaces and could carry MEL of its own).
TARVISK_EXPORT QString sourceFile(const QString& path);

} // namespace tvk::melcommand
