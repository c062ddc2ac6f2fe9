/*
 * Runs the add, edit and remove commands for items and builds the context menu of the item list.
 * Adding and editing pass an ItemRecord through the modal editor and, when a result comes back,
 * write it to the window's source model and mark the window modified. For the menu, a position is
 * turned into a source item, fillMenu adds the entries, and a command chosen there runs through a
 * guard that holds its exception until the menu has been deleted.
 */
#include "ItemCommands.h"

#include "DroppableListView.h"
#include "EntryEditorDlg.h"
#include "ItemFactory.h"
#include "ItemFilterProxy.h"
#include "ModalDialogs.h"
#include "PaletteKeys.h"
#include "RecentRunsMenu.h"
#include "roles.h"
#include "tarvisk.h"

#include <QAction>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>

#include <exception>

namespace tvk {

ItemCommands::ItemCommands(tarvisk& window)
    : m_window(window)
{
}

std::optional<ItemRecord> ItemCommands::runEditor(const ItemRecord& fields)
{
    EntryEditorDlg editor(&m_window, m_window.getAvailableLanguages(), fields.name, fields.description,
                          fields.icon_path, fields.language, fields.program_type, fields.program_path,
                          fields.program_code, m_window.ui);
    // Blocks in a nested event loop until the dialog closes, so the result is read only
    // afterwards; an empty one makes the callers return without a change.
    editor.exec_();
    return editor.result;
}

void ItemCommands::actionNew(const QString& name, const QString& icon_path, const QString& language,
                             const QString& program_type, const QString& program_path, const QString& program_code,
                             const QString& description)
{
    // The record is filled by position: description is third here although it is the last
    // parameter, and createItem takes it last again.
    const std::optional<ItemRecord> result =
        runEditor(ItemRecord{name, icon_path, description, language, program_type, program_path, program_code});
    if (!result)
        return;
    QStandardItem* item = m_window.createItem(result->name, result->icon_path, result->language,
                                              result->program_type, result->program_path, result->program_code,
                                              result->description);
    m_window.itemsModel->appendRow(item);
    m_window.setModified(true);
}

void ItemCommands::actionEdit(QStandardItem* item)
{
    // The editor is modal, but the item may still go (a preset closed from a
    // nested command); look it up again by position afterwards.
    const QPersistentModelIndex where(item->index());
    const std::optional<ItemRecord> result = runEditor(itemfactory::recordOf(item));
    // The persistent index follows its row when others are inserted or removed above it and turns
    // invalid when the row itself goes. The item pointer is not used after the editor returns,
    // since it may have been deleted.
    if (!result || !where.isValid())
        return;
    itemfactory::update(m_window.itemsModel->itemFromIndex(where), *result, m_window.getIcon(result->icon_path));
    m_window.setModified(true);
}

bool ItemCommands::actionRemove(QStandardItem* item)
{
    const QString name = item->data(roles::name_role).toString();
    const QMessageBox::StandardButton answer = ModalDialogs::instance().question(
        m_window.ui, QStringLiteral("remove?"), QStringLiteral("Remove Item \"%1\"?").arg(name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    m_window.removeItem(item);
    m_window.setModified(true);
    return true;
}

QStandardItem* ItemCommands::itemAt(const QPoint& pos) const
{
    // The view counts in proxy rows while the items live in the source model, so the hit is mapped
    // back. Empty space gives null, for which fillMenu leaves out Remove and Edit.
    const QModelIndex proxyIndex = m_window.widgets().itemList->indexAt(pos);
    if (!proxyIndex.isValid())
        return nullptr;
    return m_window.itemsModel->itemFromIndex(m_window.itemsProxyModel->mapToSource(proxyIndex));
}

void ItemCommands::fillMenu(QMenu& menu, QStandardItem* item,
                            const std::function<void(std::function<void()>)>& guarded)
{
    const auto add = [&](const QString& text, std::function<void()> command,
                         PaletteCommand keys = PaletteCommand::None) {
        // Entries belong to the window, as the menu does.
        auto* action = new QAction(text, m_window.ui);
        // Shown beside the entry only: the keys themselves are the window's.
        action->setShortcut(palettekeys::shownKeyOf(keys));
        action->setShortcutVisibleInContextMenu(true);
        // The lambda holds its own copies of both callables, because add's parameters are gone
        // when an entry is chosen. The guard still refers to a local of showMenu, so an entry must
        // not fire after showMenu has returned.
        QObject::connect(action, &QAction::triggered, action, [guarded, command] { guarded(command); });
        menu.addAction(action);
    };
    add(QStringLiteral("Add Item"), [this] { m_window.actionNew(); }, PaletteCommand::AddItem);
    if (item) {
        // Bound now: the command acts on the item under the mouse whatever
        // the selection is when it runs.
        const QPersistentModelIndex where(item->index());
        const auto bound = [this, where](auto command) {
            return [this, where, command] {
                if (where.isValid())
                    command(m_window.itemsModel->itemFromIndex(where));
            };
        };
        add(QStringLiteral("Remove Item"), bound([this](QStandardItem* it) { m_window.actionRemove(it); }),
            PaletteCommand::RemoveItem);
        add(QStringLiteral("Edit Item"), bound([this](QStandardItem* it) { m_window.actionEdit(it); }),
            PaletteCommand::EditItem);
    }
    menu.addSeparator();
    add(QStringLiteral("Close Preset"), [this] { m_window.actionClose(); });
    add(QStringLiteral("Remove Preset"), [this] { m_window.actionRemovePreset(); });
    add(QStringLiteral("Save Preset"), [this] { m_window.actionSave(); }, PaletteCommand::SavePreset);
    add(QStringLiteral("Save Preset As"), [this] { m_window.actionSaveAs(); }, PaletteCommand::SavePresetAs);
    add(QStringLiteral("Reload Preset"), [this] { m_window.reloadPreset(); });
    // Acts on the entry added last, so it must stay between the Reload Preset entry and the
    // separator, which is an action too.
    menu.actions().constLast()->setEnabled(m_window.preset.has_value());
    menu.addSeparator();
    recentruns::addTo(menu, m_window.runLog(), m_window.ui);
}

void ItemCommands::itemContextMenu(const QPoint& pos)
{
    showMenu(itemAt(pos), m_window.widgets().itemList->viewport()->mapToGlobal(pos));
}

void ItemCommands::showMenu(QStandardItem* item, const QPoint& globalPos)
{
    // A failing command must not unwind through the menu's event loop: it is
    // kept and raised again once the menu has closed.
    std::exception_ptr failure;
    const auto guarded = [&failure](const std::function<void()>& command) {
        try {
            command();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QPointer<QMenu> menu = new QMenu(m_window.ui);
    fillMenu(*menu, item, guarded);
    ModalDialogs::instance().execMenu(menu, globalPos);
    // The menu is a child of the window. If the window was destroyed during the nested loop, menu
    // and entries went with it, the pointer reads null and nothing is left to delete.
    if (menu) {
        // The entries are children of the window; release them with the menu.
        qDeleteAll(menu->actions());
        delete menu.data();
    }
    // Comes last, so that raising the exception does not skip the deletion above.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tvk
