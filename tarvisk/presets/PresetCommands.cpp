#include "presets/PresetCommands.h"

#include "ModalDialogs.h"
#include "Paths.h"
#include "common/FailureReport.h"
#include "common/HostMode.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "items/ItemFactory.h"
#include "items/PictureService.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "presets/PresetSelector.h"
#include "presets/SaveQuestions.h"
#include "presets/SharedPresetFolder.h"
#include "roles.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStandardItemModel>

#include <stdexcept>

namespace tvk {

namespace {

// Whether two paths name one file: the same text, or one existing file
// (another letter case where that is the same name, a link).
bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first == second;
}

bool isOpenPreset(const std::optional<QString>& preset, const QString& path)
{
    return preset && sameFile(*preset, path);
}

} // namespace

PresetCommands::PresetCommands(PaletteContext& context, PresetLibrary library)
    : m_context(context)
    , m_library(std::move(library))
    , m_copies(m_library.personalFolder())
    , m_shared(std::make_unique<SharedPresetFolder>(context, *this))
    , m_unreadable(context.notices())
{
    followOpenFile(m_context.openPresetFile());
}

PresetCommands::~PresetCommands() = default;

void PresetCommands::watchPresetFolder()
{
    m_shared->start();
}

QString PresetCommands::presetFile(const QString& name) const
{
    return paths::join(m_context.getPresetPath(), name + QStringLiteral(".tvk"));
}

void PresetCommands::setOpenFile(const std::optional<QString>& path)
{
    followOpenFile(path);
    m_context.setOpenPresetFile(path);
}

void PresetCommands::followOpenFile(const std::optional<QString>& path)
{
    m_openFile = path;
    m_openLayer = path ? m_library.layerOfFile(*path) : std::nullopt;
    QStringList folders;
    for (int layer = 0; layer < m_library.layers().size(); ++layer)
        folders.append(m_library.layers()[layer].folder);
    if (m_openLayer)
        folders.move(*m_openLayer, 0);
    if (folders != m_iconFolders) {
        m_iconFolders = folders;
        // ".\x.png" may name another file now.
        if (const std::shared_ptr<PictureService> pictures = m_context.pictureService())
            pictures->relativePathsMoved();
    }
}

std::optional<PresetEntry> PresetCommands::openPresetEntry() const
{
    const std::optional<QString>& file = m_context.openPresetFile();
    if (!file)
        return std::nullopt;
    // The layer found when the file was opened; a file set from outside is
    // looked up now.
    const std::optional<int> layer = file == m_openFile ? m_openLayer : m_library.layerOfFile(*file);
    return PresetEntry{presetfolder::presetNameOfPath(*file), *file, layer.value_or(0)};
}

std::optional<PresetLayer> PresetCommands::readOnlyLayerOf(const std::optional<QString>& file) const
{
    if (!file || !m_library.hasReadOnlyLayers())
        return std::nullopt;
    const std::optional<int> layer = m_library.layerOfFile(*file);
    if (!layer || !m_library.layers()[*layer].readOnly)
        return std::nullopt;
    return m_library.layers()[*layer];
}

