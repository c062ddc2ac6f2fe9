// The index of every preset on its own, on real preset files: read away
// from the test's thread, read again only where files changed, broken files
// reported once; and an item of a preset found by name, as running an item
// of another preset finds it.

#include "TestEnvironment.h"
#include "common/FailureReport.h"
#include "presets/PresetFile.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"
#include "search/PresetIndex.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// The names may repeat, and their order is kept. Both matter to the tests, which tell items of the
// same name apart by their occurrence.
QList<tvk::ItemRecord> records(const QStringList& names)
{
    QList<tvk::ItemRecord> list;
    for (const QString& name : names)
        list.append(testenv::record(name));
    return list;
}

} // namespace

// QTest calls init() and cleanup() around each test and each data row, so each starts with a new
// index on a freshly written folder. The temporary root is shared by all of them.
class TestPresetIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsEveryPresetAwayFromThisThread();
    void readsAgainOnlyWhatChanged();
    void brokenPresetIsReportedOnceAndSkipped();
    void removedPresetLeavesTheIndex();
    void itemOfAnyPresetFoundByName();
    void newSnapshotIsFilteredForTheQuerySet_data();
    void newSnapshotIsFilteredForTheQuerySet();
    void noQueryNoFiltering();

private:
    QString file(const QString& preset) const { return m_folder + QLatin1Char('/') + preset + ".tvk"; }
    QStringList indexedNames() const;
    bool waitForRead();

    QTemporaryDir m_root;
    QString m_folder;
    std::unique_ptr<tvk::PresetIndex> m_index;
    // Atomic because the listing function that sets it is meant to run on the reading thread,
    // while the test reads it on its own.
    std::atomic<bool> m_listedHere{false};
    QStringList m_errors;
};

void TestPresetIndex::init()
{
    m_folder = tvk::PresetLibrary::forRoot(m_root.path()).personalFolder();
    // The root outlives a single test, so files left by the one before, such as a broken preset,
    // would otherwise turn up in the next index.
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
    // The repeated "Build" gives the tests an occurrence 1 beside occurrence 0.
    testenv::writePreset(file("alpha"), records({"Build", "Clean", "Build"}));
    testenv::writePreset(file("beta"), records({"Deploy"}));
    m_errors.clear();
    tvk::setErrorOutput([this](const QString& text) {
        m_errors.append(text);
        return true;
    });
    m_listedHere = false;
    const QString root = m_root.path();
    QThread* tests = QThread::currentThread();
    // The root path is captured as a copy, so the listing does not touch the temporary folder
    // object from another thread. Called on the test's thread, the function leaves a mark for the
    // test to find.
    m_index = std::make_unique<tvk::PresetIndex>([this, root, tests] {
        if (QThread::currentThread() == tests)
            m_listedHere = true;
        return tvk::PresetLibrary::forRoot(root).presets();
    });
}

void TestPresetIndex::cleanup()
{
    // The index goes first, while the error output it may report to is still in place. The output
    // is then taken back because it captures this object.
    m_index.reset();
    tvk::setErrorOutput({});
}

bool TestPresetIndex::waitForRead()
{
    // qWaitFor keeps the event loop running, so results sent to this thread can arrive. An earlier
    // snapshot stays set during a later read, so the wait then rests on isReading() being true as
    // soon as refresh() returns.
    return QTest::qWaitFor([this] { return !m_index->isReading() && m_index->snapshot(); });
}

// Call this after waitForRead(): the snapshot is used without a null check. An item holds the
// position of its preset in the snapshot's list, giving names such as "alpha/Build#1".
QStringList TestPresetIndex::indexedNames() const
{
    QStringList names;
    const auto snapshot = m_index->snapshot();
    for (const tvk::IndexedItem& item : snapshot->items)
        names.append(snapshot->presets.at(item.preset).name + "/" + item.name + "#" + QString::number(item.occurrence));
    return names;
}

