// Items of any preset run by name, as a click on them would, without a
// palette: found through the preset library, dispatched with the same boxes
// and run record, each run handed to the host as one step and counted in the
// usage data. Real preset files, real child processes and the embedded
// Python.

#include "FakePaletteContext.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "execution/Dispatcher.h"
#include "execution/RunLog.h"
#include "execution/RunnerSet.h"
#include "host/Host.h"
#include "host/StandaloneHost.h"
#include "items/ItemFilterProxy.h"
#include "presets/PresetFile.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"
#include "runbyname/RunByName.h"
#include "usage/UsageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace {

constexpr int deadlineMs = 30000;

// A host that notes every step it is handed, and whether the step ended by
// a failure, before passing it on.
class RecordingHost : public tvk::StandaloneHost {
public:
    bool runItem(const tvk::ItemRecord& item, const std::function<bool()>& run) override
    {
        steps.append(item.name);
        try {
            const bool ran = run();
            steps.append(ran ? QStringLiteral("ran") : QStringLiteral("did not run"));
            return ran;
        } catch (const std::exception&) {
            steps.append(QStringLiteral("failed"));
            throw;
        }
    }
    QStringList steps;
};

tvk::ItemRecord item(const QString& name, const QString& language, const QString& type, const QString& code,
                     const QString& path = QString::fromLatin1(""))
{
    tvk::ItemRecord record = testenv::record(name, language, type);
    record.program_code = code;
    record.program_path = path;
    return record;
}

} // namespace

class TestRunByName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void itemOfAPresetRunsByNameWithItsRunRecord();
    void pythonItemRunsByName();
    void unknownNameRunsNothing_data();
    void unknownNameRunsNothing();
    void presetThatCannotBeReadIsNoUnknownName();
    void unknownKindShowsTheErrorBoxOverTheGivenWindow_data();
    void unknownKindShowsTheErrorBoxOverTheGivenWindow();
    void aPalettesOwnDispatcherRunsByNameToo();
    void everyRunIsOneStepOfTheHost();
    void runsThatStartedCountUnderTheirPresetAndItem();
    void usageThatCannotBeSavedLeavesTheRunStanding();

private:
    QString usageFile() const { return m_dir->filePath("data/usage.json"); }
    tvk::UsageKey keyOf(const QString& preset, const QString& item) const
    {
        return {tvk::UsageStore::libraryOf(m_library->personalFolder()), preset, item};
    }
    QString marker(const QString& name) const { return m_dir->filePath(name); }
    QString writing(const QString& name) const
    {
        return QStringLiteral("printf ran > '%1'").arg(marker(name));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Each test's runs in a run log of its own.
    std::unique_ptr<ScopedEnv> m_cache;
    std::unique_ptr<tvk::PresetLibrary> m_library;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<tvk::WindowlessRunner> m_runner;
};

void TestRunByName::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", m_dir->filePath("cache"));
    m_library = std::make_unique<tvk::PresetLibrary>(tvk::PresetLibrary::forRoot(m_dir->filePath("root")));
    const QString folder = m_library->personalFolder();
    testenv::writePreset(folder + "/tools.tvk",
                         {item("Write marker", "bat", "code", writing("batch")),
                          item("Python marker", "python", "code",
                               QStringLiteral("open(r'%1', 'w').write(__name__)").arg(marker("python"))),
                          item("Odd kind", "exe", "code", "ls"), item("No kind", "", "file", ""),
                          item("Write marker", "bat", "code", writing("second"))});
    testenv::writePreset(folder + "/other.tvk", {item("Elsewhere", "bat", "code", writing("other"))});
    m_parent = std::make_unique<QWidget>();
    m_runner = std::make_unique<tvk::WindowlessRunner>([this] { return m_parent.get(); }, usageFile());
}

void TestRunByName::cleanup()
{
    m_runner.reset();
    m_parent.reset();
    m_cache.reset();
    tvk::Host::install(nullptr);
}

