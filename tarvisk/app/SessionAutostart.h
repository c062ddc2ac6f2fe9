#pragma once

#include "tarvisk_export.h"

#include <QString>
#include <QStringList>

namespace tvk::sessionautostart {

// Starting the palette with the user's session: the freedesktop autostart
// entry "org.tarvisk.tarvisk.desktop" in the user's autostart folder, or
// the value "tarvisk" of the user's Run key on Windows.

// Whether the palette starts with the session.
TARVISK_EXPORT bool isEnabled();
// Makes the session start `program` with `arguments`; false when it cannot
// be written.
TARVISK_EXPORT bool enable(const QString& program, const QStringList& arguments);
// Stops it; false when the entry is there and cannot be removed.
TARVISK_EXPORT bool disable();
// Where the entry lives, for messages.
TARVISK_EXPORT QString location();

// The command line of an autostart entry: `program` and `arguments`,
// each quoted where it must be, for the platform's own reader.
TARVISK_EXPORT QString commandLine(const QString& program, const QStringList& arguments);

} // namespace tvk::sessionautostart
