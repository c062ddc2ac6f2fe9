// The usage data on its own: runs weigh less as they age (on a clock the
// test sets), pins, the file shared by two windows, a broken file kept
// aside, and the store staying small.

#include "TestEnvironment.h"
#include "usage/UsageStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Runs the usage store through its public calls, each test on an emptied temporary folder and a
// clock that the test moves by hand. Stores made within one test share that clock and one file
// path, so a second store stands for another window or a later start and shows what was really
// written. Weights can be worked out in advance, with no waiting.
constexpr qint64 day = 24LL * 60 * 60 * 1000;
const qint64 start = 1'800'000'000'000LL;

tvk::UsageKey key(const QString& item, const QString& preset = QStringLiteral("tools"))
{
    return {QStringLiteral("/presets/Standalone"), preset, item};
}

} // namespace

class TestUsageStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaultFileIsInTheUsersDataFolder();
    void runsWeighLessAsTheyAge();
    void recentRunsOutweighManyOldOnes();
    void pinsAreKeptWithTheRuns();
    void keptInOneFileAcrossStores();
    void anotherWindowsChangesAreReadAndKept();
    void entriesOfALibraryHeaviestFirst();
    void oldUnpinnedEntriesAreForgotten();
    void neverMoreThanTheLimit();
    void brokenFileIsKeptAsideAndStartedAfresh();
    void unwritableFolderIsReportedAndKeptInMemory();

private:
    // The clock reads m_now through this at each call, so moving m_now also ages the runs of
    // stores already made. A store must not outlive the test object.
    std::unique_ptr<tvk::UsageStore> store(int maxEntries = tvk::UsageStore::defaultMaxEntries) const
    {
        auto made = std::make_unique<tvk::UsageStore>(m_file, maxEntries);
        made->setClock([this] { return m_now; });
        return made;
    }

    QTemporaryDir m_dir;
    QString m_file;
    qint64 m_now = start;
};

void TestUsageStore::init()
{
    m_file = m_dir.filePath(QStringLiteral("usage/usage.json"));
    // Qt calls init() before each test function, while m_dir lives as long as the test object;
    // without this, one test would read the file of another. The folder itself goes too, so it is
    // made again.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    m_now = start;
}

void TestUsageStore::defaultFileIsInTheUsersDataFolder()
{
    const ScopedEnv data("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
    QCOMPARE(tvk::UsageStore::defaultFile(), m_dir.filePath(QStringLiteral("data/tarvisk/usage/usage.json")));
}

void TestUsageStore::runsWeighLessAsTheyAge()
{
    auto usage = store();
    QCOMPARE(usage->weight(key("Build")), 0.0);
    usage->recordRun(key("Build"));
    QCOMPARE(usage->weight(key("Build")), 1.0);
    usage->recordRun(key("Build"));
    QCOMPARE(usage->weight(key("Build")), 2.0);
    QCOMPARE(usage->runs(key("Build")), 2);
    // One half-life on, the two runs weigh 2 x 0.5 = 1; a second one leaves 0.5, and a new run
    // adds a full 1 to make 1.5. The count of runs does not age and reaches 3.
    m_now += qint64(tvk::UsageStore::halfLifeDays * day);
    QVERIFY(std::abs(usage->weight(key("Build")) - 1.0) < 1e-9);
    m_now += qint64(tvk::UsageStore::halfLifeDays * day);
    QVERIFY(std::abs(usage->weight(key("Build")) - 0.5) < 1e-9);
    usage->recordRun(key("Build"));
    QVERIFY(std::abs(usage->weight(key("Build")) - 1.5) < 1e-9);
    QCOMPARE(usage->runs(key("Build")), 3);
    // Of another preset, another item.
    QCOMPARE(usage->weight(key("Build", QStringLiteral("other"))), 0.0);
}

void TestUsageStore::recentRunsOutweighManyOldOnes()
{
    auto usage = store();
    for (int i = 0; i < 5; ++i)
        usage->recordRun(key("Old favourite"));
    // Five runs aged 60 days weigh 5 x 0.5^(60 / halfLifeDays), which is below the new run's 1
    // only while the half-life is under about 25.8 days.
    m_now += 60 * day;
    usage->recordRun(key("New tool"));
    QVERIFY(usage->weight(key("New tool")) > usage->weight(key("Old favourite")));
    QVERIFY(usage->weight(key("Old favourite")) > 0);
}

void TestUsageStore::pinsAreKeptWithTheRuns()
{
    auto usage = store();
    // Attached before the first isPinned(), so the count of 1 below also shows that asking emits
    // nothing.
    QSignalSpy changed(usage.get(), &tvk::UsageStore::changed);
    QVERIFY(!usage->isPinned(key("Build")));
    usage->setPinned(key("Build"), true);
    QVERIFY(usage->isPinned(key("Build")));
    QCOMPARE(changed.count(), 1);
    // Pinned long ago and never run: still pinned.
    m_now += 400 * day;
    usage->recordRun(key("Other"));
    QVERIFY(usage->isPinned(key("Build")));
    usage->setPinned(key("Build"), false);
    QVERIFY(!usage->isPinned(key("Build")));
}

void TestUsageStore::keptInOneFileAcrossStores()
{
    {
        auto usage = store();
        usage->recordRun(key("Build"));
        usage->setPinned(key("Clean"), true);
    }
    QVERIFY(QFileInfo::exists(m_file));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(m_file).absolutePath()).entryList(QDir::Files), QStringList{"usage.json"});
    const QJsonDocument document = QJsonDocument::fromJson(testenv::readFile(m_file));
    QVERIFY(document.isObject());
    QCOMPARE(document.object().value(QStringLiteral("format")).toInt(), 1);
    auto again = store();
    QCOMPARE(again->weight(key("Build")), 1.0);
    QVERIFY(again->isPinned(key("Clean")));
}

