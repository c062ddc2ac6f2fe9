#pragma once

#include "tarviskutil_export.h"

#include <QPixmap>
#include <QString>

namespace tvk::tarviskutil {

// True where the Windows shell interfaces for program icons could be loaded;
// decided once when the library loads.
TARVISKUTIL_EXPORT extern const bool _enable_exe_icon;

// The shell icon of an executable or shortcut at the system's large-icon size,
// or a null picture.
TARVISKUTIL_EXPORT QPixmap extractExeIcon(const QString& path);

// The image on the clipboard, or a null picture when it holds none.
TARVISKUTIL_EXPORT QPixmap captureClipboardImage();

} // namespace tvk::tarviskutil
