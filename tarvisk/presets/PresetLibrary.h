#pragma once

#include "tarvisk_export.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvk {

// A preset that can be opened: its name and its file.
struct PresetEntry {
    QString name;
    QString file;

    bool operator==(const PresetEntry& other) const { return name == other.name && file == other.file; }
};

// The presets of the current host mode, wherever they lie. Anything that
// lists presets or opens one by name outside the selector (searches, hosts'
// commands, the command line) goes through here, so that all of them see
// the same presets.
class TARVISK_EXPORT PresetLibrary {
public:
    // The library of a preset root: its host-mode folder is the personal
    // preset folder.
    static PresetLibrary forRoot(const QString& presetRoot);

    // The folder that saves write.
    const QString& personalFolder() const { return m_personalFolder; }

    // Every preset, in the selector's order (without its empty entry).
    QList<PresetEntry> presets() const;
    // The preset that opening `name` reads; none when there is none.
    std::optional<PresetEntry> find(const QString& name) const;

private:
    explicit PresetLibrary(const QString& personalFolder);

    QString m_personalFolder;
};

} // namespace tvk