void TestRunByName::itemOfAPresetRunsByNameWithItsRunRecord()
{
    QVERIFY(m_runner->run(*m_library, "tools", "Write marker"));
    QVERIFY(m_runner->run(*m_library, "other", "Elsewhere"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker("batch")) && QFileInfo::exists(marker("other")), deadlineMs);
    // The first item of the name, as a click on it in the list would run.
    QVERIFY(!QFileInfo::exists(marker("second")));
    const QList<tvk::RunRecord> runs = m_runner->runLog().recent(5);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].item, QStringLiteral("Elsewhere"));
    QCOMPARE(runs[1].item, QStringLiteral("Write marker"));
    QCOMPARE(m_runner->context().getPresetPath(), m_library->personalFolder());
}

void TestRunByName::pythonItemRunsByName()
{
    QVERIFY(m_runner->run(*m_library, "tools", "Python marker"));
    QCOMPARE(testenv::readFile(marker("python")), QByteArray("__main__"));
}

void TestRunByName::unknownNameRunsNothing_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such preset") << "nope" << "Write marker" << "there is no preset \"nope\" in \"<folder>\"";
    QTest::newRow("no such item") << "tools" << "Nope" << "the preset \"tools\" has no item \"Nope\"";
    QTest::newRow("names are exact") << "tools" << "write marker"
                                     << "the preset \"tools\" has no item \"write marker\"";
    QTest::newRow("a preset's file name is no preset") << "tools.tvk" << "Write marker"
                                                       << "there is no preset \"tools.tvk\" in \"<folder>\"";
}

void TestRunByName::unknownNameRunsNothing()
{
    QFETCH(QString, preset);
    QFETCH(QString, item);
    QFETCH(QString, message);
    RecordingDialogs dialogs;
    try {
        m_runner->run(*m_library, preset, item);
        QFAIL("ran an unknown item");
    } catch (const tvk::UnknownItem& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 message.replace("<folder>", QDir::toNativeSeparators(m_library->personalFolder())));
    }
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(m_runner->runLog().recent(5).isEmpty());
}

void TestRunByName::presetThatCannotBeReadIsNoUnknownName()
{
    testenv::writeFile(m_library->personalFolder() + "/broken.tvk", "[{\"name\": ");
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, m_runner->run(*m_library, "broken", "Write marker"));
}

void TestRunByName::unknownKindShowsTheErrorBoxOverTheGivenWindow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("exe code") << "Odd kind" << "exe_code";
    QTest::newRow("no language") << "No kind" << "_file";
}

void TestRunByName::unknownKindShowsTheErrorBoxOverTheGivenWindow()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    RecordingDialogs dialogs;
    QVERIFY(!m_runner->run(*m_library, "tools", item));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[0].text, "unknown program type: " + key);
    QCOMPARE(dialogs.shown[0].parent.data(), m_parent.get());
}

void TestRunByName::aPalettesOwnDispatcherRunsByNameToo()
{
    // What a palette does to run an item of a preset it does not show.
    FakePaletteContext palette;
    const tvk::RunnerSet runs(palette);
    RecordingDialogs dialogs;
    QVERIFY(tvk::runbyname::run(runs.dispatcher(), *m_library, "other", "Elsewhere"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker("other")), deadlineMs);
    QCOMPARE(runs.runLog().recent(1).value(0).item, QStringLiteral("Elsewhere"));
    QVERIFY(!tvk::runbyname::run(runs.dispatcher(), *m_library, "tools", "Odd kind"));
    QCOMPARE(dialogs.shown.value(0).parent.data(), palette.dialogParent());
    QCOMPARE(palette.items().rowCount(), 0);
}

