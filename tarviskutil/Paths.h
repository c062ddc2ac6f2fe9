#pragma once

#include "tarviskutil_export.h"

#include <QString>

namespace tvk::paths {

// Path texts as the product stores them: both "/" and "\" end a component on
// every platform, so presets written on Windows read the same on Linux.

// The last component of a path.
TARVISKUTIL_EXPORT QString fileName(const QString& path);
// Everything before the last separator; empty when there is none.
TARVISKUTIL_EXPORT QString directoryPart(const QString& path);
// From the last "." of the last component to its end; a component whose only
// dots lead it has no extension.
TARVISKUTIL_EXPORT QString extension(const QString& path);
// The path without its extension.
TARVISKUTIL_EXPORT QString withoutExtension(const QString& path);
// a + native separator + b; b alone when a is empty.
TARVISKUTIL_EXPORT QString join(const QString& a, const QString& b);
// Separators turned into the platform's own.
TARVISKUTIL_EXPORT QString toNative(const QString& path);
// True for ".exe", ".com" and ".lnk", compared with letter case.
TARVISKUTIL_EXPORT bool isProgramExtension(const QString& extension);

} // namespace tvk::paths
