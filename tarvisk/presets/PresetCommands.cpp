#include "PresetCommands.h"

#include "EntryFunction.h"
#include "ItemFactory.h"
#include "ModalDialogs.h"
#include "Paths.h"
#include "PresetFile.h"
#include "PresetFolder.h"
#include "SaveQuestions.h"
#include "SharedPresetFolder.h"
#include "WindowWidgets.h"
#include "roles.h"
#include "tarvisk.h"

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

PresetCommands::PresetCommands(tarvisk& window)
    : m_window(window)
    , m_shared(std::make_unique<SharedPresetFolder>(window, *this))
{
}

PresetCommands::~PresetCommands() = default;

void PresetCommands::watchPresetFolder()
{
    m_shared->start();
}

QString PresetCommands::presetFile(const QString& name) const
{
    return paths::join(m_window.getPresetPath(), name + QStringLiteral(".tvk"));
}

bool PresetCommands::askYes(const QString& title, const QString& text) const
{
    return ModalDialogs::instance().question(m_window.ui, title, text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool PresetCommands::saveConfirmed(const QString& path, const QString& name, bool askWithoutFile)
{
    // The open preset's file is expected to be as this window read or wrote
    // it; any other file is taken as it is now.
    const PresetVersion expected = isOpenPreset(m_window.preset, path) ? m_shared->version() : PresetVersion();
    const SaveQuestions::Outcome outcome = SaveQuestions::ask(m_window.ui, {path, name, expected, askWithoutFile});
    m_keptOthersVersion = outcome == SaveQuestions::Outcome::KeptOthersVersion;
    return outcome == SaveQuestions::Outcome::Write;
}

void PresetCommands::showError(const QString& text) const
{
    ModalDialogs::instance().critical(m_window.ui, QStringLiteral("Error"), text);
}

void PresetCommands::selectPreset(const QString& name)
{
    QComboBox* selector = m_window.widgets().presets;
    selector->setCurrentIndex(selector->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PresetCommands::showInSelector(const std::optional<QString>& name)
{
    QComboBox* selector = m_window.widgets().presets;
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
    QComboBox* selector = m_window.widgets().presets;
    // Emptying the selector closes the open preset, which may ask to save it;
    // that save rebuilds the selector itself. It is emptied once more,
    // quietly, so that every preset is listed once.
    selector->clear();
    const QString folder = m_window.getPresetPath();
    presetfolder::ensureSeeded(folder,
                               paths::join(paths::join(paths::join(m_window.baseDir, QStringLiteral("resource")),
                                                       QStringLiteral("sample preset")),
                                           _mode));
    const QStringList names = presetfolder::presetNames(folder);
    if (selector->count() > 0) {
        const QSignalBlocker quiet(selector);
        selector->clear();
    }
    selector->addItems(names);
}

void PresetCommands::presetChanged()
{
    const QComboBox* selector = m_window.widgets().presets;
    const QString name = selector->currentText();
    const std::optional<QString> chosen = selector->currentIndex() < 0 ? std::nullopt : std::optional(name);
    // A save asked for while the open preset closes selects the saved preset;
    // the selector ends on the chosen entry all the same, even when the chosen
    // preset cannot be read.
    const auto showChosen = qScopeGuard([this, chosen] { showInSelector(chosen); });
    if (name.isEmpty())
        m_window.closePreset();
    else
        m_window.openPreset(presetFile(name));
}

PresetResult PresetCommands::openPreset(const QString& path)
{
    m_window.closePreset();
    const presetfile::PresetContent content = presetfile::readContent(path);
    appendItems(content.records);
    m_window.preset = path;
    m_shared->opened(path, content.version);
    return {true, QString()};
}

void PresetCommands::appendItems(const QList<ItemRecord>& records)
{
    QList<QStandardItem*> rows;
    rows.reserve(records.size());
    for (const ItemRecord& r : records)
        rows.append(m_window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                        r.program_code, r.description));
    // One insertion for all rows: views and the filter update once.
    m_window.itemsModel->invisibleRootItem()->appendRows(rows);
}

PresetResult PresetCommands::savePreset(const QString& path)
{
    const QString name = presetfolder::presetNameOfPath(path);
    QList<ItemRecord> records;
    const int rows = m_window.itemsModel->rowCount();
    records.reserve(rows);
    for (int row = 0; row < rows; ++row)
        records.append(itemfactory::recordOf(m_window.itemsModel->item(row, 0)));
    try {
        presetfile::write(path, records);
    } catch (const PresetFileError& error) {
        showError(QString::fromStdString(error.what()));
        throw;
    }
    m_window.preset = path;
    m_window.setModified(false);
    m_window.buildPresetList();
    selectPreset(name);
    return {true, QString()};
}

bool PresetCommands::closePreset()
{
    if (m_window.modified && askYes(QStringLiteral("Modified"), QStringLiteral("Current preset modified. Save now?"))) {
        m_keptOthersVersion = false;
        m_window.actionSave();
        // The user kept someone else's version to keep their own changes
        // too, and the close would drop them: one chance at another name.
        if (m_keptOthersVersion)
            m_window.actionSaveAs();
    }
    m_window.itemsModel->removeRows(0, m_window.itemsModel->rowCount());
    m_window.preset.reset();
    m_shared->closed();
    m_window.setModified(false);
    return true;
}

PresetResult PresetCommands::actionSave()
{
    if (!m_window.preset)
        return m_window.actionSaveAs().value_or(PresetResult{});
    const QString path = *m_window.preset;
    if (!saveConfirmed(path, presetfolder::presetNameOfPath(path), true))
        return {false, QString()};
    return m_window.savePreset(path);
}

std::optional<PresetResult> PresetCommands::actionSaveAs()
{
    const std::optional<QString> name =
        ModalDialogs::instance().getText(m_window.ui, QStringLiteral("Save Preset"), QStringLiteral("Preset name"));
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
    m_window.savePreset(path);
    return std::nullopt;
}

void PresetCommands::actionClose()
{
    m_window.closePreset();
    m_window.widgets().presets->setCurrentIndex(0);
    m_window.setModified(false);
}

void PresetCommands::actionRemovePreset()
{
    if (!askYes(QStringLiteral("Remove"), QStringLiteral("Remove current preset?")))
        return;
    m_window.removePreset(m_window.widgets().presets->currentText());
}

void PresetCommands::removePreset(const QString& name)
{
    const QString path = presetFile(name);
    if (!QFileInfo::exists(path))
        return;
    const bool open = isOpenPreset(m_window.preset, path);
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error(
            QStringLiteral("cannot remove preset %1: %2").arg(path, file.errorString()).toStdString());
    if (open)
        m_shared->removedOpenPreset();
    m_window.buildPresetList();
    m_window.widgets().presets->setCurrentIndex(0);
}

void PresetCommands::reloadPreset()
{
    if (!m_window.preset)
        return;
    if (m_window.modified
        && !askYes(QStringLiteral("Reload Preset"),
                   QStringLiteral("Read preset \"%1\" again from disk? This window's unsaved changes are lost.")
                       .arg(presetfolder::presetNameOfPath(*m_window.preset))))
        return;
    m_shared->reloadAsked();
}

} // namespace tvk
