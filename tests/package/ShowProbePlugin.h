#pragma once

#include <QGenericPlugin>

// A Qt generic plugin, loaded by Qt itself when QT_QPA_GENERIC_PLUGINS names
// "tvkshowprobe": it lets a check see, from outside, what an installed
// program shows offscreen, without changing the program.
class ShowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "showprobe.json")
public:
    QObject* create(const QString& key, const QString& specification) override;
};