void TestPresetIndex::readsEveryPresetAwayFromThisThread()
{
    QSignalSpy updated(m_index.get(), &tvk::PresetIndex::updated);
    QVERIFY(!m_index->snapshot());
    m_index->refresh();
    QVERIFY(m_index->isReading());
    QVERIFY(waitForRead());
    QCOMPARE(updated.count(), 1);
    QVERIFY(!m_listedHere);
    QCOMPARE(indexedNames(), (QStringList{"alpha/Build#0", "alpha/Clean#0", "alpha/Build#1", "beta/Deploy#0"}));
    const auto snapshot = m_index->snapshot();
    QCOMPARE(snapshot->presets.size(), 2);
    // Items of all presets lie in one list. Alpha takes places 0 to 2, so beta's first item is at
    // 3.
    QCOMPARE(snapshot->presets.at(1).first, 3);
    QCOMPARE(snapshot->items.at(1).description, QStringLiteral("about Clean"));
    QCOMPARE(snapshot->items.at(1).folded.name.text(), QStringLiteral("clean"));
}

void TestPresetIndex::readsAgainOnlyWhatChanged()
{
    m_index->refresh();
    QVERIFY(waitForRead());
    // Holding the old snapshot keeps its texts alive. Their memory cannot be given to new texts,
    // which makes the pointer comparisons below meaningful.
    const auto before = m_index->snapshot();
    // Someone saves beta with another item; alpha stays as it was.
    tvk::presetfile::write(file("beta"), records({"Deploy", "Publish"}));
    m_index->refresh();
    m_index->refresh(); // asked again while reading: read once more after
    QVERIFY(waitForRead());
    QTRY_VERIFY(!m_index->isReading());
    const auto after = m_index->snapshot();
    QVERIFY(after != before);
    QVERIFY(after->generation > before->generation);
    QCOMPARE(indexedNames(), (QStringList{"alpha/Build#0", "alpha/Clean#0", "alpha/Build#1", "beta/Deploy#0",
                                          "beta/Publish#0"}));
    // Alpha's items were kept, not read again: the very same texts.
    QCOMPARE(after->items.at(1).name.constData(), before->items.at(1).name.constData());
    // "Deploy" reads the same as before, but its file changed and was read again, so the text lies
    // in a new buffer. Strings that Qt shares would have the same address.
    QVERIFY(after->items.at(3).name.constData() != before->items.at(3).name.constData());
}

void TestPresetIndex::brokenPresetIsReportedOnceAndSkipped()
{
    // Ends in the middle of a value, so the file is there and listed but cannot be parsed.
    testenv::writeFile(file("broken"), "[{\"name\": ");
    m_index->refresh();
    QVERIFY(waitForRead());
    QCOMPARE(indexedNames(), (QStringList{"alpha/Build#0", "alpha/Clean#0", "alpha/Build#1", "beta/Deploy#0"}));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(QStringLiteral("broken.tvk")));
    // The file is unchanged, so a second refresh must not report it again; the count of errors
    // stays at 1.
    m_index->refresh();
    QVERIFY(waitForRead());
    QCOMPARE(m_errors.size(), 1);
    // Mended: its items are in.
    testenv::writePreset(file("broken"), records({"Mended"}));
    m_index->refresh();
    QVERIFY(waitForRead());
    QVERIFY(indexedNames().contains(QStringLiteral("broken/Mended#0")));
    QCOMPARE(m_errors.size(), 1);
}

void TestPresetIndex::removedPresetLeavesTheIndex()
{
    m_index->refresh();
    QVERIFY(waitForRead());
    QVERIFY(QFile::remove(file("alpha")));
    m_index->refresh();
    QVERIFY(waitForRead());
    QCOMPARE(indexedNames(), QStringList{"beta/Deploy#0"});
    // Beta moves to the front of the preset list when alpha is gone, so positions from an older
    // snapshot do not carry over; names have to be looked up again.
    QCOMPARE(m_index->snapshot()->presetNamed(QStringLiteral("alpha")), -1);
}

