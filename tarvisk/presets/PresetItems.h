#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QString>

#include <stdexcept>

namespace tvk {

class PresetLibrary;

// A preset or an item that is not there; the message names which.
class TARVISK_EXPORT UnknownItem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Items of any preset of a library, found by their names, whether or not
// the preset is open anywhere.
namespace presetitems {

// The first item named `item` (exactly) of the preset named `preset`. Throws
// UnknownItem when the library has no such preset or the preset no such item,
// and PresetFileError when the preset cannot be read.
TARVISK_EXPORT ItemRecord find(const PresetLibrary& library, const QString& preset, const QString& item);

} // namespace presetitems
} // namespace tvk