bool PresetCommands::askYes(const QString& title, const QString& text) const
{
    return ModalDialogs::instance().question(m_context.dialogParent(), title, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool PresetCommands::saveConfirmed(const QString& path, const QString& name, bool askWithoutFile)
{
    // The open preset's file is expected to be as this window read or wrote
    // it; any other file is taken as it is now.
    const PresetVersion expected =
        isOpenPreset(m_context.openPresetFile(), path) ? m_shared->version() : PresetVersion();
    const SaveQuestions::Outcome outcome =
        SaveQuestions::ask(m_context.dialogParent(), {path, name, expected, askWithoutFile});
    m_keptOthersVersion = outcome == SaveQuestions::Outcome::KeptOthersVersion;
    return outcome == SaveQuestions::Outcome::Write;
}

void PresetCommands::showError(const QString& text) const
{
    ModalDialogs::instance().critical(m_context.dialogParent(), QStringLiteral("Error"), text);
}

void PresetCommands::selectPreset(const QString& name)
{
    // Saves write personal presets only.
    QComboBox* selector = m_context.widgets().presets;
    selector->setCurrentIndex(presetselector::indexOf(selector, name, 0));
}

void PresetCommands::showInSelector(const std::optional<presetselector::Entry>& entry)
{
    using Kind = presetselector::Entry::Kind;
    QComboBox* selector = m_context.widgets().presets;
    // Nothing stands for no current entry; the empty entry is always the first.
    int index = -1;
    if (entry) {
        if (entry->kind == Kind::Heading)
            return;
        index = entry->kind == Kind::Empty ? 0 : presetselector::indexOf(selector, entry->text, entry->layer);
    }
    if ((entry && index < 0) || index >= selector->count() || index == selector->currentIndex())
        return;
    const QSignalBlocker quiet(selector);
    selector->setCurrentIndex(index);
}

void PresetCommands::reportMissingLayers()
{
    // A layer may serve some host modes only: a root without this mode's
    // folder is no mistake, a root that is not there at all may well be.
    for (const PresetLayer& layer : m_library.layers()) {
        if (!layer.readOnly || QFileInfo(layer.root).isDir() || m_reportedMissing.contains(layer.root))
            continue;
        m_reportedMissing.insert(layer.root);
        writeErrorOutput(QStringLiteral("tarvisk: preset layer %1 (TARVISK_PRESET_PATH) is not there; "
                                        "it lists no presets until it is\n")
                             .arg(layer.root));
    }
}

bool PresetCommands::buildPresetList()
{
    // A rebuild closes the open preset, which may ask to save it (that save
    // rebuilds the selector itself) or be cancelled: then the preset stays
    // open, and listed, with its changes.
    const bool closed = closePreset();
    const QString folder = m_context.getPresetPath();
    presetfolder::ensureSeeded(
        folder, paths::join(paths::join(m_context.resourceFolder(), QStringLiteral("sample preset")), _mode));
    reportMissingLayers();
    const std::optional<PresetEntry> kept = closed ? std::nullopt : openPresetEntry();
    QComboBox* selector = m_context.widgets().presets;
    {
        // Nothing to open or close any more: filled quietly, every preset
        // listed once.
        const QSignalBlocker quiet(selector);
        selector->clear();
        presetselector::fill(selector, selectorEntries(kept));
    }
    if (!closed)
        showInSelector(openSelectorEntry());
    return closed;
}

presetselector::Entry PresetCommands::openSelectorEntry() const
{
    const std::optional<PresetEntry> open = openPresetEntry();
    if (!open)
        return {presetselector::Entry::Kind::Empty, QString(), 0, QString()};
    return {presetselector::Entry::Kind::Preset, open->name, open->layer, QString()};
}

void PresetCommands::presetChanged()
{
    const QComboBox* selector = m_context.widgets().presets;
    const std::optional<presetselector::Entry> chosen = presetselector::entryAt(selector, selector->currentIndex());
    // A save asked for while the open preset closes selects the saved preset;
    // the selector ends on the chosen entry all the same, even when the chosen
    // preset cannot be read. When the user keeps the open preset (its close
    // was cancelled), the selector goes back to it.
    // A preset that cannot be read leaves none open, and the empty entry
    // current.
    const auto showOpen = qScopeGuard([this, chosen] {
        // No entry, or a heading (never current unless set from outside),
        // stands for no preset as well as the empty entry does.
        if (!m_context.openPresetFile() && (!chosen || chosen->kind == presetselector::Entry::Kind::Heading))
            return;
        showInSelector(openSelectorEntry());
    });
    if (!chosen || chosen->kind != presetselector::Entry::Kind::Preset || chosen->text.isEmpty())
        closePreset();
    else if (chosen->layer == 0 || chosen->layer >= m_library.layers().size())
        openChosen(chosen->text, 0, presetFile(chosen->text));
    else
        openChosen(chosen->text, chosen->layer, m_library.fileIn(chosen->layer, chosen->text));
}

bool PresetCommands::openChosen(const QString& name, int layer, const QString& file)
{
    try {
        if (!openPreset(file).first)
            return false;
    } catch (const PresetFileError& error) {
        // Told in the window, where an artist started from a menu sees it,
        // and marked in the selector.
        m_unreadable.failed(name, layer, file, error);
        presetselector::refillEntries(m_context.widgets().presets, selectorEntries(openPresetEntry()));
        return false;
    }
    if (m_unreadable.forget(file))
        presetselector::refillEntries(m_context.widgets().presets, selectorEntries(openPresetEntry()));
    return true;
}

QList<presetselector::Entry> PresetCommands::selectorEntries(const std::optional<PresetEntry>& keep) const
{
    return presetselector::listing(m_library, keep, [this](int layer, const QString& name) {
        return m_unreadable.problemOf(layer, name);
    });
}

PresetResult PresetCommands::openPreset(const QString& path)
{
    if (!closePreset())
        return {false, QString()};
    const presetfile::PresetContent content = presetfile::readContent(path);
    appendItems(content.records);
    setOpenFile(path);
    m_shared->opened(path, content.version);
    return {true, QString()};
}

void PresetCommands::openEntry(const PresetEntry& entry)
{
    if (!openChosen(entry.name, entry.layer, entry.file))
        return;
    m_shared->refreshSelector();
    showInSelector(presetselector::Entry{presetselector::Entry::Kind::Preset, entry.name, entry.layer, QString()});
}

void PresetCommands::appendItems(const QList<ItemRecord>& records)
{
    QList<QStandardItem*> rows;
    rows.reserve(records.size());
    for (const ItemRecord& r : records)
        rows.append(itemfactory::create(r, m_context.pictureService()));
    // One insertion for all rows: views and the filter update once.
    m_context.items().invisibleRootItem()->appendRows(rows);
}

std::optional<PersonalCopies::Source> PresetCommands::copySource(const QString& path) const
{
    const std::optional<PresetEntry> open = openPresetEntry();
    if (!open || open->layer == 0 || open->name != presetfolder::presetNameOfPath(path)
        || m_library.layerOfFile(path) != 0)
        return std::nullopt;
    const QString layer = m_library.layers()[open->layer].name;
    // The version this window read, when the file still holds it; one that
    // no file holds any more when the studio has changed it meanwhile.
    if (m_shared->version().compareBytes(open->file) == PresetVersion::Change::None) {
        if (std::optional<PersonalCopies::Source> source = PersonalCopies::versionOf(layer, open->file))
            return source;
    }
    return PersonalCopies::replacedVersion(layer, open->file);
}

PresetResult PresetCommands::savePreset(const QString& path)
{
    const QString name = presetfolder::presetNameOfPath(path);
    if (const std::optional<PresetLayer> layer = readOnlyLayerOf(path)) {
        const QString text = QStringLiteral("Cannot save preset \"%1\": %2 belongs to the read-only preset "
                                            "layer \"%3\", which tarvisk never writes.")
                                 .arg(name, path, layer->name);
        showError(text);
        throw PresetFileError(text.toStdString());
    }
    const std::optional<PersonalCopies::Source> source = copySource(path);
    QList<ItemRecord> records;
    const int rows = m_context.items().rowCount();
    records.reserve(rows);
    for (int row = 0; row < rows; ++row)
        records.append(itemfactory::recordOf(m_context.items().item(row, 0)));
    try {
        presetfile::write(path, records);
    } catch (const PresetFileError& error) {
        showError(QString::fromStdString(error.what()));
        throw;
    }
    if (source) {
        // The copy is saved; losing its record only loses a later notice.
        runReported("remembering where the personal copy came from", [&] { m_copies.remember(name, *source); });
    }
    setOpenFile(path);
    m_context.setModified(false);
    buildPresetList();
    selectPreset(name);
    return {true, QString()};
}

bool PresetCommands::closePreset()
{
    if (m_context.isModified()) {
        // Cancel (also Esc and the box's close button) keeps the preset open
        // with its changes; No drops them.
        const QMessageBox::StandardButton answer = ModalDialogs::instance().question(
            m_context.dialogParent(), QStringLiteral("Modified"), QStringLiteral("Current preset modified. Save now?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return false;
        if (answer == QMessageBox::Yes && !saveBeforeClose())
            return false;
    }
    m_context.items().removeRows(0, m_context.items().rowCount());
    setOpenFile(std::nullopt);
    m_shared->closed();
    m_context.setModified(false);
    return true;
}

bool PresetCommands::saveBeforeClose()
{
    m_keptOthersVersion = false;
    actionSave();
    // The user kept someone else's version to keep their own changes too,
    // and the close would drop them: one chance at another name.
    if (m_keptOthersVersion)
        actionSaveAs();
    // A save declined or cancelled on the way saved nothing: the changes
    // stay rather than go unsaved.
    return !m_context.isModified();
}

PresetResult PresetCommands::actionSave()
{
    if (!m_context.openPresetFile())
        return actionSaveAs().value_or(PresetResult{});
    const QString path = *m_context.openPresetFile();
    const QString name = presetfolder::presetNameOfPath(path);
    if (readOnlyLayerOf(path)) {
        // Never over the studio's file: the personal layer gets a copy of
        // the same name, which then hides it.
        if (!askYes(QStringLiteral("Save Personal Copy"),
                    QStringLiteral("Save a personal copy of \"%1\"? The studio's preset stays as it is.").arg(name)))
            return {false, QString()};
        const QString copy = presetFile(name);
        if (!saveConfirmed(copy, name, false))
            return {false, QString()};
        return savePreset(copy);
    }
    if (!saveConfirmed(path, name, true))
        return {false, QString()};
    return savePreset(path);
}

std::optional<PresetResult> PresetCommands::actionSaveAs()
{
    const std::optional<QString> name =
        ModalDialogs::instance().getText(m_context.dialogParent(), QStringLiteral("Save Preset"),
                                         QStringLiteral("Preset name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    if (!presetfolder::comesBackAsTyped(*name)) {
        showError(QStringLiteral("Cannot save preset \"%1\": a preset name must not hold \"/\", \"\\\" or an "
                                 "unpaired surrogate, or be made only of dots.")
                      .arg(*name));
        return PresetResult{false, QString()};
    }
    const QString path = presetFile(*name);
    if (!saveConfirmed(path, *name, false))
        return PresetResult{false, QString()};
    savePreset(path);
    return std::nullopt;
}

void PresetCommands::actionNewPreset()
{
    const std::optional<QString> name =
        ModalDialogs::instance().getText(m_context.dialogParent(), QStringLiteral("New Preset"),
                                         QStringLiteral("Preset name"));
    if (!name || name->isEmpty())
        return;
    if (!presetfolder::comesBackAsTyped(*name)) {
        showError(QStringLiteral("Cannot create preset \"%1\": a preset name must not hold \"/\", \"\\\" or an "
                                 "unpaired surrogate, or be made only of dots.")
                      .arg(*name));
        return;
    }
    const QString path = presetFile(*name);
    // A new preset never replaces one: that is what Save Preset As is for.
    if (QFileInfo::exists(path)) {
        showError(QStringLiteral("Cannot create preset \"%1\": a preset of that name exists already.").arg(*name));
        return;
    }
    if (!closePreset())
        return;
    try {
        presetfile::write(path, QList<ItemRecord>());
    } catch (const PresetFileError& error) {
        showError(QString::fromStdString(error.what()));
        throw;
    }
    buildPresetList();
    selectPreset(*name);
}

void PresetCommands::actionClose()
{
    if (!closePreset())
        return;
    m_context.widgets().presets->setCurrentIndex(0);
    m_context.setModified(false);
}

void PresetCommands::actionRemovePreset()
{
    const QComboBox* selector = m_context.widgets().presets;
    const std::optional<presetselector::Entry> current = presetselector::entryAt(selector, selector->currentIndex());
    if (current && current->kind == presetselector::Entry::Kind::Preset && current->layer > 0
        && current->layer < m_library.layers().size()) {
        ModalDialogs::instance().critical(
            m_context.dialogParent(), QStringLiteral("Remove"),
            QStringLiteral("Preset \"%1\" belongs to the read-only preset layer \"%2\": tarvisk never removes "
                           "it. Only your personal presets can be removed here.")
                .arg(current->text, m_library.layers()[current->layer].name));
        return;
    }
    if (!askYes(QStringLiteral("Remove"), QStringLiteral("Remove current preset?")))
        return;
    removePreset(selector->currentText());
}

void PresetCommands::removePreset(const QString& name)
{
    const QString path = presetFile(name);
    if (!QFileInfo::exists(path)) {
        const std::optional<PresetEntry> other = m_library.hasReadOnlyLayers() ? m_library.find(name) : std::nullopt;
        if (other && other->layer > 0)
            throw std::runtime_error(QStringLiteral("preset \"%1\" belongs to the read-only preset layer \"%2\", "
                                                    "which tarvisk never changes; it is not removed")
                                         .arg(name, m_library.layers()[other->layer].name)
                                         .toStdString());
        return;
    }
    const bool open = isOpenPreset(m_context.openPresetFile(), path);
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error(
            QStringLiteral("cannot remove preset %1: %2").arg(path, file.errorString()).toStdString());
    if (open)
        m_shared->removedOpenPreset();
    if (m_library.hasReadOnlyLayers())
        runReported("forgetting where the personal copy came from", [&] { m_copies.forget(name); });
    // The removed preset's unsaved changes may be kept open; else the empty
    // entry is current.
    if (buildPresetList())
        m_context.widgets().presets->setCurrentIndex(0);
}

void PresetCommands::reloadPreset()
{
    if (!m_context.openPresetFile())
        return;
    if (m_context.isModified()
        && !askYes(QStringLiteral("Reload Preset"),
                   QStringLiteral("Read preset \"%1\" again from disk? This window's unsaved changes are lost.")
                       .arg(presetfolder::presetNameOfPath(*m_context.openPresetFile()))))
        return;
    m_shared->reloadAsked();
}

} // namespace tvk
