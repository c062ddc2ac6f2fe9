/*
 * Stores the filter's matching mode and search scope in an ini file, as words. Reading and writing
 * share the same group and keys, so a change to one must be made in the other.
 */
#include "search/FilterSettings.h"

#include <QSettings>

namespace tvk {

namespace {

const QString group = QStringLiteral("Filter");
const QString matchingKey = QStringLiteral("matching");
const QString scopeKey = QStringLiteral("scope");

} // namespace

FilterSettings FilterSettings::read(const QString& iniFile)
{
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(group);
    // Starts from the defaults and changes them only on an exact word; "Fuzzy" with a capital
    // still reads as Regex.
    FilterSettings read;
    if (settings.value(matchingKey).toString() == QLatin1String("fuzzy"))
        read.matching = MatchMode::Fuzzy;
    if (settings.value(scopeKey).toString() == QLatin1String("all"))
        read.scope = SearchScope::EveryPreset;
    return read;
}

void FilterSettings::write(const QString& iniFile) const
{
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(matchingKey, matching == MatchMode::Fuzzy ? QStringLiteral("fuzzy") : QStringLiteral("regex"));
    settings.setValue(scopeKey, scope == SearchScope::EveryPreset ? QStringLiteral("all") : QStringLiteral("preset"));
    settings.endGroup();
    settings.sync();
}

} // namespace tvk
