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

// Creates the preset folder with its parents when it is missing and copies the
// files of sampleFolder into it, keeping time stamps and permission bits. An
// existing folder, even an empty one, is left alone. Throws std::runtime_error
// when the folder cannot be made or the samples cannot be copied.
TARVISK_EXPORT void ensureSeeded(const QString& presetFolder, const QString& sampleFolder);

// The empty name, then every entry whose extension is exactly ".tvk" without
// it, sorted by upper-case text (ties keep the listing order).
TARVISK_EXPORT QStringList presetNames(const QString& presetFolder);

} // namespace tvk::presetfolder
