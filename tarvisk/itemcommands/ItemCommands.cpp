#include "itemcommands/ItemCommands.h"

#include "DroppableListView.h"
#include "EntryEditorDlg.h"
#include "ModalDialogs.h"
#include "common/HostMode.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "execution/RecentRunsMenu.h"
#include "items/ItemFactory.h"
#include "items/ItemFilterProxy.h"
#include "items/PictureService.h"
#include "keyboard/PaletteKeys.h"
#include "presets/PresetCommands.h"
#include "roles.h"
#include "search/PaletteSearch.h"

#include <QAction>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStandardItemModel>

#include <exception>

namespace tvk {

ItemCommands::ItemCommands(PaletteContext& context, PresetCommands& presets, PaletteSearch& search,
                           const RunLog& runs)
    : m_context(context)
    , m_presets(presets)
    , m_search(search)
    , m_runs(runs)
{
}

std::optional<ItemRecord> ItemCommands::runEditor(const ItemRecord& fields)
{
    EntryEditorDlg editor(&m_context, itemfactory::languagesFor(_mode), fields.name, fields.description,
                          fields.icon_path, fields.language, fields.program_type, fields.program_path,
                          fields.program_code, m_context.dialogParent());
    editor.exec_();
    return editor.result;
}

void ItemCommands::actionNew(const QString& name, const QString& icon_path, const QString& language,
                             const QString& program_type, const QString& program_path, const QString& program_code,
                             const QString& description)
{
    const std::optional<ItemRecord> result =
        runEditor(ItemRecord{name, icon_path, description, language, program_type, program_path, program_code});
    if (!result)
        return;
    addItem(*result);
}

QStandardItem* ItemCommands::addItem(const ItemRecord& record)
{
    QStandardItem* item = itemfactory::create(record, m_context.pictureService());
    m_context.items().appendRow(item);
    // What Enter runs next is what was just added, not the last one clicked.
    m_search.makeCurrent(item);
    m_context.setModified(true);
    return item;
}

void ItemCommands::actionEdit(QStandardItem* item)
{
    // The editor is modal, but the item may still go (a preset closed from a
    // nested command); look it up again by position afterwards.
    const QPersistentModelIndex where(item->index());
    const std::optional<ItemRecord> result = runEditor(itemfactory::recordOf(item));
    if (!result || !where.isValid())
        return;
    itemfactory::update(m_context.items().itemFromIndex(where), *result,
                        m_context.pictureService()->picture(result->icon_path));
    m_context.setModified(true);
}

bool ItemCommands::actionRemove(QStandardItem* item)
{
    const QString name = item->data(roles::name_role).toString();
    const QMessageBox::StandardButton answer = ModalDialogs::instance().question(
        m_context.dialogParent(), QStringLiteral("remove?"), QStringLiteral("Remove Item \"%1\"?").arg(name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    removeItem(item);
    m_context.setModified(true);
    return true;
}

void ItemCommands::removeItem(QStandardItem* item)
{
    m_context.items().removeRow(item->row());
    m_context.setModified(true);
}

void ItemCommands::fillMenu(QMenu& menu, const ShownItem& shown,
                            const std::function<void(std::function<void()>)>& guarded)
{
    QStandardItem* item = shown.item;
    const auto add = [&](const QString& text, std::function<void()> command,
                         PaletteCommand keys = PaletteCommand::None) {
        // Entries belong to the window, as the menu does.
        auto* action = new QAction(text, m_context.dialogParent());
        // Shown beside the entry only: the keys themselves are the window's.
        action->setShortcut(palettekeys::shownKeyOf(keys));
        action->setShortcutVisibleInContextMenu(true);
        QObject::connect(action, &QAction::triggered, action, [guarded, command] { guarded(command); });
        menu.addAction(action);
    };
    add(QStringLiteral("Add Item"), [this] { actionNew(); }, PaletteCommand::AddItem);
    if (item) {
        // Bound now: the command acts on the item under the mouse whatever
        // the selection is when it runs.
        const QPersistentModelIndex where(item->index());
        const auto bound = [this, where](auto command) {
            return [this, where, command] {
                if (where.isValid())
                    command(m_context.items().itemFromIndex(where));
            };
        };
        add(QStringLiteral("Remove Item"), bound([this](QStandardItem* it) { actionRemove(it); }),
            PaletteCommand::RemoveItem);
        add(QStringLiteral("Edit Item"), bound([this](QStandardItem* it) { actionEdit(it); }),
            PaletteCommand::EditItem);
    }
    // A favourite of this user, kept with the usage data; an item of a list
    // that is no saved preset has no name to keep it under.
    if (shown.isValid() && !shown.ref.preset.isEmpty()) {
        const bool pinned = m_search.isPinned(shown);
        add(QStringLiteral("Pin"), [this, shown, pinned] { m_search.setPinned(shown, !pinned); },
            PaletteCommand::PinItem);
        QAction* pin = menu.actions().constLast();
        pin->setCheckable(true);
        pin->setChecked(pinned);
    }
    menu.addSeparator();
    add(QStringLiteral("Close Preset"), [this] { m_presets.actionClose(); });
    add(QStringLiteral("Remove Preset"), [this] { m_presets.actionRemovePreset(); });
    add(QStringLiteral("Save Preset"), [this] { m_presets.actionSave(); }, PaletteCommand::SavePreset);
    add(QStringLiteral("Save Preset As"), [this] { m_presets.actionSaveAs(); }, PaletteCommand::SavePresetAs);
    add(QStringLiteral("Reload Preset"), [this] { m_presets.reloadPreset(); });
    menu.actions().constLast()->setEnabled(m_context.openPresetFile().has_value());
    add(QStringLiteral("New Preset..."), [this] { m_presets.actionNewPreset(); });
    menu.addSeparator();
    recentruns::addTo(menu, m_runs, m_context.dialogParent());
}

void ItemCommands::itemContextMenu(const QPoint& pos)
{
    const DroppableListView* list = m_context.widgets().itemList;
    showMenu(m_search.shownAt(list->indexAt(pos)), list->viewport()->mapToGlobal(pos));
}

void ItemCommands::showMenu(const ShownItem& shown, const QPoint& globalPos)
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
    QPointer<QMenu> menu = new QMenu(m_context.dialogParent());
    fillMenu(*menu, shown, guarded);
    ModalDialogs::instance().execMenu(menu, globalPos);
    if (menu) {
        // The entries are children of the window; release them with the menu.
        qDeleteAll(menu->actions());
        delete menu.data();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tvk
