/*
 * Prepares a shown window with a known list of items and finds those items again by name or
 * position. windowWithItems replaces the opened preset's rows with its own, then leaves the window
 * unmodified and laid out. The result owns the window, so it must outlive references taken from
 * it.
 */
#pragma once

#include "DroppableListView.h"
#include "TestEnvironment.h"
#include "items/ItemFilterProxy.h"
#include "mainwindow/tarvisk.h"
#include "roles.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <memory>

// A shown window with no preset open and the given items in its list.
inline std::unique_ptr<testenv::ShownWindow> windowWithItems(const QStringList& names)
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& w = *shown->window;
    w.closePreset();
    for (const QString& name : names) {
        const tvk::ItemRecord r = testenv::record(name);
        w.itemsModel->appendRow(
            w.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    }
    // Done after the rows are in, so that a later modified flag comes from the test's own action.
    w.setModified(false);
    // Views lay out lazily; doing it now gives visualRect real positions at once.
    w.widgets().itemList->doItemsLayout();
    return shown;
}

// With duplicate names the first row wins; an unknown name gives null.
inline QStandardItem* itemNamed(const tvk::tarvisk& w, const QString& name)
{
    for (int row = 0; row < w.itemsModel->rowCount(); ++row) {
        if (w.itemsModel->item(row)->data(tvk::roles::name_role).toString() == name)
            return w.itemsModel->item(row);
    }
    return nullptr;
}

// The viewport position of an item's centre.
inline QPoint positionOf(const tvk::tarvisk& w, const QString& name)
{
    // The name must be in the list. Views work with proxy indexes, so the source index is mapped
    // first.
    const QModelIndex proxy = w.itemsProxyModel->mapFromSource(itemNamed(w, name)->index());
    return w.widgets().itemList->visualRect(proxy).center();
}

// A viewport position below every item.
inline QPoint emptySpot(const tvk::tarvisk& w)
{
    // Holds only while the items are few enough to end above the bottom three pixels.
    const QWidget* viewport = w.widgets().itemList->viewport();
    return QPoint(viewport->width() / 2, viewport->height() - 3);
}

inline QString fieldOf(const QStandardItem* item, int role)
{
    return item->data(role).toString();
}
