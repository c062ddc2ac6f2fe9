/*
 * List model over an index snapshot: each row holds a position in the snapshot's items, and data()
 * reads the item through it without copying the list. show() swaps snapshot and rows together,
 * since positions mean nothing in another snapshot, and carries the view's current item and
 * selection over to the new rows.
 */
#include "search/SearchResults.h"

#include "items/PictureService.h"
#include "roles.h"

#include <QPixmap>

#include <utility>

namespace tvk {

namespace {

// The item of `snapshot` that stands for `item` of another snapshot: the same
// preset, name and occurrence; -1 when it is gone.
int sameItemIn(const IndexSnapshot& snapshot, const IndexSnapshot& other, const IndexedItem& item)
{
    // Positions differ between snapshots, so the preset is looked up by name, and only its own
    // range of items is searched.
    const int preset = snapshot.presetNamed(other.presets.at(item.preset).name);
    if (preset < 0)
        return -1;
    const IndexedPreset& found = snapshot.presets.at(preset);
    for (int row = found.first; row < found.first + found.count; ++row) {
        const IndexedItem& candidate = snapshot.items.at(row);
        if (candidate.name == item.name && candidate.occurrence == item.occurrence)
            return row;
    }
    return -1;
}

} // namespace

SearchResults::SearchResults(std::shared_ptr<PictureService> pictures, QObject* parent)
    : QAbstractListModel(parent)
    , m_pictures(std::move(pictures))
{
}

std::shared_ptr<const IndexSnapshot> SearchResults::show(std::shared_ptr<const IndexSnapshot> snapshot, QList<int> rows)
{
    // A layout change rather than a model reset, because a reset would lose the persistent
    // indexes.
    Q_EMIT layoutAboutToBeChanged();
    // The few persistent rows (the current item, the selection) are found
    // again by the item they show, in the new snapshot if it is another.
    const QModelIndexList from = persistentIndexList();
    QList<int> items;
    items.reserve(from.size());
    for (const QModelIndex& index : from) {
        const IndexedItem* item = itemAt(index.row());
        int row = -1;
        // Has to run before the exchange below, while m_rows and m_snapshot still describe the old
        // rows. Within one snapshot the item's position is enough.
        if (item && snapshot)
            row = snapshot == m_snapshot ? m_rows.at(index.row()) : sameItemIn(*snapshot, *m_snapshot, *item);
        items.append(row);
    }
    // The old snapshot is returned, not freed here, so the caller decides where its items go.
    std::shared_ptr<const IndexSnapshot> before = std::exchange(m_snapshot, std::move(snapshot));
    m_rows = std::move(rows);
    QModelIndexList to;
    to.reserve(from.size());
    for (int i = 0; i < from.size(); ++i) {
        // With old rows 4, 7, 9 and row 1 current, the item is 7; new rows 7, 9 put it at row 0.
        // An item filtered out gets an invalid index, which ends its selection.
        const qsizetype shown = items.at(i) < 0 ? -1 : m_rows.indexOf(items.at(i));
        to.append(shown < 0 ? QModelIndex() : index(static_cast<int>(shown), from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
    return before;
}

const IndexedItem* SearchResults::itemAt(int row) const
{
    // Only the row is checked: the positions given to show() must lie within its snapshot's items.
    if (!m_snapshot || row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_snapshot->items.at(m_rows.at(row));
}

QString SearchResults::presetNameAt(int row) const
{
    const IndexedItem* item = itemAt(row);
    return item ? m_snapshot->presets.at(item->preset).name : QString();
}

int SearchResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

Qt::ItemFlags SearchResults::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant SearchResults::data(const QModelIndex& index, int role) const
{
    const IndexedItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item)
        return QVariant();
    switch (role) {
    case roles::name_role:
    case Qt::AccessibleTextRole:
        return item->name;
    case roles::description_role:
        return item->description;
    case Qt::AccessibleDescriptionRole:
        // Both values go in with one arg() call, so a "%2" inside a description stays as it is.
        return QStringLiteral("%1 (preset %2)").arg(item->description, presetNameAt(index.row()));
    case roles::preset_name_role:
        return presetNameAt(index.row());
    case roles::icon_path_role:
        return item->iconPath;
    case roles::icon_ready_role:
        return QVariant::fromValue(m_pictures ? m_pictures->pictureToDraw(item->iconPath) : QPixmap());
    case roles::icon_role:
        return QVariant::fromValue(m_pictures ? m_pictures->picture(item->iconPath) : QPixmap());
    default:
        return QVariant();
    }
}

} // namespace tvk
