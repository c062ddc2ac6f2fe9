#include "presets/PresetSelector.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace tvk::presetselector {

QStringList entries(const QComboBox* selector)
{
    QStringList texts;
    texts.reserve(selector->count());
    for (int i = 0; i < selector->count(); ++i)
        texts.append(selector->itemText(i));
    return texts;
}

QStringList withName(QStringList names, const QString& keep)
{
    if (keep.isEmpty() || names.contains(keep))
        return names;
    // After the empty name and after equal names, as a stable sort by upper
    // case would place it.
    const QString key = keep.toUpper();
    const auto place = std::upper_bound(names.begin() + (names.isEmpty() ? 0 : 1), names.end(), key,
                                        [](const QString& k, const QString& name) { return k < name.toUpper(); });
    names.insert(place, keep);
    return names;
}

bool refill(QComboBox* selector, const QStringList& names)
{
    if (entries(selector) == names)
        return false;
    const QString current = selector->currentText();
    const QSignalBlocker blocker(selector);
    selector->clear();
    selector->addItems(names);
    selector->setCurrentIndex(std::max(0, selector->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    return true;
}

} // namespace tvk::presetselector
