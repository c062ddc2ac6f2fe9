#pragma once

#include "items/ItemFilterProxy.h"
#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// What the filter searches: the open preset's items, or the items of every
// preset of the preset folder.
enum class SearchScope { OpenPreset, EveryPreset };

// The filter's choices as "tarvisk.ini" keeps them, in group "Filter":
// `matching` ("regex" or "fuzzy") and `scope` ("preset" or "all"). Anything
// else, or nothing, is the default: regular expressions on the open preset.
struct TARVISK_EXPORT FilterSettings {
    MatchMode matching = MatchMode::Regex;
    SearchScope scope = SearchScope::OpenPreset;

    static FilterSettings read(const QString& iniFile);
    // Written at once, so that a window that ends badly keeps the choice.
    void write(const QString& iniFile) const;
};

} // namespace tvk
