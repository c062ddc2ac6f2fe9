/*
 * Keeps a list of the top-level rows' texts and a parallel list of ASCII flags, both indexed by
 * row. attach() connects to the model's signals and fills the lists through rebuild(). Inserts,
 * removals and data changes then patch only the rows concerned, while resets, layout changes and
 * moves read everything again. Both lists must change together, since find() and isAscii() use the
 * same row number.
 */
#include "items/FilterTextCache.h"

#include "items/NameMatcher.h"

#include <QAbstractItemModel>

namespace tvk {

FilterTextCache::FilterTextCache(QObject* parent)
    : QObject(parent)
{
}

void FilterTextCache::attach(QAbstractItemModel* model, int role)
{
    // Without this, attaching the same model twice would run each slot twice per change.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_role = role;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &FilterTextCache::rowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FilterTextCache::rowsRemoved);
        connect(model, &QAbstractItemModel::dataChanged, this, &FilterTextCache::dataChanged);
        // Anything that reorders or replaces rows wholesale: read all again.
        connect(model, &QAbstractItemModel::modelReset, this, &FilterTextCache::rebuild);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FilterTextCache::rebuild);
        connect(model, &QAbstractItemModel::rowsMoved, this, &FilterTextCache::rebuild);
    }
    rebuild();
}

void FilterTextCache::setRole(int role)
{
    if (role == m_role)
        return;
    m_role = role;
    rebuild();
}

const QString* FilterTextCache::find(int row) const
{
    // The pointer leads into the list itself, so it holds only until the cache next changes.
    return row >= 0 && row < m_texts.size() ? &m_texts.at(row) : nullptr;
}

QString FilterTextCache::read(int row) const
{
    return m_model ? m_model->index(row, 0).data(m_role).toString() : QString();
}

void FilterTextCache::rebuild()
{
    m_texts.clear();
    m_ascii.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    m_texts.reserve(rows);
    m_ascii.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        m_texts.append(read(row));
        m_ascii.append(NameMatcher::isAscii(m_texts.constLast()));
    }
}

void FilterTextCache::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The model already holds the new rows here, so a rebuild covers this insert too.
    if (first < 0 || first > m_texts.size()) {
        rebuild();
        return;
    }
    // Rows 2 to 4 open three empty places at 2, which the loop then fills.
    m_texts.insert(first, last - first + 1, QString());
    m_ascii.insert(first, last - first + 1, false);
    for (int row = first; row <= last; ++row) {
        m_texts[row] = read(row);
        m_ascii[row] = NameMatcher::isAscii(m_texts.at(row));
    }
    keepInStep();
}

void FilterTextCache::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // A range beyond the held rows is not cut out; keepInStep() settles it by the row count.
    if (first >= 0 && last < m_texts.size()) {
        m_texts.remove(first, last - first + 1);
        m_ascii.remove(first, last - first + 1);
    }
    keepInStep();
}

void FilterTextCache::keepInStep()
{
    // A model that reported its changes out of order: start again.
    if (m_model && m_texts.size() != m_model->rowCount())
        rebuild();
}

void FilterTextCache::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Texts come from column 0, so changes starting further right don't matter. An empty role list
    // means that any role may have changed.
    if (topLeft.parent().isValid() || topLeft.column() > 0 || (!roles.isEmpty() && !roles.contains(m_role)))
        return;
    for (int row = topLeft.row(); row <= bottomRight.row() && row < m_texts.size(); ++row) {
        m_texts[row] = read(row);
        m_ascii[row] = NameMatcher::isAscii(m_texts.at(row));
    }
}

} // namespace tvk
