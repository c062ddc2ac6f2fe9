#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvk {

class PresetLibrary;

// An item of a preset named from outside that preset (a search over every
// preset, a command that runs an item by name): the preset's name, the
// item's name, and which of the items of that name it is (0: the first).
struct PresetItemRef {
    QString preset;
    QString item;
    int occurrence = 0;
};

namespace presetitems {

// The row of the `occurrence`th record named `name` (the first of that name
// when there are fewer); -1 when none has that name.
TARVISK_EXPORT int rowOf(const QList<ItemRecord>& records, const QString& name, int occurrence = 0);

// Which of the items of its name the record at `row` is.
TARVISK_EXPORT int occurrenceAt(const QList<ItemRecord>& records, int row);

// The item as its preset's file holds it now, the preset found through the
// library as opening it by name would find it; none when there is no such
// preset or item. Throws PresetFileError when the file cannot be read.
TARVISK_EXPORT std::optional<ItemRecord> find(const PresetLibrary& library, const PresetItemRef& ref);

} // namespace presetitems
} // namespace tvk
