#pragma once

#include "entryeditordlg_export.h"

#include <QDateTime>
#include <QString>

namespace tvk {

// Names and forms of the icon files that the item editor stores.
namespace iconfiles {

// The text with every character that a file name cannot hold on any of the
// supported systems (separators, ":*?"<>|", control characters) replaced by "_".
ENTRYEDITORDLG_EXPORT QString safeFileNamePart(const QString& text);

// "<item name>-<yyyyMMddhhmmss>.png" for a clipboard picture taken at `when`
// (local time), the item name made safe for a file name.
ENTRYEDITORDLG_EXPORT QString clipboardIconFileName(const QString& itemName, const QDateTime& when);

// The file name with "-<n>" before its extension, for n from 2 on: the
// next candidate when a file of that name exists; the name itself for n 1.
ENTRYEDITORDLG_EXPORT QString numberedFileName(const QString& fileName, int n);

// "." followed by the rest of the path when it lies inside the preset folder,
// else the path unchanged.
ENTRYEDITORDLG_EXPORT QString relativeToPresetFolder(const QString& iconPath, const QString& presetFolder);

} // namespace iconfiles
} // namespace tvk
