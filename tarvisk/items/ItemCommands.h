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

class tarvisk;

// Adding, editing and removing items through the item editor, and the item
// list's context menu.
class TARVISK_EXPORT ItemCommands {
public:
    explicit ItemCommands(tarvisk& window);
    void actionNew(const QString& name, const QString& icon_path, const QString& language,
                   const QString& program_type, const QString& program_path, const QString& program_code,
                   const QString& description);
    bool actionRemove(QStandardItem* item);
    void actionEdit(QStandardItem* item);
    void itemContextMenu(const QPoint& pos);
    // The context menu for an item (none: the entries of empty space) at a
    // screen position; the keyboard opens it at the current item.
    void showMenu(QStandardItem* item, const QPoint& globalPos);

private:
    // Runs the item editor prefilled with a record; its result, or nothing
    // when the user cancelled.
    std::optional<ItemRecord> runEditor(const ItemRecord& fields);
    QStandardItem* itemAt(const QPoint& pos) const;
    void fillMenu(QMenu& menu, QStandardItem* item, const std::function<void(std::function<void()>)>& guarded);

    tarvisk& m_window;
};

} // namespace tvk
