#pragma once

#include "tarvisk_export.h"

#include <QPixmap>
#include <QString>

namespace tvk {

// Icons of launchers and programs on systems other than Windows, where the
// shell has no icon inside the program file.
namespace platformprogramicon {

// The "Icon" key of a ".desktop" file's "[Desktop Entry]" group, or an empty
// text when the file cannot be read or has none.
TARVISK_EXPORT QString desktopEntryIcon(const QString& path);

// A ".desktop" file's own icon (a theme icon name or an image path), else the
// icon theme's program icon; null when the theme has neither.
TARVISK_EXPORT QPixmap iconOf(const QString& path);

} // namespace platformprogramicon
} // namespace tvk
