// The filter proxy keeps the names it filters on beside the model; whatever
// happens to the model, the shown rows must be those whose current name
// matches.

#include "items/ItemFilterProxy.h"
#include "roles.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <memory>

namespace roles = tvk::roles;

// Compares two answers to the same question: shown() asks the proxy, which may use kept names, and
// expected() works the rows out from the model. A name that the proxy failed to update shows up as
// a difference between the lists. Each test starts from the five rows and the pattern "b" set in
// init().
class tst_FilterTextCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void followsTheModel_data();
    void followsTheModel();
    void aNewFilterRoleIsRead();
    void newSourceModelIsRead();

private:
    // The new item has no owner until the caller puts it into a model.
    QStandardItem* item(const QString& name);
    QStringList expected() const;
    QStringList shown() const;

    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<tvk::ItemFilterProxy> m_proxy;
};

using Change = std::function<void(QStandardItemModel&)>;
// Lets a function be stored in a QVariant, which a column of a test table requires.
Q_DECLARE_METATYPE(Change)

QStandardItem* tst_FilterTextCache::item(const QString& name)
{
    auto* created = new QStandardItem(name);
    created->setData(name, roles::name_role);
    // Contains no "b" but does contain "name", which aNewFilterRoleIsRead() uses to tell the two
    // roles apart.
    created->setData(QStringLiteral("not the name"), roles::description_role);
    return created;
}

// The names of the source rows that the pattern accepts, in source order.
QStringList tst_FilterTextCache::expected() const
{
    // Takes only the pattern text from the proxy and matches it with an expression of its own, so
    // a mistake in the proxy's matching is not repeated here.
    const QRegularExpression expression(m_proxy->filterExpression().pattern(),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Asks for the role the proxy filters on now, so the result stays right after a change of
        // role.
        const QString name = m_model->index(row, 0).data(m_proxy->filterRole()).toString();
        if (expression.match(name).hasMatch())
            names.append(name);
    }
    return names;
}

QStringList tst_FilterTextCache::shown() const
{
    QStringList names;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        names.append(m_proxy->index(row, 0).data(m_proxy->filterRole()).toString());
    return names;
}

void tst_FilterTextCache::init()
{
    m_model = std::make_unique<QStandardItemModel>();
    for (const char* name : {"Build", "Clean", "rebuild", "Bake", "Deploy"})
        m_model->appendRow(item(QString::fromUtf8(name)));
    m_proxy = std::make_unique<tvk::ItemFilterProxy>();
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterRole(roles::name_role);
    m_proxy->setSourceModel(m_model.get());
    // Filters once before any change, so each test starts with names that the proxy has already
    // read: "Clean" and "Deploy" are out.
    m_proxy->setFilterPattern(QStringLiteral("b"));
    QCOMPARE(shown(), (QStringList{"Build", "rebuild", "Bake"}));
}

void tst_FilterTextCache::cleanup()
{
    // The proxy refers to the model, so it is destroyed first.
    m_proxy.reset();
    m_model.reset();
}

