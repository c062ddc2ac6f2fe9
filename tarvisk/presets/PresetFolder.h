#pragma once

#include "tarvisk_export.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tvk::presetfolder {

// The user's documents folder: <profile>/Documents, else <profile>/My Documents,
// where profile is USERPROFILE (on other platforms USERPROFILE when set, else
// HOME). Nothing when neither folder exists.
TARVISK_EXPORT std::optional<QString> documentsFolder();

// The preset root: the argument (even empty), else TARVISK_PRESET (even
// empty), else the Documents folder joined with "tarvisk". Throws
// std::runtime_error when none of them gives one.
TARVISK_EXPORT QString presetRoot(const std::optional<QString>& argument);

// Creates the preset folder with its parents when it is missing and copies the
// files of sampleFolder into it, keeping time stamps and permission bits. An
// existing folder, even an empty one, is left alone. Throws std::runtime_error
// when the folder cannot be made or the samples cannot be copied.
TARVISK_EXPORT void ensureSeeded(const QString& presetFolder, const QString& sampleFolder);

// The empty name, then every regular file (after following links) whose
// extension is exactly ".tvk", without it, sorted by upper-case text (ties
// keep the listing order). FIFOs, devices, folders and broken links are left
// out: opening them would block or read without end.
TARVISK_EXPORT QStringList presetNames(const QString& presetFolder);

// The preset a file name stands for: the name without ".tvk", when the name
// has that extension (a name whose only dots lead it has none). Separators
// are the platform's own: on Linux "a\b.tvk" is the preset "a\b".
TARVISK_EXPORT std::optional<QString> presetNameOfFile(const QString& fileName);

// The preset name of a preset file's path.
TARVISK_EXPORT QString presetNameOfPath(const QString& path);

// Whether a typed preset name (Save As) comes back as the same entry of the
// selector: a plain file name inside the preset folder that the listing
// shows as it was typed, which also rules out a text that file names cannot
// hold (an unpaired surrogate). "\" is refused everywhere, so that a preset
// never changes its name (or its folder) with the platform that reads it.
TARVISK_EXPORT bool comesBackAsTyped(const QString& name);

} // namespace tvk::presetfolder
