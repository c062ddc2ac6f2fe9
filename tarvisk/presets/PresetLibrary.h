#pragma once

#include "tarvisk_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvk {

// A preset that can be opened: its name and its file, and the layer of the
// search path it comes from (0: the personal layer).
struct PresetEntry {
    QString name;
    QString file;
    int layer = 0;

    bool operator==(const PresetEntry& other) const { return name == other.name && file == other.file; }
};

// One root of the preset search path. The personal layer comes first and is
// the only one written; every further layer is read-only to tarvisk.
struct PresetLayer {
    // What the selector's heading shows: the `name` of "tarvisk-layer.ini"
    // at the root, else the root's folder name. "personal" for the first.
    QString name;
    QString root;
    // The root joined with the host mode.
    QString folder;
    bool readOnly = false;
};

// The presets of the current host mode, wherever they lie: the personal
// preset folder, then the host-mode folders of the roots that
// TARVISK_PRESET_PATH adds, in order. A name in a higher layer hides the
// same name in lower ones. Anything that lists presets or opens one by name
// (the selector, searches, hosts' commands, the command line) goes through
// here, so that all of them see the same presets.
class TARVISK_EXPORT PresetLibrary {
public:
    // The library of a preset root: its host-mode folder is the personal
    // preset folder, and TARVISK_PRESET_PATH adds the read-only layers.
    static PresetLibrary forRoot(const QString& presetRoot);
    // The same with the read-only layers' roots given.
    static PresetLibrary forRoots(const QString& presetRoot, const QStringList& layerRoots);
    // The roots that TARVISK_PRESET_PATH names, in order: split at the
    // platform's list separator, empty entries left out. None when unset.
    static QStringList searchPath();
    // The heading of a read-only layer's root.
    static QString layerName(const QString& root);

    // The folder that saves write.
    const QString& personalFolder() const { return m_layers.first().folder; }
    // Every layer, the personal one first. A root whose folder is already a
    // layer's is left out: it would only hide itself.
    const QList<PresetLayer>& layers() const { return m_layers; }
    bool hasReadOnlyLayers() const { return m_layers.size() > 1; }

    // Every preset that is not hidden, in the selector's order (without its
    // empty entry): the personal ones, then each further layer's, each
    // layer sorted as the preset folder lists them.
    QList<PresetEntry> presets() const;
    // The preset that opening `name` reads: the one of the first layer that
    // holds it. None when there is none.
    std::optional<PresetEntry> find(const QString& name) const;
    // The preset `name` of one layer, hidden or not. None when that layer
    // holds none.
    std::optional<PresetEntry> find(const QString& name, int layer) const;
    // The presets of the same name in the layers after `entry`'s, which it
    // hides.
    QList<PresetEntry> hiddenBy(const PresetEntry& entry) const;

    // The file of `name` in a layer's folder, whether it exists or not.
    QString fileIn(int layer, const QString& name) const;
    // The layer whose folder holds `file`; none for a file elsewhere.
    std::optional<int> layerOfFile(const QString& file) const;
    // Whether `file` lies in a read-only layer's folder: tarvisk never
    // writes or removes it.
    bool isReadOnly(const QString& file) const;
    // The first read-only layer of that name; none when there is none.
    std::optional<int> readOnlyLayerNamed(const QString& name) const;

private:
    explicit PresetLibrary(QList<PresetLayer> layers);

    QList<PresetLayer> m_layers;
};

} // namespace tvk
