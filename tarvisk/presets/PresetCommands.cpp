#include "presets/PresetCommands.h"

#include "ModalDialogs.h"
#include "Paths.h"
#include "common/HostMode.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "items/ItemFactory.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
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

// A typed preset name must come back as the same entry of the selector: a
// plain file name inside the preset folder that the listing shows as it was
// typed. "\" is refused everywhere, so that a preset never changes its name
// (or its folder) with the platform that reads it.
bool comesBackAsTyped(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar()))
        return false;
#ifdef Q_OS_WIN
    // "a:b" would write a stream "b.tvk" of a file "a".
    if (name.contains(QLatin1Char(':')))
        return false;
#endif
    return presetfolder::presetNameOfFile(name + QStringLiteral(".tvk")) == name;
}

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

PresetCommands::PresetCommands(PaletteContext& context)
    : m_context(context)
    , m_shared(std::make_unique<SharedPresetFolder>(context, *this))
{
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
    QComboBox* selector = m_context.widgets().presets;
    selector->setCurrentIndex(selector->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PresetCommands::showInSelector(const std::optional<QString>& name)
{
    QComboBox* selector = m_context.widgets().presets;
    // Nothing stands for no current entry; the empty entry is always the first.
    int index = -1;
    if (name)
        index = name->isEmpty() ? 0 : selector->findText(*name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if ((name && index < 0) || index >= selector->count() || index == selector->currentIndex())
        return;
    const QSignalBlocker quiet(selector);
    selector->setCurrentIndex(index);
}

void PresetCommands::buildPresetList()
{
    QComboBox* selector = m_context.widgets().presets;
    // Emptying the selector closes the open preset, which may ask to save it;
    // that save rebuilds the selector itself. It is emptied once more,
    // quietly, so that every preset is listed once.
    selector->clear();
    const QString folder = m_context.getPresetPath();
    presetfolder::ensureSeeded(
        folder, paths::join(paths::join(m_context.resourceFolder(), QStringLiteral("sample preset")), _mode));
    const QStringList names = presetfolder::presetNames(folder);
    if (selector->count() > 0) {
        const QSignalBlocker quiet(selector);
        selector->clear();
    }
    selector->addItems(names);
}

void PresetCommands::presetChanged()
{
    const QComboBox* selector = m_context.widgets().presets;
    const QString name = selector->currentText();
    const std::optional<QString> chosen = selector->currentIndex() < 0 ? std::nullopt : std::optional(name);
    // A save asked for while the open preset closes selects the saved preset;
    // the selector ends on the chosen entry all the same, even when the chosen
    // preset cannot be read.
    const auto showChosen = qScopeGuard([this, chosen] { showInSelector(chosen); });
    if (name.isEmpty())
        closePreset();
    else
        openPreset(presetFile(name));
}

PresetResult PresetCommands::openPreset(const QString& path)
{
    closePreset();
    const presetfile::PresetContent content = presetfile::readContent(path);
    appendItems(content.records);
    m_context.setOpenPresetFile(path);
    m_shared->opened(path, content.version);
    return {true, QString()};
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

PresetResult PresetCommands::savePreset(const QString& path)
{
    const QString name = presetfolder::presetNameOfPath(path);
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
    m_context.setOpenPresetFile(path);
    m_context.setModified(false);
    buildPresetList();
    selectPreset(name);
    return {true, QString()};
}

bool PresetCommands::closePreset()
{
    if (m_context.isModified()
        && askYes(QStringLiteral("Modified"), QStringLiteral("Current preset modified. Save now?"))) {
        m_keptOthersVersion = false;
        actionSave();
        // The user kept someone else's version to keep their own changes
        // too, and the close would drop them: one chance at another name.
        if (m_keptOthersVersion)
            actionSaveAs();
    }
    m_context.items().removeRows(0, m_context.items().rowCount());
    m_context.setOpenPresetFile(std::nullopt);
    m_shared->closed();
    m_context.setModified(false);
    return true;
}

PresetResult PresetCommands::actionSave()
{
    if (!m_context.openPresetFile())
        return actionSaveAs().value_or(PresetResult{});
    const QString path = *m_context.openPresetFile();
    if (!saveConfirmed(path, presetfolder::presetNameOfPath(path), true))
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
    if (!comesBackAsTyped(*name)) {
        showError(QStringLiteral("Cannot save preset \"%1\": a preset name must not hold \"/\" or \"\\\" "
                                 "or be made only of dots.")
                      .arg(*name));
        return PresetResult{false, QString()};
    }
    const QString path = presetFile(*name);
    if (!saveConfirmed(path, *name, false))
        return PresetResult{false, QString()};
    savePreset(path);
    return std::nullopt;
}

void PresetCommands::actionClose()
{
    closePreset();
    m_context.widgets().presets->setCurrentIndex(0);
    m_context.setModified(false);
}

void PresetCommands::actionRemovePreset()
{
    if (!askYes(QStringLiteral("Remove"), QStringLiteral("Remove current preset?")))
        return;
    removePreset(m_context.widgets().presets->currentText());
}

void PresetCommands::removePreset(const QString& name)
{
    const QString path = presetFile(name);
    if (!QFileInfo::exists(path))
        return;
    const bool open = isOpenPreset(m_context.openPresetFile(), path);
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error(
            QStringLiteral("cannot remove preset %1: %2").arg(path, file.errorString()).toStdString());
    if (open)
        m_shared->removedOpenPreset();
    buildPresetList();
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