void TestRunByName::everyRunIsOneStepOfTheHost()
{
    auto installed = std::make_unique<RecordingHost>();
    RecordingHost& host = *installed;
    tvk::Host::install(std::move(installed));
    RecordingDialogs dialogs;

    QVERIFY(m_runner->run(*m_library, "tools", "Python marker"));
    // A kind without a runner never reaches the host.
    QVERIFY(!m_runner->run(*m_library, "tools", "Odd kind"));
    // A click goes the same way.
    FakePaletteContext palette;
    const tvk::RunnerSet runs(palette);
    runs.dispatcher().itemClicked(palette.append(item("Python error", "python", "code", "1 / 0")));
    // A failure that the runner throws passes through the host's step.
    palette.append(item("Nowhere", "bat", "file", "", "no-folder.sh"));
    QVERIFY_THROWS_EXCEPTION(std::exception, runs.dispatcher().itemClicked(palette.shownItems().index(1, 0)));

    QCOMPARE(host.steps, (QStringList{"Python marker", "ran", "Python error", "did not run", "Nowhere", "failed"}));
    QCOMPARE(&tvk::Host::current(), &host);
    tvk::Host::install(nullptr);
    QVERIFY(&tvk::Host::current() != &host);
    QVERIFY(!tvk::Host::current().takesCommands());
}

void TestRunByName::runsThatStartedCountUnderTheirPresetAndItem()
{
    RecordingDialogs dialogs;
    QVERIFY(m_runner->run(*m_library, "tools", "Write marker"));
    QVERIFY(m_runner->run(*m_library, "tools", "Write marker"));
    QVERIFY(m_runner->run(*m_library, "other", "Elsewhere"));
    // Neither a kind that cannot start nor an unknown name counts.
    QVERIFY(!m_runner->run(*m_library, "tools", "Odd kind"));
    QVERIFY_THROWS_EXCEPTION(tvk::UnknownItem, m_runner->run(*m_library, "tools", "Nope"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker("batch")) && QFileInfo::exists(marker("other")), deadlineMs);

    // Read back from the file, as a palette's own store reads it.
    const tvk::UsageStore saved(usageFile());
    QCOMPARE(saved.runs(keyOf("tools", "Write marker")), 2);
    QCOMPARE(saved.runs(keyOf("other", "Elsewhere")), 1);
    QCOMPARE(saved.runs(keyOf("tools", "Odd kind")), 0);
    QCOMPARE(saved.runs(keyOf("tools", "Nope")), 0);
    // Under the library key a palette on this root uses, however the
    // folder is spelt.
    const QString spelt = m_library->personalFolder() + "/../" + QFileInfo(m_library->personalFolder()).fileName();
    QCOMPARE(saved.entries(tvk::UsageStore::libraryOf(spelt)).size(), 2);
    QCOMPARE(saved.entries(tvk::UsageStore::libraryOf(spelt)).value(0).key.item, QStringLiteral("Write marker"));

    // A palette's own dispatcher counts its runs itself: no store, no count.
    FakePaletteContext palette;
    const tvk::RunnerSet runs(palette);
    QVERIFY(tvk::runbyname::run(runs.dispatcher(), *m_library, "other", "Elsewhere"));
    tvk::UsageStore after(usageFile());
    QCOMPARE(after.runs(keyOf("other", "Elsewhere")), 1);
    // With one, it counts in it.
    QVERIFY(tvk::runbyname::run(runs.dispatcher(), *m_library, "other", "Elsewhere", &after));
    QCOMPARE(tvk::UsageStore(usageFile()).runs(keyOf("other", "Elsewhere")), 2);
}

void TestRunByName::usageThatCannotBeSavedLeavesTheRunStanding()
{
    // The usage folder's place is taken by a file: nothing can be saved.
    testenv::writeFile(m_dir->filePath("blocked"), "a file");
    tvk::WindowlessRunner runner([this] { return m_parent.get(); }, m_dir->filePath("blocked/usage/usage.json"));
    RecordingDialogs dialogs;
    QVERIFY(runner.run(*m_library, "tools", "Write marker"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker("batch")), deadlineMs);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(testenv::readFile(m_dir->filePath("blocked")), QByteArray("a file"));
    // Still counted for the rest of the session.
    QCOMPARE(runner.usage().runs(keyOf("tools", "Write marker")), 1);
}

QTEST_MAIN(TestRunByName)
#include "tst_runbyname.moc"
