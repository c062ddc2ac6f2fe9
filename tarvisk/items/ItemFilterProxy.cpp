/*
 * Shows the top-level rows of a source model that pass a pattern, in source order or, for a
 * non-empty fuzzy pattern, ranked by score and standing. m_rows holds the source row of each shown
 * row; m_proxyOf is its inverse, rebuilt on demand, so code that changes m_rows must also set
 * m_proxyOfStale. A changed setting recomputes m_rows as one layout change, while most source
 * signals patch it between the matching begin and end calls. Folded texts, scores and standings
 * are caches by source row, shifted or dropped when source rows move.
 */
#include "items/ItemFilterProxy.h"

#include "roles.h"

#include <algorithm>

namespace tvk {

namespace {

// Beyond this many rows shown at once in ranked order, one new layout is
// cheaper than an insertion each.
constexpr int rankedInsertions = 32;

} // namespace

ItemFilterProxy::ItemFilterProxy(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

ItemFilterProxy::~ItemFilterProxy()
{
    // Done while the members still exist: the connected lambdas use them, and the QObject base
    // would drop the connections only after they are destroyed.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
}

void ItemFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Before anything of ours connects: the names must be current when rows
    // that were just inserted or changed are filtered.
    m_texts.attach(model, m_role);
    QAbstractProxyModel::setSourceModel(model);
    m_folded.clear();
    m_foldedReady.clear();
    m_scores.clear();
    m_matches.forget();
    m_standingKnown = false;
    if (model)
        connectSource(model);
    m_columns = model ? model->columnCount() : 0;
    // Needs the new source and the emptied caches from above. It runs inside the reset, so a view
    // does not meet old row numbers with the new model.
    m_rows = computeRows();
    m_proxyOfStale = true;
    endResetModel();
}

void ItemFilterProxy::connectSource(QAbstractItemModel* model)
{
    // Opened by a signal sent before the change and closed by afterReset, so the two must stay
    // connected in pairs. Column changes use the same pair and reach the views as a reset.
    const auto reset = [this] { beginResetModel(); };
    const auto afterReset = [this] {
        m_folded.clear();
        m_foldedReady.clear();
        m_scores.clear();
        m_matches.forget();
        m_standingKnown = false;
        m_columns = sourceModel() ? sourceModel()->columnCount() : 0;
        m_rows = computeRows();
        m_proxyOfStale = true;
        endResetModel();
    };
    // Row moves in the source are handled as layout changes too: once filtered or ranked, a block
    // moved there need not be one block here.
    const auto layoutBefore = [this] { beginLayout(); };
    const auto layoutAfter = [this] {
        // Rows moved: whatever was kept by row is kept in the wrong place.
        m_folded.clear();
        m_foldedReady.clear();
        m_scores.clear();
        m_matches.forget();
        m_standingKnown = false;
        m_rows = computeRows();
        m_proxyOfStale = true;
        endLayout();
    };
    m_connections = {
        connect(model, &QAbstractItemModel::dataChanged, this, &ItemFilterProxy::sourceDataChanged),
        connect(model, &QAbstractItemModel::rowsInserted, this, &ItemFilterProxy::sourceRowsInserted),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &ItemFilterProxy::sourceRowsAboutToBeRemoved),
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemFilterProxy::sourceRowsRemoved),
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, reset),
        connect(model, &QAbstractItemModel::modelReset, this, afterReset),
        connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, reset),
        connect(model, &QAbstractItemModel::columnsInserted, this, afterReset),
        connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, reset),
        connect(model, &QAbstractItemModel::columnsRemoved, this, afterReset),
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, layoutBefore),
        connect(model, &QAbstractItemModel::layoutChanged, this, layoutAfter),
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, layoutBefore),
        connect(model, &QAbstractItemModel::rowsMoved, this, layoutAfter),
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    // Vertical sections are numbered by source row, which differs from the shown
                    // row, so only changes of the column headers are passed on.
                    if (orientation == Qt::Horizontal)
                        Q_EMIT headerDataChanged(orientation, first, last);
                }),
        connect(model, &QObject::destroyed, this,
                [this] {
                    // This signal comes from the source's QObject destructor, when its model part
                    // is already gone. The rows are therefore emptied without asking the source
                    // for anything.
                    beginResetModel();
                    m_rows.clear();
                    m_columns = 0;
                    m_folded.clear();
                    m_foldedReady.clear();
                    m_scores.clear();
                    m_matches.forget();
                    m_proxyOfStale = true;
                    endResetModel();
                }),
    };
}