void tst_FilterTextCache::followsTheModel_data()
{
    QTest::addColumn<Change>("change");
    // The table is filled before init() has built a model, so each row holds a function that is
    // given the model later.
    QTest::newRow("rows appended") << Change([this](QStandardItemModel& m) {
        m.appendRow(item(QStringLiteral("Bundle")));
        m.appendRow(item(QStringLiteral("Zip")));
    });
    // Every row from index 1 on moves down by one, so names kept by row number must move with
    // them.
    QTest::newRow("row inserted in the middle")
        << Change([this](QStandardItemModel& m) { m.insertRow(1, item(QStringLiteral("Backup"))); });
    // Two empty rows arrive first and get their items afterwards, so the proxy sees an insertion
    // and then changes to those rows.
    QTest::newRow("several rows inserted at the top") << Change([this](QStandardItemModel& m) {
        m.insertRows(0, 2);
        m.setItem(0, item(QStringLiteral("Bob")));
        m.setItem(1, item(QStringLiteral("Alice")));
    });
    // Takes out "Clean" and "rebuild", one hidden and one shown row, and "Bake" moves up from row
    // 3 to row 1.
    QTest::newRow("rows removed") << Change([](QStandardItemModel& m) { m.removeRows(1, 2); });
    QTest::newRow("name changed to match")
        << Change([](QStandardItemModel& m) { m.item(1)->setData(QStringLiteral("Bclean"), roles::name_role); });
    QTest::newRow("name changed to not match")
        << Change([](QStandardItemModel& m) { m.item(0)->setData(QStringLiteral("Make"), roles::name_role); });
    // The text matches "b" but sits in another role, so "Clean" must stay hidden.
    QTest::newRow("other role changed") << Change([](QStandardItemModel& m) {
        m.item(1)->setData(QStringLiteral("b b b"), roles::description_role);
    });
    // Rows trade places with none added or removed: the order becomes rebuild, Deploy, Clean,
    // Build, Bake.
    QTest::newRow("sorted") << Change([](QStandardItemModel& m) {
        m.setSortRole(roles::name_role);
        m.sort(0, Qt::DescendingOrder);
    });
    QTest::newRow("emptied") << Change([](QStandardItemModel& m) { m.removeRows(0, m.rowCount()); });
    // Clearing resets the whole model, and the new rows reuse the numbers 0 and 1, which must not
    // bring back "Build" or "Clean".
    QTest::newRow("cleared and refilled") << Change([this](QStandardItemModel& m) {
        m.clear();
        m.appendRow(item(QStringLiteral("Blend")));
        m.appendRow(item(QStringLiteral("Cut")));
    });
    // "Übersicht" matches through the "b" after its first letter, so kept names must stay intact
    // beyond ASCII.
    QTest::newRow("non-ASCII names") << Change([this](QStandardItemModel& m) {
        m.appendRow(item(QStringLiteral("Übersicht")));
        m.appendRow(item(QStringLiteral("BÜRO")));
    });
}

void tst_FilterTextCache::followsTheModel()
{
    QFETCH(Change, change);
    // Runs on the model that init() made for this row, with the filter on "b" already in force.
    change(*m_model);
    QCOMPARE(shown(), expected());
    // And again under another pattern, now that the change is behind it.
    m_proxy->setFilterPattern(QStringLiteral("e"));
    QCOMPARE(shown(), expected());
    // Anchored at both ends, so a name kept with extra or missing characters would fail here
    // though it passes a one-letter pattern.
    m_proxy->setFilterPattern(QStringLiteral("^b.*d$"));
    QCOMPARE(shown(), expected());
}

void tst_FilterTextCache::aNewFilterRoleIsRead()
{
    m_proxy->setFilterRole(roles::description_role);
    // The pattern is still "b", and "not the name" has none. Any row shown would come from names
    // read under the old role.
    QCOMPARE(shown(), QStringList());
    m_proxy->setFilterPattern(QStringLiteral("name"));
    QCOMPARE(shown().size(), m_model->rowCount());
}

void tst_FilterTextCache::newSourceModelIsRead()
{
    QStandardItemModel other;
    other.appendRow(item(QStringLiteral("Bolt")));
    other.appendRow(item(QStringLiteral("Nut")));
    m_proxy->setSourceModel(&other);
    // The pattern outlives the change of model, so "Nut" is left out without setting it again.
    QCOMPARE(shown(), QStringList{QStringLiteral("Bolt")});
    other.appendRow(item(QStringLiteral("Beam")));
    QCOMPARE(shown(), (QStringList{"Bolt", "Beam"}));
    m_model->appendRow(item(QStringLiteral("Bat"))); // the old model no longer counts
    QCOMPARE(shown(), (QStringList{"Bolt", "Beam"}));
    // The other model ends with this function, so the proxy is put back on the member model before
    // that happens.
    m_proxy->setSourceModel(m_model.get());
}

QTEST_MAIN(tst_FilterTextCache)
#include "tst_filtertextcache.moc"
