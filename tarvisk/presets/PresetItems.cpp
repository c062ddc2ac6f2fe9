#include "presets/PresetItems.h"

#include "presets/PresetFile.h"
#include "presets/PresetLibrary.h"

#include <QDir>

namespace tvk::presetitems {

ItemRecord find(const PresetLibrary& library, const QString& preset, const QString& item)
{
    const std::optional<PresetEntry> entry = library.find(preset);
    if (!entry) {
        throw UnknownItem(QStringLiteral("there is no preset \"%1\" in \"%2\"")
                              .arg(preset, QDir::toNativeSeparators(library.personalFolder()))
                              .toStdString());
    }
    for (const ItemRecord& record : presetfile::read(entry->file)) {
        if (record.name == item)
            return record;
    }
    throw UnknownItem(QStringLiteral("the preset \"%1\" has no item \"%2\"").arg(preset, item).toStdString());
}

} // namespace tvk::presetitems