// ---- settings -----------------------------------------------------------

void ItemFilterProxy::setFilterRole(int role)
{
    if (role == m_role)
        return;
    m_role = role;
    m_texts.setRole(role);
    m_folded.clear();
    m_foldedReady.clear();
    m_matches.forget();
    m_standingKnown = false;
    // Sent before the rows are recomputed, so a listener that reads the model here still finds the
    // old ones.
    Q_EMIT filterRoleChanged(role);
    relayout();
}

void ItemFilterProxy::setSecondaryRole(int role)
{
    if (role == m_secondaryRole)
        return;
    m_secondaryRole = role;
    m_folded.clear();
    m_foldedReady.clear();
    m_matches.forget();
    // The second text counts only in ranking. Otherwise the dropped folds are simply made again
    // when next needed.
    if (isRanked())
        relayout();
}

void ItemFilterProxy::setMatchMode(MatchMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The folded texts stay (and follow the model) once made: switching
    // back and forth does not fold every item again.
    m_scores = {};
    m_matches.forget();
    relayout();
}

void ItemFilterProxy::setFilterPattern(const QString& pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    // Both matchers are built whatever the mode, so setMatchMode can switch without the pattern
    // being set again.
    m_matcher = NameMatcher(pattern);
    m_fuzzy = FuzzyPattern(pattern);
    relayout();
}

bool ItemFilterProxy::isRanked() const
{
    // Fuzzy mode with an empty pattern is not ranked: it shows all rows in source order.
    return m_mode == MatchMode::Fuzzy && !m_fuzzy.isEmpty();
}

void ItemFilterProxy::setStanding(ItemStanding* standing)
{
    m_standing = standing;
    m_standingKnown = false;
    if (isRanked())
        relayout();
}

void ItemFilterProxy::rankAgain()
{
    if (!isRanked() || !m_standing)
        return;
    m_standing->refresh();
    // An unchanged revision means the present order still stands, and the views are spared a
    // layout change. With revision 7 noted, 7 returns here and 8 goes on to relayout.
    if (m_standingKnown && m_standing->revision() == m_standingRevision)
        return;
    relayout();
}

// ---- matching -----------------------------------------------------------

QString ItemFilterProxy::textOf(int sourceRow, int role) const
{
    // The held names cover the filter role only; another role, or a row not held, is read from
    // column 0 of the source. A negative role stands for no text and gives an empty string.
    if (role == m_role) {
        if (const QString* held = m_texts.find(sourceRow))
            return *held;
    }
    return role < 0 ? QString() : sourceModel()->index(sourceRow, 0).data(role).toString();
}

bool ItemFilterProxy::accepts(int sourceRow) const
{
    // Fuzzy mode does no matching here but reads the score, so a row must be scored before it is
    // asked about. A row beyond the scores counts as no match.
    if (m_mode == MatchMode::Fuzzy)
        return m_fuzzy.isEmpty() || (sourceRow < m_scores.size() && m_scores.at(sourceRow) != FuzzyPattern::noMatch);
    if (m_pattern.isEmpty())
        return true;
    // Held names are tested in place: no variant, no copy, and whether each
    // is plain ASCII noted once.
    if (const QString* name = m_texts.find(sourceRow))
        return m_matcher.matches(*name, m_texts.isAscii(sourceRow));
    return m_matcher.matches(textOf(sourceRow, m_role));
}