void TestPresetIndex::itemOfAnyPresetFoundByName()
{
    const tvk::PresetLibrary library = tvk::PresetLibrary::forRoot(m_root.path());
    QList<tvk::ItemRecord> alpha = records({"Build", "Clean", "Build"});
    // Both items are called "Build", so a differing program code is what shows which of them was
    // found.
    alpha[2].program_code = QStringLiteral("second");
    testenv::writePreset(file("alpha"), alpha);
    QCOMPARE(tvk::presetitems::find(library, {QStringLiteral("alpha"), QStringLiteral("Build"), 1})->program_code,
             QStringLiteral("second"));
    QCOMPARE(tvk::presetitems::find(library, {QStringLiteral("alpha"), QStringLiteral("Build"), 0})->program_code,
             alpha[0].program_code);
    // Fewer of that name than asked for: the first.
    QCOMPARE(tvk::presetitems::find(library, {QStringLiteral("alpha"), QStringLiteral("Build"), 5})->program_code,
             alpha[0].program_code);
    // A missing item and a missing preset both give an empty result. A preset that is there but
    // cannot be read throws instead, as the last check shows.
    QVERIFY(!tvk::presetitems::find(library, {QStringLiteral("alpha"), QStringLiteral("Nothing"), 0}));
    QVERIFY(!tvk::presetitems::find(library, {QStringLiteral("gamma"), QStringLiteral("Build"), 0}));
    // Counts the items of the same name before the position: one "Build" stands before place 2,
    // and no other "Clean" before place 1.
    QCOMPARE(tvk::presetitems::occurrenceAt(alpha, 2), 1);
    QCOMPARE(tvk::presetitems::occurrenceAt(alpha, 1), 0);
    testenv::writeFile(file("broken"), "not json");
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError,
                             tvk::presetitems::find(library, {QStringLiteral("broken"), QStringLiteral("x"), 0}));
}

void TestPresetIndex::newSnapshotIsFilteredForTheQuerySet_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // "EA" is found in "Clean" whatever the case, and "^.u" asks for a u as second letter, which
    // both "Build" items have. An invalid expression and an empty text give no rows, not all of
    // them.
    QTest::newRow("plain word") << int(tvk::MatchMode::Regex) << "EA" << QStringList{"alpha/Clean#0"};
    QTest::newRow("expression") << int(tvk::MatchMode::Regex) << "^.u" << QStringList{"alpha/Build#0", "alpha/Build#1"};
    QTest::newRow("invalid expression") << int(tvk::MatchMode::Regex) << "b(" << QStringList{};
    QTest::newRow("fuzzy letters") << int(tvk::MatchMode::Fuzzy) << "dp" << QStringList{"beta/Deploy#0"};
    QTest::newRow("empty: no favourites") << int(tvk::MatchMode::Regex) << "" << QStringList{};
}

// The reading thread filters what it read for the query set, and hands the
// rows over with the snapshot, once.
void TestPresetIndex::newSnapshotIsFilteredForTheQuerySet()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    auto query = std::make_shared<tvk::IndexQuery>();
    query->mode = tvk::MatchMode(mode);
    query->text = text;
    query->usageRevision = 7;
    // Set before the refresh, so the query is there when the read begins and its rows can come
    // with the new snapshot.
    m_index->setQuery(query);
    m_index->refresh();
    QVERIFY(waitForRead());
    std::unique_ptr<tvk::IndexFiltered> filtered = m_index->takeFiltered();
    QVERIFY(filtered);
    QCOMPARE(filtered->generation, m_index->snapshot()->generation);
    QVERIFY(filtered->query.sameAs(*query));
    const QStringList all = indexedNames();
    QStringList found;
    // The rows are positions in the snapshot's items, the same order as the names. A position out
    // of range gives an empty name and fails the comparison instead of stopping the program.
    for (const int row : std::as_const(filtered->rows))
        found.append(all.value(row));
    QCOMPARE(found, rows);
    // Taking the result hands over ownership, so a second call finds nothing.
    QVERIFY(!m_index->takeFiltered());
    // The filter handed over answers the next text on that snapshot as a
    // fresh one does.
    tvk::IndexQuery next = *query;
    // One more letter, as if typing went on: "dp" becomes "dpe". The filter handed over may build
    // on its earlier answer and must still agree with one that has none.
    next.text += QStringLiteral("e");
    tvk::IndexFilter fresh;
    QCOMPARE(filtered->filter.rows(*m_index->snapshot(), next), fresh.rows(*m_index->snapshot(), next));
}

void TestPresetIndex::noQueryNoFiltering()
{
    m_index->refresh();
    QVERIFY(waitForRead());
    QVERIFY(!m_index->takeFiltered());
    // A query set and taken back again.
    auto query = std::make_shared<tvk::IndexQuery>();
    query->text = QStringLiteral("b");
    m_index->setQuery(query);
    // With the query taken back before the read starts, the read has nothing to filter for, just
    // as if none had been set.
    m_index->setQuery(nullptr);
    m_index->refresh();
    QVERIFY(waitForRead());
    QVERIFY(!m_index->takeFiltered());
}

// Creates the application object, whose event handling the waits in these tests depend on.
QTEST_MAIN(TestPresetIndex)
#include "tst_presetindex.moc"
