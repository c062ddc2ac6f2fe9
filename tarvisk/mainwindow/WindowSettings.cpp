#include "mainwindow/WindowSettings.h"

#include "Paths.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSelector.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSettings>

namespace tvk {

namespace {

const QString group = QStringLiteral("MainWindow");
// A docked palette's layout is kept apart from the window's: the host places
// and sizes the dock, and the floating window keeps its own place.
const QString dockedGroup = QStringLiteral("DockedWindow");
// The read-only layer of the last preset, by its name; absent for a
// personal preset.
const QString presetLayerKey = QStringLiteral("preset_layer");

// Makes the remembered preset current, which opens it: the preset of that
// name in its layer (the personal one when none is named), also when a
// higher layer hides it now, since that is the preset the window showed. A
// layer that no longer has it, or is no longer on the search path, opens
// nothing, as for any preset that is gone.
void selectRemembered(QComboBox* selector, const PresetLibrary& library, const QString& preset,
                      const QString& layerName)
{
    std::optional<int> layer = 0;
    if (!layerName.isEmpty())
        layer = library.readOnlyLayerNamed(layerName);
    if (!layer) {
        selector->setCurrentIndex(-1);
        return;
    }
    if (presetselector::indexOf(selector, preset, *layer) < 0) {
        if (const std::optional<PresetEntry> hidden = library.find(preset, *layer))
            presetselector::refillEntries(selector, presetselector::listing(library, hidden));
    }
    selector->setCurrentIndex(presetselector::indexOf(selector, preset, *layer));
}

} // namespace

QString WindowSettings::filePath(const tarvisk& window)
{
    return paths::join(window.getPresetPath(), QStringLiteral("tarvisk.ini"));
}

void WindowSettings::restore(tarvisk& window)
{
    QSettings settings(filePath(window), QSettings::IniFormat);
    if (PaletteDock::isDocked(*window.ui)) {
        window.ui->restoreState(settings.value(dockedGroup + QStringLiteral("/state")).toByteArray());
        settings.beginGroup(group);
    } else {
        settings.beginGroup(group);
        window.ui->restoreState(settings.value(QStringLiteral("state")).toByteArray());
        window.ui->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    }

    QString preset = settings.value(QStringLiteral("preset")).toString();
    QString layer = settings.value(presetLayerKey).toString();
    if (preset.isEmpty()) {
        preset = QStringLiteral("sample");
        layer.clear();
    }
    selectRemembered(window.widgets().presets, window.presetLibrary(), preset, layer);

    if (settings.value(QStringLiteral("display_mode")).toString() == QLatin1String("Icon"))
        window.widgets().displayIconBtn->setChecked(true);
    else
        window.widgets().displayListBtn->setChecked(true);
}

void WindowSettings::save(const tarvisk& window)
{
    const QString displayMode =
        window.widgets().displayListBtn->isChecked() ? QStringLiteral("List") : QStringLiteral("Icon");
    QSettings settings(filePath(window), QSettings::IniFormat);
    if (PaletteDock::isDocked(*window.ui)) {
        settings.setValue(dockedGroup + QStringLiteral("/state"), window.ui->saveState());
        settings.beginGroup(group);
    } else {
        settings.beginGroup(group);
        settings.setValue(QStringLiteral("state"), window.ui->saveState());
        settings.setValue(QStringLiteral("geometry"), window.ui->saveGeometry());
    }
    const QComboBox* selector = window.widgets().presets;
    settings.setValue(QStringLiteral("preset"), selector->currentText());
    const std::optional<presetselector::Entry> current = presetselector::entryAt(selector, selector->currentIndex());
    const QList<PresetLayer>& layers = window.presetLibrary().layers();
    if (current && current->kind == presetselector::Entry::Kind::Preset && current->layer > 0
        && current->layer < layers.size())
        settings.setValue(presetLayerKey, layers[current->layer].name);
    else if (settings.contains(presetLayerKey))
        settings.remove(presetLayerKey);
    settings.setValue(QStringLiteral("display_mode"), displayMode);
    settings.endGroup();
}

} // namespace tvk