const FoldedItem& ItemFilterProxy::folded(int sourceRow)
{
    // Folds both texts of a row on first use; clearing the ready flag is enough to have them made
    // again. The reference returned points into m_folded and does not outlive a change of that
    // list's size.
    if (!m_foldedReady.at(sourceRow)) {
        m_folded[sourceRow] = {FoldedText(textOf(sourceRow, m_role)), FoldedText(textOf(sourceRow, m_secondaryRole))};
        m_foldedReady[sourceRow] = true;
    }
    return m_folded.at(sourceRow);
}

void ItemFilterProxy::foldRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        folded(row);
}

void ItemFilterProxy::scoreAll()
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // A differing size means the folds were dropped or not made yet. The new lists start with no
    // row ready, and the matches kept from the old ones are forgotten.
    if (m_folded.size() != rows) {
        m_folded = QList<FoldedItem>(rows);
        m_foldedReady = QList<bool>(rows, false);
        m_matches.forget();
    }
    const QList<ScoredRow>& found =
        m_matches.find(m_fuzzy, rows, [this](int row) -> const FoldedItem& { return folded(row); });
    // Rows that find does not list stay at noMatch. With 4 rows and only row 2 found at 15, the
    // scores are noMatch, noMatch, 15, noMatch.
    m_scores = QList<int>(rows, FuzzyPattern::noMatch);
    for (const ScoredRow& scored : found)
        m_scores[scored.row] = scored.score;
}

void ItemFilterProxy::refreshStanding()
{
    if (!m_standing) {
        m_standings.clear();
        return;
    }
    m_standing->refresh();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // An empty list is current too, since it stands for no item having a standing. A filled one
    // must also have an entry for each source row.
    if (m_standingKnown && m_standing->revision() == m_standingRevision
        && (m_standings.isEmpty() || m_standings.size() == rows))
        return;
    m_standingKnown = true;
    m_standingRevision = m_standing->revision();
    m_standings.clear();
    // Leaving the list empty lets computeRows rank without looking standings up, and standingAt
    // then gives the default.
    if (!m_standing->hasAny())
        return;
    m_standings.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_standings[row] = m_standing->standingOf(textOf(row, m_role));
}

Standing ItemFilterProxy::standingAt(int sourceRow) const
{
    return sourceRow < m_standings.size() ? m_standings.at(sourceRow) : Standing();
}

bool ItemFilterProxy::ranksBefore(int a, int b) const
{
    // Both rows must already have a score, while a missing standing falls back to the default.
    return tvk::ranksBefore({a, m_scores.at(a)}, standingAt(a), {b, m_scores.at(b)}, standingAt(b));
}

QList<int> ItemFilterProxy::computeRows()
{
    QList<int> rows;
    const QAbstractItemModel* model = sourceModel();
    const int count = model ? model->rowCount() : 0;
    // This branch also renews the scores and standings as a side effect; insertionPoint and the
    // handlers of source changes later compare rows by them.
    if (isRanked()) {
        scoreAll();
        refreshStanding();
        QList<ScoredRow> matched;
        matched.reserve(count);
        for (int row = 0; row < count; ++row) {
            if (m_scores.at(row) != FuzzyPattern::noMatch)
                matched.append({row, m_scores.at(row)});
        }
        if (m_standings.isEmpty())
            return rankRows(matched);
        return rankRows(matched, [this](int row) { return standingAt(row); });
    }
    if (m_mode == MatchMode::Fuzzy || m_pattern.isEmpty()) {
        rows.resize(count);
        for (int row = 0; row < count; ++row)
            rows[row] = row;
        return rows;
    }
    for (int row = 0; row < count; ++row) {
        if (accepts(row))
            rows.append(row);
    }
    return rows;
}

// ---- the shown rows -----------------------------------------------------

