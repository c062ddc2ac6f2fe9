#include "PresetCommands.h"

#include "EntryFunction.h"
#include "ItemFactory.h"
#include "ModalDialogs.h"
#include "Paths.h"
#include "PresetFile.h"
#include "PresetFolder.h"
#include "WindowWidgets.h"
#include "roles.h"
#include "tarvisk.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QStandardItem>
#include <QStandardItemModel>

#include <stdexcept>

namespace tvk {

namespace {

const QString yesNoOverwrite = QStringLiteral("Preset \"%1\" already exist. Overwrite?");

// A typed preset name must stay a plain file name inside the preset folder.
bool isPlainFileName(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
#ifdef Q_OS_WIN
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
#else
    return !name.contains(QLatin1Char('/'));
#endif
}

} // namespace

PresetCommands::PresetCommands(tarvisk& window)
    : m_window(window)
{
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

bool PresetCommands::confirmOverwrite(const QString& name) const
{
    return askYes(QStringLiteral("Overwrite?"), yesNoOverwrite.arg(name));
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

void PresetCommands::buildPresetList()
{
    QComboBox* selector = m_window.widgets().presets;
    selector->clear();
    const QString folder = m_window.getPresetPath();
    presetfolder::ensureSeeded(folder,
                               paths::join(paths::join(paths::join(m_window.baseDir, QStringLiteral("resource")),
                                                       QStringLiteral("sample preset")),
                                           _mode));
    selector->addItems(presetfolder::presetNames(folder));
}

void PresetCommands::presetChanged()
{
    const QString name = m_window.widgets().presets->currentText();
    if (name.isEmpty())
        m_window.closePreset();
    else
        m_window.openPreset(presetFile(name));
}

PresetResult PresetCommands::openPreset(const QString& path)
{
    m_window.closePreset();
    const QList<ItemRecord> records = presetfile::read(path);
    QList<QStandardItem*> rows;
    rows.reserve(records.size());
    m_window.beginIconBatch();
    for (const ItemRecord& r : records)
        rows.append(m_window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                        r.program_code, r.description));
    m_window.endIconBatch();
    // One insertion for all rows: views and the filter update once.
    m_window.itemsModel->invisibleRootItem()->appendRows(rows);
    m_window.preset = path;
    return {true, QString()};
}

PresetResult PresetCommands::savePreset(const QString& path)
{
    const QString name = paths::withoutExtension(paths::fileName(path));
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
    if (m_window.modified && askYes(QStringLiteral("Modified"), QStringLiteral("Current preset modified. Save now?")))
        m_window.actionSave();
    m_window.itemsModel->removeRows(0, m_window.itemsModel->rowCount());
    m_window.preset.reset();
    m_window.setModified(false);
    return true;
}

PresetResult PresetCommands::actionSave()
{
    if (!m_window.preset)
        return m_window.actionSaveAs().value_or(PresetResult{});
    const QString path = *m_window.preset;
    if (!confirmOverwrite(paths::withoutExtension(paths::fileName(path))))
        return {false, QString()};
    return m_window.savePreset(path);
}

std::optional<PresetResult> PresetCommands::actionSaveAs()
{
    const std::optional<QString> name =
        ModalDialogs::instance().getText(m_window.ui, QStringLiteral("Save Preset"), QStringLiteral("Preset name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    if (!isPlainFileName(*name)) {
        showError(QStringLiteral("Cannot save preset \"%1\": a preset name must not hold a folder separator "
                                 "or be \".\" or \"..\".")
                      .arg(*name));
        return PresetResult{false, QString()};
    }
    const QString path = presetFile(*name);
    if (QFileInfo::exists(path) && !confirmOverwrite(*name))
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
    QFile file(path);
    if (!file.remove())
        throw std::runtime_error(
            QStringLiteral("cannot remove preset %1: %2").arg(path, file.errorString()).toStdString());
    m_window.buildPresetList();
    m_window.widgets().presets->setCurrentIndex(0);
}

} // namespace tvk
