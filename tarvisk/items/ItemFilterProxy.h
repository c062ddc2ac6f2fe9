#pragma once

#include "items/FilterTextCache.h"
#include "items/FuzzyRanking.h"
#include "items/NameMatcher.h"
#include "tarvisk_export.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QRegularExpression>

namespace tvk {

// How the filter text is matched against the items.
enum class MatchMode {
    // A case-insensitive regular expression on the name that may match
    // anywhere; the list keeps its own order.
    Regex,
    // The typed letters in order in the name (or, weaker, the description),
    // ranked by how well they match, then by the user's standing with the
    // item (ItemStanding). Without text the list keeps its own order.
    Fuzzy,
};

// What ranks the items of the list beyond their match, asked by item name.
class ItemStanding {
public:
    virtual ~ItemStanding() = default;
    // Counts up whenever an answer may have changed.
    virtual quint64 revision() const = 0;
    // Once before a series of questions.
    virtual void refresh() = 0;
    // False when no item has any standing: nothing needs asking.
    virtual bool hasAny() const = 0;
    virtual Standing standingOf(const QString& itemName) const = 0;
};

// The item list's filtered (and, in fuzzy mode, ranked) view of the items of
// a flat model. The order is held here as a plain list of source rows that
// a new pattern builds again in one pass: sorting through a generic sorting
// proxy costs a model index per comparison, far too slow for a keystroke on
// a large list. Changes of the model are followed row by row, as a dynamic
// proxy does: rows inserted, removed or renamed are shown, hidden or moved
// with signals of their own, so that the current item and the selection
// stay where they were.
class TARVISK_EXPORT ItemFilterProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit ItemFilterProxy(QObject* parent = nullptr);
    ~ItemFilterProxy() override;

    void setSourceModel(QAbstractItemModel* model) override;

    // The role holding the text the filter reads (the name); the display
    // role until set.
    void setFilterRole(int role);
    int filterRole() const { return m_role; }
    // The role of the weaker text of fuzzy matching (the description).
    void setSecondaryRole(int role);
    // Filtering always follows the model's changes; kept for callers that
    // say so.
    void setDynamicSortFilter(bool) {}

    void setMatchMode(MatchMode mode);
    MatchMode matchMode() const { return m_mode; }
    void setFilterPattern(const QString& pattern);
    QString filterPattern() const { return m_pattern; }
    const QRegularExpression& filterExpression() const { return m_matcher.expression(); }
    // Whether the list is in ranked order now (fuzzy mode with text).
    bool isRanked() const;

    // Not owned; null for none. Asked again when its revision changes.
    void setStanding(ItemStanding* standing);
    // Ranks again with the standing as it is now, when it changed.
    void rankAgain();

    // The source row of every shown row, in shown order.
    const QList<int>& shownSourceRows() const { return m_rows; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    // Assistive technology reads an item's name and description.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void filterRoleChanged(int role);

private:
    void connectSource(QAbstractItemModel* model);
    bool accepts(int sourceRow) const;
    QString textOf(int sourceRow, int role) const;
    // Scores every source row for the present fuzzy letters.
    void scoreAll();
    const FoldedItem& folded(int sourceRow);
    void foldRows(int first, int last);
    void refreshStanding();
    Standing standingAt(int sourceRow) const;
    bool ranksBefore(int a, int b) const;
    // The shown rows worked out again; and the same as one layout change of
    // the view's rows.
    QList<int> computeRows();
    void relayout();
    void beginLayout();
    void endLayout();
    int proxyRowOf(int sourceRow) const;
    int insertionPoint(int sourceRow) const;
    void showRow(int sourceRow);
    void hideRow(int proxyRow);

    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);

    // The source's columns, asked once per change rather than for every
    // index a view asks for.
    int m_columns = 0;
    int m_role = Qt::DisplayRole;
    int m_secondaryRole = -1;
    MatchMode m_mode = MatchMode::Regex;
    QString m_pattern;
    NameMatcher m_matcher;
    FuzzyPattern m_fuzzy;
    FilterTextCache m_texts;

    // Shown rows: the source row of each, and (worked out when needed) the
    // shown row of each source row, -1 for hidden ones.
    QList<int> m_rows;
    mutable QList<int> m_proxyOf;
    mutable bool m_proxyOfStale = true;

    // Fuzzy mode: the folded texts of every source row, and each row's score
    // for the present letters.
    QList<FoldedItem> m_folded;
    QList<bool> m_foldedReady;
    QList<int> m_scores;
    FuzzyMatches m_matches;

    ItemStanding* m_standing = nullptr;
    quint64 m_standingRevision = 0;
    bool m_standingKnown = false;
    QList<Standing> m_standings;

    // Persistent indexes across a layout change, by their source items.
    QModelIndexList m_layoutFrom;
    QList<QPersistentModelIndex> m_layoutSources;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tvk