void ItemFilterProxy::relayout()
{
    // The old rows must still be in m_rows when beginLayout runs and the new ones when endLayout
    // runs, because both map indexes through it.
    beginLayout();
    m_rows = computeRows();
    m_proxyOfStale = true;
    endLayout();
}

void ItemFilterProxy::beginLayout()
{
    Q_EMIT layoutAboutToBeChanged();
    // Read after the signal, since listeners may create persistent indexes in answer to it. Each
    // is remembered as a persistent source index, which the source keeps right while its own rows
    // move.
    m_layoutFrom = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_layoutFrom.size());
    for (const QModelIndex& index : std::as_const(m_layoutFrom))
        m_layoutSources.append(QPersistentModelIndex(mapToSource(index)));
}

void ItemFilterProxy::endLayout()
{
    QModelIndexList to;
    to.reserve(m_layoutSources.size());
    // A row that is no longer shown maps to an invalid index. It is appended all the same, because
    // both lists must have equal length and pair up by position.
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSources))
        to.append(mapFromSource(source));
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSources.clear();
    Q_EMIT layoutChanged();
}

int ItemFilterProxy::proxyRowOf(int sourceRow) const
{
    // Rebuilds the inverse at the first question after a change, with -1 for a hidden row. For 5
    // source rows and m_rows of 4, 0, 2 it becomes 1, -1, 2, -1, 0.
    if (m_proxyOfStale) {
        const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
        m_proxyOf = QList<int>(rows, -1);
        for (int shown = 0; shown < m_rows.size(); ++shown) {
            if (m_rows.at(shown) < rows)
                m_proxyOf[m_rows.at(shown)] = shown;
        }
        m_proxyOfStale = false;
    }
    return sourceRow >= 0 && sourceRow < m_proxyOf.size() ? m_proxyOf.at(sourceRow) : -1;
}

int ItemFilterProxy::insertionPoint(int sourceRow) const
{
    // Unranked rows are in ascending source order, so a binary search by number finds the place:
    // row 5 among 1, 4, 7 goes to 2.
    if (!isRanked())
        return static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow) - m_rows.begin());
    // Ranked rows are not sorted by number, so the search compares by rank. The row must have its
    // score already and must not yet be in m_rows.
    return static_cast<int>(std::upper_bound(m_rows.begin(), m_rows.end(), sourceRow,
                                             [this](int row, int shown) { return ranksBefore(row, shown); })
                            - m_rows.begin());
}

void ItemFilterProxy::showRow(int sourceRow)
{
    const int at = insertionPoint(sourceRow);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, sourceRow);
    m_proxyOfStale = true;
    endInsertRows();
}

void ItemFilterProxy::hideRow(int proxyRow)
{
    // Takes a shown row, unlike showRow, which takes a source row.
    beginRemoveRows(QModelIndex(), proxyRow, proxyRow);
    m_rows.removeAt(proxyRow);
    m_proxyOfStale = true;
    endRemoveRows();
}

// ---- following the source -----------------------------------------------

