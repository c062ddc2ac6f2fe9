#pragma once

#include "tarviskutil_export.h"

#include <QImage>
#include <QPixmap>
#include <QString>

namespace tvk::picturefile {

// The picture in an image file; a null image when it cannot be read.
// Only a regular file (after following links) is read: a FIFO, a device or
// a folder gives a null image at once, never a wait or a read without end.
// The format its suffix names is tried first: asked to guess, Qt loads
// every image plugin to probe the file, which a palette's start cannot
// afford for a few PNG files. A file whose content does not match its
// suffix is still read, by probing. Safe on any thread.
TARVISKUTIL_EXPORT QImage read(const QString& path);

// The same as a pixmap, for the user-interface thread.
TARVISKUTIL_EXPORT QPixmap load(const QString& path);

// Whether something stands at a picture's path: a regular file or a folder
// (after following links). A folder counts, as any existing file always has:
// it shows as a null picture and keeps its path. A FIFO, a device or a socket
// counts as missing, and is never opened.
TARVISKUTIL_EXPORT bool present(const QString& path);

} // namespace tvk::picturefile
