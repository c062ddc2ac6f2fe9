/*
 * Gives Qt a new ShowProbe for the key "tvkshowprobe" in any letter case, and null for other keys.
 */
#include "ShowProbePlugin.h"

#include "ShowProbe.h"

QObject* ShowProbePlugin::create(const QString& key, const QString&)
{
    if (key.compare(QLatin1String("tvkshowprobe"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new ShowProbe;
}