void ItemFilterProxy::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Rows at or after the insertion get their new source numbers: two rows inserted at 3 turn 1,
    // 3, 5 into 1, 5, 7. No shown row changes place, so nothing is announced yet.
    for (int& row : m_rows) {
        if (row >= first)
            row += count;
    }
    m_proxyOfStale = true;
    m_matches.forget();
    m_standingKnown = false;
    const bool folding = !m_folded.isEmpty();
    if (folding) {
        m_folded.insert(first, count, FoldedItem());
        m_foldedReady.insert(first, count, false);
        // In fuzzy mode folded now, while the rows come in, rather than at
        // the next key.
        if (m_mode == MatchMode::Fuzzy)
            foldRows(first, last);
    }
    if (isRanked()) {
        // Without folds scoreAll makes them for the whole grown source; otherwise a gap is opened
        // in the existing scores. Either way the loop below has an entry to write for each new
        // row.
        if (!folding)
            scoreAll();
        else
            m_scores.insert(first, count, FuzzyPattern::noMatch);
        QList<int> shown;
        for (int row = first; row <= last; ++row) {
            m_scores[row] = m_fuzzy.itemScore(folded(row).name, folded(row).description);
            if (m_scores.at(row) != FuzzyPattern::noMatch)
                shown.append(row);
        }
        // Up to 32 matching rows are inserted singly; from 33 on the whole order is computed
        // again.
        if (shown.size() > rankedInsertions) {
            relayout();
            return;
        }
        // The standings were marked unknown above and must cover the new rows before showRow
        // compares them by rank.
        refreshStanding();
        for (int row : std::as_const(shown))
            showRow(row);
        return;
    }
    // Reached in fuzzy mode only with an empty pattern; scores left from an earlier pattern are
    // kept in step with the source rows.
    if (m_mode == MatchMode::Fuzzy && !m_scores.isEmpty())
        m_scores.insert(first, count, FuzzyPattern::noMatch);
    QList<int> shown;
    for (int row = first; row <= last; ++row) {
        if (accepts(row))
            shown.append(row);
    }
    if (shown.isEmpty())
        return;
    // In the list's own order the new rows are shown side by side.
    const int at = insertionPoint(first);
    // After the shift no shown row has a number from first to last, so one insertion covers them
    // all. With 1, 5, 7 shown and new rows 3 and 4 accepted, places 1 to 2 are announced and the
    // list becomes 1, 3, 4, 5, 7.
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(shown.size()) - 1);
    for (int i = 0; i < shown.size(); ++i)
        m_rows.insert(at + i, shown.at(i));
    m_proxyOfStale = true;
    endInsertRows();
}

void ItemFilterProxy::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    QList<int> going;
    // Works before the source drops its rows, so views can still read them while they are taken
    // out. Walking the shown rows gives ascending places even in ranked order, which the grouping
    // below needs.
    for (int shown = 0; shown < m_rows.size(); ++shown) {
        if (m_rows.at(shown) >= first && m_rows.at(shown) <= last)
            going.append(shown);
    }
    // Runs of shown rows from the bottom up, so the rows above keep their
    // numbers while the lower runs go.
    int end = static_cast<int>(going.size()) - 1;
    // Shown places 2, 3 and 6 go as two removals: first 6 alone, then 2 to 3.
    while (end >= 0) {
        int start = end;
        while (start > 0 && going.at(start - 1) == going.at(start) - 1)
            --start;
        const int top = going.at(start);
        const int bottom = going.at(end);
        beginRemoveRows(QModelIndex(), top, bottom);
        m_rows.remove(top, bottom - top + 1);
        m_proxyOfStale = true;
        endRemoveRows();
        end = start - 1;
    }
}

void ItemFilterProxy::sourceRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // The removed rows have already left m_rows, so only those after them are renumbered: removing
    // 3 to 4 turns 1, 5, 7 into 1, 3, 5.
    for (int& row : m_rows) {
        if (row > last)
            row -= count;
    }
    m_proxyOfStale = true;
    m_matches.forget();
    m_standingKnown = false;
    for (QList<int>* list : {&m_scores}) {
        // A cache that does not reach the removed range, such as an empty one, has nothing to cut.
        if (last < list->size())
            list->remove(first, count);
    }
    if (last < m_folded.size()) {
        m_folded.remove(first, count);
        m_foldedReady.remove(first, count);
    }
}

void ItemFilterProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    // An empty role list means any role may have changed. Folds go stale in every mode, because
    // they are kept across mode switches, whereas the filtering below heeds the second text only
    // in fuzzy mode.
    const bool foldedText = roles.isEmpty() || roles.contains(m_role) || roles.contains(m_secondaryRole);
    if (foldedText && topLeft.column() == 0) {
        for (int row = topLeft.row(); row <= bottomRight.row() && row < m_foldedReady.size(); ++row)
            m_foldedReady[row] = false;
    }
    const bool filtered = roles.isEmpty() || roles.contains(m_role)
        || (m_mode == MatchMode::Fuzzy && roles.contains(m_secondaryRole));
    if (filtered && topLeft.column() == 0) {
        m_matches.forget();
        m_standingKnown = false;
        if (isRanked()) {
            // Rows are rescored by position below, so the list must first match the source in
            // length.
            if (m_scores.size() != sourceModel()->rowCount())
                scoreAll();
            refreshStanding();
        }
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            // The new score has to be stored before accepts and the rank comparison read it. The
            // row is then hidden, shown or moved, depending on whether it was shown before and is
            // accepted now.
            if (isRanked())
                m_scores[row] = m_fuzzy.itemScore(folded(row).name, folded(row).description);
            const int shown = proxyRowOf(row);
            const bool accepted = accepts(row);
            if (shown >= 0 && !accepted) {
                hideRow(shown);
            } else if (shown < 0 && accepted) {
                showRow(row);
            } else if (shown >= 0 && isRanked()) {
                // In its ranked place among the others.
                QList<int> others = m_rows;
                // The row is taken out before the search, as its old place may no longer fit its
                // rank; the place found counts in this shorter list.
                others.removeAt(shown);
                const int at = static_cast<int>(
                    std::upper_bound(others.begin(), others.end(), row,
                                     [this](int a, int b) { return ranksBefore(a, b); })
                    - others.begin());
                if (at != shown) {
                    // Qt wants the destination as the row to insert before, counted while the
                    // moved row is still in place. Going from 1 down to 3 therefore passes 4, and
                    // going from 3 up to 1 passes 1.
                    beginMoveRows(QModelIndex(), shown, shown, QModelIndex(), at > shown ? at + 1 : at);
                    m_rows = others;
                    m_rows.insert(at, row);
                    m_proxyOfStale = true;
                    endMoveRows();
                }
            }
        }
    }
    // Places are looked up again after the moves above. Ranked rows may lie apart, so the signal
    // spans from the lowest to the highest: places 7 and 2 announce 2 to 7, with the rows between
    // included.
    int low = -1;
    int high = -1;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int shown = proxyRowOf(row);
        if (shown < 0)
            continue;
        low = low < 0 ? shown : std::min(low, shown);
        high = std::max(high, shown);
    }
    if (low >= 0)
        Q_EMIT dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()), roles);
}

// ---- the model ----------------------------------------------------------

QModelIndex ItemFilterProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ItemFilterProxy::parent(const QModelIndex&) const
{
    return QModelIndex();
}

QModelIndex ItemFilterProxy::sibling(int row, int column, const QModelIndex& index) const
{
    // The list is flat, so a sibling is found without asking for a parent.
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

int ItemFilterProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemFilterProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool ItemFilterProxy::hasChildren(const QModelIndex& parent) const
{
    // Answered from the shown rows: the base class asks the source, which would still say yes when
    // the filter hides everything.
    return !parent.isValid() && !m_rows.isEmpty();
}

QModelIndex ItemFilterProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    // An index obtained before rows were hidden may point past the end of m_rows; it maps to an
    // invalid index instead of reading out of range.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_rows.size() || !sourceModel())
        return QModelIndex();
    return sourceModel()->index(m_rows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex ItemFilterProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return QModelIndex();
    const int shown = proxyRowOf(sourceIndex.row());
    return shown < 0 ? QModelIndex() : createIndex(shown, sourceIndex.column());
}

// The item keeps its fields under its own roles; the view's accessibility
// asks for these two.
QVariant ItemFilterProxy::data(const QModelIndex& index, int role) const
{
    if (role == Qt::AccessibleTextRole)
        role = roles::name_role;
    else if (role == Qt::AccessibleDescriptionRole)
        role = roles::description_role;
    return QAbstractProxyModel::data(index, role);
}

} // namespace tvk
