#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// Which item language a dropped file gets.
namespace filekinds {

// The language of the extension table (".py" → "python", ".exe" → "exe", …),
// compared with letter case; empty for anything else.
TARVISK_EXPORT QString languageOfExtension(const QString& extension);

// The language of a dropped file. Besides the table, systems other than
// Windows know their own batch files (".sh" → "bat"), launchers (".desktop" →
// "exe") and programs (a program file of no known kind → "exe").
TARVISK_EXPORT QString languageOfFile(const QString& path);

// True for a file that the system can start as a program on its own: a
// regular file with the execute bit that begins as an ELF binary or with a
// "#!" line. The execute bit alone says nothing on FAT, NTFS or SMB mounts,
// where every file has it. Always false on Windows.
TARVISK_EXPORT bool isProgramFile(const QString& path);

// True for a launcher or program of a system other than Windows, which has no
// shell icon of the ".exe" kind: a ".desktop" file, or a program file.
// Always false on Windows.
TARVISK_EXPORT bool isPlatformProgram(const QString& path);

} // namespace filekinds
} // namespace tvk
