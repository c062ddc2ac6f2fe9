#pragma once

#include <QGenericPlugin>

// A Qt generic plugin, loaded by Qt itself when QT_QPA_GENERIC_PLUGINS names
// "tvkfirstpaint". Offscreen, nothing outside the process can see a paint;
// this lets the timer observe one in any Qt program without changing it.
class FirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstpaint.json")
public:
    QObject* create(const QString& key, const QString& specification) override;
};
