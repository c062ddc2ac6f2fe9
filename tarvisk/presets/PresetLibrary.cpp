#include "presets/PresetLibrary.h"

#include "Paths.h"
#include "common/HostMode.h"
#include "presets/PresetFolder.h"

namespace tvk {

PresetLibrary::PresetLibrary(const QString& personalFolder)
    : m_personalFolder(personalFolder)
{
}

PresetLibrary PresetLibrary::forRoot(const QString& presetRoot)
{
    return PresetLibrary(paths::join(presetRoot, _mode));
}

QList<PresetEntry> PresetLibrary::presets() const
{
    QList<PresetEntry> entries;
    for (const QString& name : presetfolder::presetNames(m_personalFolder)) {
        if (!name.isEmpty())
            entries.append({name, paths::join(m_personalFolder, name + QStringLiteral(".tvk"))});
    }
    return entries;
}

std::optional<PresetEntry> PresetLibrary::find(const QString& name) const
{
    for (const PresetEntry& entry : presets()) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

} // namespace tvk
