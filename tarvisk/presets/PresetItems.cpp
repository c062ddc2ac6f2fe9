/*
 * Finds single items in presets by name, reading the preset's file anew for each lookup. Names may
 * repeat within a preset, so rowOf() and occurrenceAt() convert between a row and a name with its
 * occurrence number. Of the two find() overloads, one returns nothing for a missing item and the
 * other throws.
 */
#include "presets/PresetItems.h"

#include "presets/PresetFile.h"
#include "presets/PresetLibrary.h"

#include <QDir>

namespace tvk::presetitems {

int rowOf(const QList<ItemRecord>& records, const QString& name, int occurrence)
{
    int first = -1;
    int seen = 0;
    for (int row = 0; row < records.size(); ++row) {
        if (records.at(row).name != name)
            continue;
        if (first < 0)
            first = row;
        // With names a, b, a and occurrence 1, row 0 is counted and row 2 returned; occurrence 5
        // falls back to row 0.
        if (seen++ == occurrence)
            return row;
    }
    return first;
}

// The inverse of rowOf(): row 2 of a, b, a gives 1. In a list with records, `row` must be below
// its size, because its name is read at each step.
int occurrenceAt(const QList<ItemRecord>& records, int row)
{
    int occurrence = 0;
    for (int before = 0; before < row && before < records.size(); ++before) {
        if (records.at(before).name == records.at(row).name)
            ++occurrence;
    }
    return occurrence;
}

std::optional<ItemRecord> find(const PresetLibrary& library, const PresetItemRef& ref)
{
    const std::optional<PresetEntry> preset = library.find(ref.preset);
    if (!preset)
        return std::nullopt;
    const QList<ItemRecord> records = presetfile::read(preset->file);
    // If items of that name were removed since the reference was made, this may settle on the
    // first one left.
    const int row = rowOf(records, ref.item, ref.occurrence);
    if (row < 0)
        return std::nullopt;
    return records.at(row);
}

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