void TestUsageStore::anotherWindowsChangesAreReadAndKept()
{
    auto mine = store();
    // Made before mine writes, yet it sees that run, because a store reads the file when first
    // asked and not when constructed.
    auto theirs = store();
    mine->recordRun(key("Build"));
    QCOMPARE(theirs->weight(key("Build")), 1.0); // first read after the write
    m_now += 1000;
    theirs->setPinned(key("Deploy"), true);
    // Seen here once looked for, and not lost by this window's next change.
    QVERIFY(!mine->isPinned(key("Deploy")));
    mine->refresh();
    QVERIFY(mine->isPinned(key("Deploy")));
    m_now += 1000;
    mine->recordRun(key("Build"));
    auto third = store();
    QVERIFY(third->isPinned(key("Deploy")));
    // Two runs, one 2 seconds old and one new, weigh slightly under 2, hence a bound and not an
    // exact value. Had either been lost in the writes between, the weight would be about 1.
    QVERIFY(third->weight(key("Build")) > 1.9);
}

void TestUsageStore::entriesOfALibraryHeaviestFirst()
{
    auto usage = store();
    usage->recordRun(key("Once"));
    for (int i = 0; i < 3; ++i)
        usage->recordRun(key("Thrice"));
    // Never run, so it comes last, after weights 3 and 1: a pin marks the entry but does not lift
    // it in this order.
    usage->setPinned(key("Pinned only"), true);
    usage->recordRun({QStringLiteral("/elsewhere"), QStringLiteral("tools"), QStringLiteral("Foreign")});
    QStringList names;
    for (const tvk::UsageStore::Entry& entry : usage->entries(QStringLiteral("/presets/Standalone")))
        names.append(entry.key.item + (entry.pinned ? QStringLiteral("*") : QString()));
    QCOMPARE(names, (QStringList{"Thrice", "Once", "Pinned only*"}));
}

void TestUsageStore::oldUnpinnedEntriesAreForgotten()
{
    auto usage = store();
    usage->recordRun(key("Old"));
    usage->setPinned(key("Pinned"), true);
    // Gives it a run of the same age as Old's, so the pin is the only difference between them.
    usage->recordRun(key("Pinned"));
    m_now += 120 * day;
    usage->recordRun(key("New"));
    // A new store shows what the file holds; runs() gives 0 for an item it does not know.
    auto read = store();
    QCOMPARE(read->runs(key("Old")), 0);
    QVERIFY(read->isPinned(key("Pinned")));
    QCOMPARE(read->runs(key("New")), 1);
}

void TestUsageStore::neverMoreThanTheLimit()
{
    constexpr int limit = 50;
    auto usage = store(limit);
    usage->setPinned(key("pinned"), true);
    for (int i = 0; i < limit + 30; ++i) {
        // A second between runs gives each item its own weight, so age settles which ones go, not
        // a tie.
        m_now += 1000;
        usage->recordRun(key(QStringLiteral("item %1").arg(i)));
    }
    auto read = store(limit);
    QCOMPARE(read->entries(key("x").library).size(), limit);
    // The lightest (the oldest) unpinned went first; the pin stays.
    QVERIFY(read->isPinned(key("pinned")));
    QCOMPARE(read->runs(key("item 0")), 0);
    QCOMPARE(read->runs(key(QStringLiteral("item %1").arg(limit + 29))), 1);
    // The pin takes one of the 50 places and leaves 49 for the 80 items, so the newest, 31 to 79,
    // stay and 0 to 30 go. These two lines check both sides of that edge.
    QCOMPARE(read->runs(key(QStringLiteral("item %1").arg(31))), 1);
    QCOMPARE(read->runs(key(QStringLiteral("item %1").arg(30))), 0);
}

void TestUsageStore::brokenFileIsKeptAsideAndStartedAfresh()
{
    testenv::writeFile(m_file, "{ this is not JSON");
    auto usage = store();
    QCOMPARE(usage->weight(key("Build")), 0.0);
    QCOMPARE(testenv::readFile(m_file + QStringLiteral(".unreadable")), QByteArray("{ this is not JSON"));
    usage->recordRun(key("Build"));
    QCOMPARE(store()->weight(key("Build")), 1.0);
}

void TestUsageStore::unwritableFolderIsReportedAndKeptInMemory()
{
    // A file where the folder should be: nothing can be written.
    testenv::writeFile(m_dir.filePath(QStringLiteral("usage")), "not a folder");
    auto usage = store();
    usage->recordRun(key("Build"));
    // Answered from memory: the path of the usage file runs through a plain file, so no folder can
    // be made there.
    QCOMPARE(usage->weight(key("Build")), 1.0);
    usage->setPinned(key("Build"), true);
    QVERIFY(usage->isPinned(key("Build")));
}

QTEST_MAIN(TestUsageStore)
#include "tst_usagestore.moc"
