#pragma once

#include "tarvisk_export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvk::commandnames {

// One preset's item, as its command is named after it.
struct ItemName {
    QString preset;
    QString item;
};

// "tarvisk_<preset>_<item>", each name with every run of characters other
// than ASCII letters, digits and underscores turned into one underscore and
// none at either end: a valid name in both hosts, which depends on nothing
// but the two names.
TARVISK_EXPORT QString plainName(const ItemName& item);

// The plain name with "_" and the first `digits` hexadecimal digits of a
// hash of the exact preset and item names.
TARVISK_EXPORT QString hashedName(const ItemName& item, int digits);

// The names of distinct items (no two with the same preset and item
// names), in their order: the plain name, unless two
// items would share it (letter case aside: 3ds Max ignores it) or a name
// in `taken` has it, in which case each of them gets its hashed name. So an
// item's name stays the same as long as its preset and item names do and no
// other item comes to clash with it.
TARVISK_EXPORT QStringList names(const QList<ItemName>& items, const QStringList& taken = {});

} // namespace tvk::commandnames
