/*
 * Hands Qt a new FirstPaintWatcher for its key, whatever the case, else null.
 */
#include "FirstPaintPlugin.h"

#include "FirstPaintWatcher.h"

QObject* FirstPaintPlugin::create(const QString& key, const QString&)
{
    if (key.compare(QLatin1String("tvkfirstpaint"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new FirstPaintWatcher;
}
