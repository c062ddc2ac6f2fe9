#pragma once

#include "tarvisk_export.h"

#include <QString>
#include <QStringList>

namespace tvk::logtail {

// The last non-empty lines of a log file, read from its end only (a log may
// be huge), each shortened to a readable length. Empty when the file cannot
// be read.
TARVISK_EXPORT QStringList lastLines(const QString& path, int count);

} // namespace tvk::logtail
