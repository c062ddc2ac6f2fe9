/*
 * Checks how the preset root is chosen, how a new preset folder is filled with samples, how its
 * presets are listed, and whether the shipped samples can be used. Root tests construct a
 * tvk::tarvisk under overridden environment variables and read the path it settled on; seeding and
 * listing tests call tvk::presetfolder on temporary folders. The sample tests at the end read real
 * files from the package and source folders given by two build macros. The global tvk::_mode is
 * shared by the whole program, so the test that changes it puts it back.
 */
#include "TestEnvironment.h"
#include "app/EntryFunction.h"
#include "items/ItemFactory.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestPresetFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetRoot_data();
    void presetRoot();
    void noPresetRootThrows();
    void presetFolderFollowsHostMode();
    void firstUseSeedsWithSamplesKeepingTimesAndPermissions();
    void existingFolderIsNeverSeededAgain();
    void missingSampleFolderFailsButKeepsCreatedFolder();
    void namesAreSortedCaseInsensitivelyAndOnlyTvk();
    void emptyEntryClosesTheOpenPreset();
    void shippedSamplesFitThisPlatform_data();
    void shippedSamplesFitThisPlatform();
    void eachPlatformHasItsOwnStandaloneSample();
};

void TestPresetFolder::presetRoot_data()
{
    // The optional keeps "not given" apart from "given but empty": an optional without a value
    // moves on to the next source, one holding an empty string ends the search.
    QTest::addColumn<std::optional<QString>>("argument");
    QTest::addColumn<std::optional<QString>>("env");
    QTest::addColumn<QStringList>("profileFolders");
    QTest::addColumn<QString>("expected"); // "<profile>" stands for the profile folder

    QTest::newRow("argument wins over environment")
        << std::optional<QString>(QStringLiteral("/arg/root")) << std::optional<QString>(QStringLiteral("/env"))
        << QStringList{QStringLiteral("Documents")} << QStringLiteral("/arg/root");
    // No profile folder is made for this row, and "/env" is set as a lure: falling through to
    // either would give another result or an exception.
    QTest::newRow("empty argument is used as it is")
        << std::optional<QString>(QString()) << std::optional<QString>(QStringLiteral("/env")) << QStringList{}
        << QString();
    QTest::newRow("environment when no argument") << std::optional<QString>() << std::optional<QString>(QStringLiteral("/env"))
                                                  << QStringList{QStringLiteral("Documents")} << QStringLiteral("/env");
    QTest::newRow("empty environment is used as it is")
        << std::optional<QString>() << std::optional<QString>(QString()) << QStringList{QStringLiteral("Documents")}
        << QString();
    // Both folders exist here, so the row also fixes their order: Documents is preferred to My
    // Documents.
    QTest::newRow("Documents folder") << std::optional<QString>() << std::optional<QString>()
                                      << QStringList{QStringLiteral("Documents"), QStringLiteral("My Documents")}
                                      << QStringLiteral("<profile>/Documents/tarvisk");
    QTest::newRow("My Documents when there is no Documents")
        << std::optional<QString>() << std::optional<QString>() << QStringList{QStringLiteral("My Documents")}
        << QStringLiteral("<profile>/My Documents/tarvisk");
}

void TestPresetFolder::presetRoot()
{
    QFETCH(std::optional<QString>, argument);
    QFETCH(std::optional<QString>, env);
    QFETCH(QStringList, profileFolders);
    QFETCH(QString, expected);
    QTemporaryDir profile;
    for (const QString& folder : profileFolders)
        QVERIFY(QDir(profile.path()).mkpath(folder));
    // Both variables have to be in place before the window object is built, because the root is
    // looked up during construction.
    ScopedEnv userProfile("USERPROFILE", profile.path());
    ScopedEnv presetEnv("TARVISK_PRESET", env);
    const tvk::tarvisk window(argument);
    // The data function runs before the temporary folder exists, so the real path is filled in
    // here. Rows without the placeholder are left as they are.
    expected.replace(QStringLiteral("<profile>"), profile.path());
    QCOMPARE(window.tarvisk_preset, expected);
    QVERIFY(!window.ui); // construction loads no window
}

