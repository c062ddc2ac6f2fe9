#pragma once

#include "tarviskutil_export.h"

#include <QPixmap>
#include <QString>

namespace tvk::picturefile {

// The picture in an image file; a null pixmap when it cannot be read.
// The format its suffix names is tried first: asked to guess, Qt loads
// every image plugin to probe the file, which a palette's start cannot
// afford for a few PNG files. A file whose content does not match its
// suffix is still read, by probing.
TARVISKUTIL_EXPORT QPixmap load(const QString& path);

} // namespace tvk::picturefile
