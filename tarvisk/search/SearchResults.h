#pragma once

#include "search/PresetIndex.h"
#include "tarvisk_export.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

namespace tvk {

class PictureService;

// The item list's rows while the filter searches every preset: items of an
// index snapshot in the order the search chose, each with the name of its
// preset. Showing other rows keeps the current item and the selection on
// the same items where they are still shown.
class TARVISK_EXPORT SearchResults : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SearchResults(std::shared_ptr<PictureService> pictures, QObject* parent = nullptr);

    // `rows` are items of `snapshot`, in the order to show them. Gives back
    // the snapshot shown before.
    std::shared_ptr<const IndexSnapshot> show(std::shared_ptr<const IndexSnapshot> snapshot, QList<int> rows);

    const IndexSnapshot* snapshot() const { return m_snapshot.get(); }
    // The index item a row shows; null for a row that is not there.
    const IndexedItem* itemAt(int row) const;
    QString presetNameAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<PictureService> m_pictures;
    std::shared_ptr<const IndexSnapshot> m_snapshot;
    QList<int> m_rows;
};

} // namespace tvk
