#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QStandardItem;

namespace tvk {

class PaletteContext;
class PaletteSearch;
class PresetCommands;
class RunLog;
struct ShownItem;

// Adding, editing and removing items through the item editor, and the item
// list's context menu, which also reaches the preset commands, the pins and
// the recent runs.
class TARVISK_EXPORT ItemCommands {
public:
    ItemCommands(PaletteContext& context, PresetCommands& presets, PaletteSearch& search, const RunLog& runs);
    // Every field defaults to empty text (which a preset stores as "", not null).
    void actionNew(const QString& name = QLatin1String(""), const QString& icon_path = QLatin1String(""),
                   const QString& language = QLatin1String(""), const QString& program_type = QLatin1String(""),
                   const QString& program_path = QLatin1String(""), const QString& program_code = QLatin1String(""),
                   const QString& description = QLatin1String(""));
    bool actionRemove(QStandardItem* item);
    void actionEdit(QStandardItem* item);
    // Appends an item made from `record` as the last row, makes it the
    // list's current item and marks the preset modified.
    QStandardItem* addItem(const ItemRecord& record);
    // Takes the item's row out of the items and marks the preset modified.
    void removeItem(QStandardItem* item);
    void itemContextMenu(const QPoint& pos);
    // The context menu for a shown row (none: the entries of empty space) at
    // a screen position; the keyboard opens it at the current item. Items of
    // other presets found by the search offer only what does not change a
    // preset.
    void showMenu(const ShownItem& shown, const QPoint& globalPos);

private:
    // Runs the item editor prefilled with a record; its result, or nothing
    // when the user cancelled.
    std::optional<ItemRecord> runEditor(const ItemRecord& fields);
    void fillMenu(QMenu& menu, const ShownItem& shown, const std::function<void(std::function<void()>)>& guarded);

    PaletteContext& m_context;
    PresetCommands& m_presets;
    PaletteSearch& m_search;
    const RunLog& m_runs;
};

} // namespace tvk
