#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tvk {

class PresetLibrary;

// A preset or an item that is not there; the message names which.
class TARVISK_EXPORT UnknownItem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An item of a preset named from outside that preset (a search over every
// preset, a command that runs an item by name): the preset's name, the
// item's name, and which of the items of that name it is (0: the first).
struct PresetItemRef {
    QString preset;
    QString item;
    int occurrence = 0;
};

// Items of any preset of a library, found by their names, whether or not
// the preset is open anywhere.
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

// The first item named `item` (exactly) of the preset named `preset`. Throws
// UnknownItem when the library has no such preset or the preset no such item,
// and PresetFileError when the preset cannot be read.
TARVISK_EXPORT ItemRecord find(const PresetLibrary& library, const QString& preset, const QString& item);

} // namespace presetitems
} // namespace tvk
