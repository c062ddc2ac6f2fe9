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

// The entry of the remembered preset: the one of its layer, else the one of
// that name that the selector shows (the layer no longer has it, or a
// personal copy hides it now); -1 when there is none.
int rememberedEntry(const QComboBox* selector, const PresetLibrary& library, const QString& preset,
                    const QString& layerName)
{
    if (!layerName.isEmpty()) {
        if (const std::optional<int> layer = library.readOnlyLayerNamed(layerName)) {
            const int index = presetselector::indexOf(selector, preset, *layer);
            if (index >= 0)
                return index;
        }
    }
    for (int layer = 0; layer < library.layers().size(); ++layer) {
        const int index = presetselector::indexOf(selector, preset, layer);
        if (index >= 0)
            return index;
    }
    return -1;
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
    QComboBox* selector = window.widgets().presets;
    selector->setCurrentIndex(rememberedEntry(selector, window.presetLibrary(), preset, layer));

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
