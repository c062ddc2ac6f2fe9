#pragma once

#include "tarvisk_export.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemModel;

namespace tvk {

// The text of one role for every top-level row of a model, kept in step with
// the model's changes. Filtering a large list then tests plain strings
// instead of asking the model for each row (which copies a variant per row).
// Attach it before anything that reads through it connects to the model, so
// that it has caught up by the time the others hear of a change.
class TARVISK_EXPORT FilterTextCache : public QObject {
    Q_OBJECT
public:
    explicit FilterTextCache(QObject* parent = nullptr);

    void attach(QAbstractItemModel* model, int role);
    void setRole(int role);
    // The text of a top-level row, or null when the row is not held.
    const QString* find(int row) const;
    // Whether the held text of a row is plain ASCII (false when not held).
    bool isAscii(int row) const { return row >= 0 && row < m_ascii.size() && m_ascii.at(row); }

private:
    QString read(int row) const;
    void rebuild();
    void keepInStep();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QPointer<QAbstractItemModel> m_model;
    int m_role = 0;
    QList<QString> m_texts;
    QList<bool> m_ascii;
};

} // namespace tvk