void TestPresetFolder::noPresetRootThrows()
{
    QTemporaryDir profile; // holds neither Documents nor My Documents
    ScopedEnv userProfile("USERPROFILE", profile.path());
    ScopedEnv presetEnv("TARVISK_PRESET", std::nullopt);
    // With no argument and no variable the profile folder is the last source, and it is empty, so
    // the constructor itself throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, tvk::tarvisk{std::nullopt});
}

void TestPresetFolder::presetFolderFollowsHostMode()
{
    const tvk::tarvisk window(QStringLiteral("/root/of/presets"));
    const QString savedMode = tvk::_mode;
    QCOMPARE(window.getPresetPath(), QStringLiteral("/root/of/presets/Standalone"));
    // The window was built before this change, yet the next check expects "maya" in the path: the
    // mode is read when the path is asked for, not kept from construction.
    tvk::_mode = QStringLiteral("maya");
    QCOMPARE(window.getPresetPath(), QStringLiteral("/root/of/presets/maya"));
    tvk::_mode = savedMode;
}

void TestPresetFolder::firstUseSeedsWithSamplesKeepingTimesAndPermissions()
{
    QTemporaryDir samples;
    const QString sample = samples.filePath(QStringLiteral("one.tvk"));
    testenv::writeFile(sample, "[]");
    testenv::writeFile(samples.filePath(QStringLiteral("pic.png")), "not really a picture");
    // The owner's execute bit is one a newly written file does not normally get, so a copy that
    // lost the permissions would differ from the sample.
    QFile(sample).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDateTime past = QDateTime::currentDateTime().addDays(-30);
    {
        // Changing the time needs an open file. It comes after the write and the permissions, and
        // the block closes the file before seeding copies it.
        QFile f(sample);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    QTemporaryDir root;
    // Neither "a" nor "b" exists, so seeding has to create the whole chain of folders.
    const QString folder = root.filePath(QStringLiteral("a/b/Standalone"));
    tvk::presetfolder::ensureSeeded(folder, samples.path());

    const QFileInfo copied(folder + QStringLiteral("/one.tvk"));
    QVERIFY(copied.exists());
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/pic.png")));
    // Compared in whole seconds, since file systems keep fractions of a second with differing
    // precision.
    QCOMPARE(copied.lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    // The mask leaves out Qt's Owner bits and compares the User, Group and Other bits.
    QCOMPARE(copied.permissions() & 0x0fff, QFileInfo(sample).permissions() & 0x0fff);
}

void TestPresetFolder::existingFolderIsNeverSeededAgain()
{
    QTemporaryDir samples;
    testenv::writeFile(samples.filePath(QStringLiteral("one.tvk")), "[]");
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Standalone"));
    // The folder exists but is empty. That it stays empty shows that existence decides about
    // seeding, not the contents.
    QVERIFY(QDir().mkpath(folder));
    tvk::presetfolder::ensureSeeded(folder, samples.path());
    QVERIFY(QDir(folder).isEmpty());
}

void TestPresetFolder::missingSampleFolderFailsButKeepsCreatedFolder()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Standalone"));
    // The folder is created before the samples are looked for, so it remains after the exception.
    // The second call below would throw as well if it still tried to seed.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             tvk::presetfolder::ensureSeeded(folder, root.filePath(QStringLiteral("nowhere"))));
    QVERIFY(QFileInfo(folder).isDir());
    // Not seeded later either: the folder exists now.
    tvk::presetfolder::ensureSeeded(folder, root.filePath(QStringLiteral("nowhere")));
}

void TestPresetFolder::namesAreSortedCaseInsensitivelyAndOnlyTvk()
{
    QTemporaryDir folder;
    // The last four names are near misses: an upper-case extension, another type, an extension
    // with no name before it, and an extension that is not at the end.
    for (const char* file : {"Gamma.tvk", "alpha.tvk", "Beta.tvk", "upper.TVK", "notes.txt", ".tvk", "b.tvk.bak"})
        testenv::writeFile(folder.filePath(QString::fromLatin1(file)), "[]");
    // The list opens with the empty entry that stands for no preset. A plain character order would
    // put "Beta" and "Gamma" before "alpha".
    QCOMPARE(tvk::presetfolder::presetNames(folder.path()),
             (QStringList{QString(), QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
}

void TestPresetFolder::emptyEntryClosesTheOpenPreset()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    QCOMPARE(window.widgets().presets->currentText(), QStringLiteral("sample"));
    QVERIFY(window.itemsModel->rowCount() > 0);
    // Index 0 is the empty entry. The preset is closed inside this call, so the checks need no
    // waiting.
    window.widgets().presets->setCurrentIndex(0);
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.preset.has_value());
}

void TestPresetFolder::shippedSamplesFitThisPlatform_data()
{
    QTest::addColumn<QString>("mode");
    for (const char* mode : {"Standalone", "maya", "3dsmax"})
        QTest::newRow(mode) << QString::fromLatin1(mode);
}

void TestPresetFolder::shippedSamplesFitThisPlatform()
{
    QFETCH(QString, mode);
    const QString folder = QStringLiteral(TARVISK_PACKAGE_DIR "/resource/sample preset/") + mode;
    const QList<tvk::ItemRecord> items = tvk::presetfile::read(folder + QStringLiteral("/sample.tvk"));
    QVERIFY(!items.isEmpty());
    // The allowed languages depend on the host mode, so a sample that fits one host may hold items
    // another cannot run.
    const QStringList languages = tvk::itemfactory::languagesFor(mode);
    for (const tvk::ItemRecord& item : items) {
        QVERIFY2(languages.contains(item.language), qPrintable(item.name));
        // A program item must name a program that is here.
        if (item.program_type == QLatin1String("file"))
            QVERIFY2(QFileInfo::exists(item.program_path), qPrintable(item.name));
        // Each item has a picture: the program's own, or one shipped beside the preset.
        if (item.language == QLatin1String("exe") && item.icon_path == item.program_path)
            continue;
        // The prefix is checked first because the next line relies on it: mid(1) turns "./a.png"
        // into "/a.png", which is then appended to the folder.
        QVERIFY2(item.icon_path.startsWith(QLatin1String("./")), qPrintable(item.name));
        // QImage is null both for a missing file and for one it cannot decode, so one check covers
        // both.
        QVERIFY2(!QImage(folder + item.icon_path.mid(1)).isNull(), qPrintable(item.name));
    }
}

void TestPresetFolder::eachPlatformHasItsOwnStandaloneSample()
{
    const QString sources = QStringLiteral(TARVISK_SOURCE_DIR "/resource/sample preset/Standalone/");
    // Both variants are parsed on every platform, so a broken Windows sample also shows up in a
    // Unix run.
    for (const char* file : {"sample_win.tvk", "sample_unix.tvk"})
        QVERIFY2(!tvk::presetfile::read(sources + QString::fromLatin1(file)).isEmpty(), file);
#ifdef Q_OS_WIN
    const QString own = sources + QStringLiteral("sample_win.tvk");
#else
    const QString own = sources + QStringLiteral("sample_unix.tvk");
#endif
    // The package carries this platform's variant under the plain name "sample.tvk", byte for
    // byte.
    QCOMPARE(testenv::readFile(QStringLiteral(TARVISK_PACKAGE_DIR "/resource/sample preset/Standalone/sample.tvk")),
             testenv::readFile(own));
    const QStringList shipped =
        QDir(QStringLiteral(TARVISK_PACKAGE_DIR "/resource/sample preset/Standalone")).entryList(QDir::Files);
    QVERIFY(shipped.filter(QStringLiteral("_win")).isEmpty());
    QVERIFY(shipped.filter(QStringLiteral("_unix")).isEmpty());
}

QTEST_MAIN(TestPresetFolder)
#include "tst_presetfolder.moc"
