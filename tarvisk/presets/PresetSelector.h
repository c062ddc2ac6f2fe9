#pragma once

#include "tarvisk_export.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace tvk::presetselector {

// The selector's entries, in order.
TARVISK_EXPORT QStringList entries(const QComboBox* selector);

// `names` (the empty name first, sorted as the preset folder lists them)
// with `keep` added in its sorted place when it is missing: the open preset
// stays listed after someone else removed its file.
TARVISK_EXPORT QStringList withName(QStringList names, const QString& keep);

// Refills the selector with `names` when they differ from its entries,
// keeping the current entry current (the empty one when its name went). No
// change signal is sent, so nothing is opened or closed. True when the
// entries changed.
TARVISK_EXPORT bool refill(QComboBox* selector, const QStringList& names);

} // namespace tvk::presetselector
