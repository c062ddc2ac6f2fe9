/*
 * Resolves preset names to files across an ordered list of folders, where the lower index wins.
 * The layers are fixed at construction with the writable one at index 0, and later code relies on
 * that position. Listing, lookup by name and the search for hidden presets all go through
 * entriesOf(), so they agree on what counts as a preset; layerOfFile() goes the other way, from a
 * path to its layer. The object keeps only the layers, not the names, so two calls can differ when
 * files change in between.
 */
#include "presets/PresetLibrary.h"

#include "Paths.h"
#include "common/HostMode.h"
#include "presets/PresetFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>

namespace tvk {

namespace {

// Applies to folder paths only; preset names are compared exactly on every platform.
constexpr Qt::CaseSensitivity fileNameCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// A folder as comparisons see it: absolute, without "." and "..", links as
// they are (a layer is where its root says it is).
QString folderKey(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool sameFolder(const QString& a, const QString& b)
{
    // The text comparison comes first because it also works for folders that do not exist yet.
    if (folderKey(a).compare(folderKey(b), fileNameCase) == 0)
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath() is empty for a missing path, so without the isDir() checks two different
    // missing folders would count as the same one.
    return first.isDir() && second.isDir() && first.canonicalFilePath() == second.canonicalFilePath();
}

QList<PresetEntry> entriesOf(const PresetLayer& layer, int index)
{
    QList<PresetEntry> entries;
    for (const QString& name : presetfolder::presetNames(layer.folder)) {
        // The empty name stands for no preset; kept, it would become an entry for a file called
        // ".tvk".
        if (!name.isEmpty())
            entries.append({name, paths::join(layer.folder, name + QStringLiteral(".tvk")), index});
    }
    return entries;
}

} // namespace

PresetLibrary::PresetLibrary(QList<PresetLayer> layers)
    : m_layers(std::move(layers))
{
}

PresetLibrary PresetLibrary::forRoot(const QString& presetRoot)
{
    return forRoots(presetRoot, searchPath());
}

PresetLibrary PresetLibrary::forRoots(const QString& presetRoot, const QStringList& layerRoots)
{
    // The personal layer goes in unconditionally, even when its folder is missing:
    // personalFolder() takes the first layer without a check.
    QList<PresetLayer> layers{{QStringLiteral("personal"), presetRoot, paths::join(presetRoot, _mode), false}};
    for (const QString& root : layerRoots) {
        const QString folder = paths::join(root, _mode);
        const auto sameAsFolder = [&folder](const PresetLayer& layer) { return sameFolder(layer.folder, folder); };
        // Compared with every layer added so far, so the earliest place wins. With the preset root
        // /a and the roots /b, /a, /b/ the layers are /a and /b, and /a stays writable.
        const bool known = std::any_of(layers.cbegin(), layers.cend(), sameAsFolder);
        if (!known)
            layers.append({layerName(root), root, folder, true});
    }
    return PresetLibrary(std::move(layers));
}

QStringList PresetLibrary::searchPath()
{
    return qEnvironmentVariable("TARVISK_PRESET_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QString PresetLibrary::layerName(const QString& root)
{
    const QString description = paths::join(root, QStringLiteral("tarvisk-layer.ini"));
    if (QFileInfo(description).isFile()) {
        // Only read: a QSettings object without changes writes nothing.
        const QSettings settings(description, QSettings::IniFormat);
        // A value with a comma reads as a list: the name is all of it.
        const QVariant value = settings.value(QStringLiteral("name"));
        // "name=North, South" is read as two strings and joined again to "North, South". A name of
        // blanks only is empty after trimming and falls through to the folder name.
        const QString name = (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                        : value.toString())
                                 .trimmed();
        if (!name.isEmpty())
            return name;
    }
    // Without cleanPath() a root such as "/srv/looks/" would have an empty file name. The root "/"
    // has none even so, and is then shown as it is.
    const QString folderName = QFileInfo(QDir::cleanPath(root)).fileName();
    return folderName.isEmpty() ? root : folderName;
}

QList<PresetEntry> PresetLibrary::presets() const
{
    QList<PresetEntry> visible;
    QSet<QString> higher;
    for (int layer = 0; layer < m_layers.size(); ++layer) {
        // This layer's names are collected apart and join `higher` only after its loop, so a layer
        // hides names in later layers but not its own. With A, B in layer 0 and B, C in layer 1,
        // the result is A, B, C, with B from layer 0.
        QSet<QString> names;
        for (const PresetEntry& entry : entriesOf(m_layers[layer], layer)) {
            if (!higher.contains(entry.name))
                visible.append(entry);
            names.insert(entry.name);
        }
        higher.unite(names);
    }
    return visible;
}

std::optional<PresetEntry> PresetLibrary::find(const QString& name) const
{
    for (int layer = 0; layer < m_layers.size(); ++layer) {
        if (std::optional<PresetEntry> entry = find(name, layer))
            return entry;
    }
    return std::nullopt;
}

std::optional<PresetEntry> PresetLibrary::find(const QString& name, int layer) const
{
    if (name.isEmpty() || layer < 0 || layer >= m_layers.size())
        return std::nullopt;
    // As the listing has it: another letter case is another preset, and a
    // FIFO or a folder is none.
    for (const PresetEntry& entry : entriesOf(m_layers[layer], layer)) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

QList<PresetEntry> PresetLibrary::hiddenBy(const PresetEntry& entry) const
{
    QList<PresetEntry> hidden;
    // Starts just below the entry's own layer, so an entry of the last layer hides nothing.
    for (int layer = entry.layer + 1; layer < m_layers.size(); ++layer) {
        if (std::optional<PresetEntry> lower = find(entry.name, layer))
            hidden.append(*lower);
    }
    return hidden;
}

QString PresetLibrary::fileIn(int layer, const QString& name) const
{
    // at() needs a valid layer index, where find() accepts any.
    return paths::join(m_layers.at(layer).folder, name + QStringLiteral(".tvk"));
}

std::optional<int> PresetLibrary::layerOfFile(const QString& file) const
{
    // The parent folder is taken from the path alone, so `file` need not exist. A file in a
    // subfolder of a layer belongs to no layer.
    const QString folder = QFileInfo(file).absolutePath();
    for (int layer = 0; layer < m_layers.size(); ++layer) {
        if (sameFolder(m_layers[layer].folder, folder))
            return layer;
    }
    return std::nullopt;
}

bool PresetLibrary::isReadOnly(const QString& file) const
{
    const std::optional<int> layer = layerOfFile(file);
    // False also for a file outside every layer, so it does not mean that the file is a personal
    // preset.
    return layer && m_layers[*layer].readOnly;
}

std::optional<int> PresetLibrary::readOnlyLayerNamed(const QString& name) const
{
    // Layer 0 is skipped, so a read-only layer that is itself named "personal" can still be found.
    for (int layer = 1; layer < m_layers.size(); ++layer) {
        if (m_layers[layer].name == name)
            return layer;
    }
    return std::nullopt;
}

} // namespace tvk
