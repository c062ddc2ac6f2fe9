#include "search/SearchResults.h"

#include "items/PictureService.h"
#include "roles.h"

#include <QHash>
#include <QPixmap>

namespace tvk {

namespace {

// What a row stands for across two snapshots.
QString identityOf(const IndexSnapshot& snapshot, const IndexedItem& item)
{
    return snapshot.presets.at(item.preset).name + QChar(0) + item.name + QChar(0)
        + QString::number(item.occurrence);
}

} // namespace

SearchResults::SearchResults(std::shared_ptr<PictureService> pictures, QObject* parent)
    : QAbstractListModel(parent)
    , m_pictures(std::move(pictures))
{
}

void SearchResults::show(std::shared_ptr<const IndexSnapshot> snapshot, QList<int> rows)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    QStringList identities;
    identities.reserve(from.size());
    for (const QModelIndex& index : from) {
        const IndexedItem* item = itemAt(index.row());
        identities.append(item ? identityOf(*m_snapshot, *item) : QString());
    }
    m_snapshot = std::move(snapshot);
    m_rows = std::move(rows);
    QModelIndexList to;
    to.reserve(from.size());
    if (!from.isEmpty()) {
        QHash<QString, int> rowOf;
        for (int row = 0; row < m_rows.size(); ++row)
            rowOf.insert(identityOf(*m_snapshot, m_snapshot->items.at(m_rows.at(row))), row);
        for (int i = 0; i < from.size(); ++i) {
            const auto found = identities.at(i).isEmpty() ? rowOf.cend() : rowOf.constFind(identities.at(i));
            to.append(found == rowOf.cend() ? QModelIndex() : index(*found, from.at(i).column()));
        }
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

const IndexedItem* SearchResults::itemAt(int row) const
{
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
