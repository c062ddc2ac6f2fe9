#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk::pythonsource {

// The code as it is compiled: every line that is a comment declaring a
// source encoding becomes empty, lines joined with LF. The number of lines
// stays, so line numbers in messages match the item's text.
TARVISK_EXPORT QString withoutCodingLines(const QString& code);

// The file name under which code is compiled: the last component of the
// path, or "tarvisk_call_PythonCode" for code without one.
TARVISK_EXPORT QString compileName(const std::optional<QString>& path);

} // namespace tvk::pythonsource
