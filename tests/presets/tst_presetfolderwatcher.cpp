// The parts of following a shared preset folder that need no window: the
// version of a preset file, the watcher's looks, the selector's refill.

#include "TestEnvironment.h"
#include "presets/PresetFolder.h"
#include "presets/PresetFolderWatcher.h"
#include "presets/PresetSelector.h"
#include "presets/PresetVersion.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using tvk::PresetVersion;
using Change = tvk::PresetVersion::Change;

// Lets the enum be a column type of a test table. The macro has to stand at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(PresetVersion::Change)

namespace {

void setTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite keeps the contents, where WriteOnly would truncate the file. A failed check leaves
    // this helper only, though it is recorded against the running test.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// The version tests set file contents and times by hand and need no event loop. The selector tests
// work on plain lists and a combo box that is never shown. The watcher tests depend on real change
// notices, so they wait in the event loop, with settleMs as the measure of how long a burst takes
// to settle.
class TestPresetFolderWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionFollowsTheBytes_data();
    void versionFollowsTheBytes();
    void sameTimeAndSizeIsNotRead();
    void unreadableFileIsKnownByItsTime();

    void withNameKeepsSortedPlace_data();
    void withNameKeepsSortedPlace();
    void refillKeepsCurrentWithoutSignals();

    void noticesLeadToOneLook();
    void openFileChangedInPlaceIsNoticed();
    void noLookInsideAModalDialog();
    void selectorPressLooksAtOnce();
};

void TestPresetFolderWatcher::versionFollowsTheBytes_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<QByteArray>("after");  // empty: no file
    QTest::addColumn<PresetVersion::Change>("change");
    QTest::newRow("same bytes, new time") << QByteArray("[1]") << QByteArray("[1]") << Change::None;
    QTest::newRow("other bytes, same size") << QByteArray("[1]") << QByteArray("[2]") << Change::Changed;
    QTest::newRow("other size") << QByteArray("[1]") << QByteArray("[1, 2]") << Change::Changed;
    QTest::newRow("removed") << QByteArray("[1]") << QByteArray() << Change::Removed;
    QTest::newRow("still absent") << QByteArray() << QByteArray() << Change::None;
    // The created file holds "[]" because an empty byte array in this table means that there is no
    // file.
    QTest::newRow("created") << QByteArray() << QByteArray("[]") << Change::Changed;
}

void TestPresetFolderWatcher::versionFollowsTheBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(PresetVersion::Change, change);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tvk");
    if (!before.isEmpty()) {
        testenv::writeFile(path, before);
        // Dated ten minutes back, so that the rewrite below gets another time even where file
        // times are coarse.
        setTime(path, QDateTime::currentDateTime().addSecs(-600));
    }
    PresetVersion version = PresetVersion::onDisk(path);
    QCOMPARE(version.isAbsent(), before.isEmpty());
    if (after.isEmpty())
        QFile::remove(path);
    else
        testenv::writeFile(path, after);
    // compareBytes goes first. It can be called on a const version, so it leaves the remembered
    // state alone and lookAt still starts from the version before the change.
    QCOMPARE(version.compareBytes(path), change);
    QCOMPARE(version.lookAt(path), change);
}

void TestPresetFolderWatcher::sameTimeAndSizeIsNotRead()
{
    // Another text of the same size written with the same time: taken as
    // unchanged by a look (time and size match), not by a save's check.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tvk");
    const QDateTime time = QDateTime::currentDateTime().addSecs(-600);
    testenv::writeFile(path, "[1]");
    setTime(path, time);
    PresetVersion version = PresetVersion::onDisk(path);
    testenv::writeFile(path, "[2]");
    // Both texts are three bytes long. With the old time put back as well, nothing but the
    // contents tells them apart.
    setTime(path, time);
    QCOMPARE(version.lookAt(path), Change::None);
    QCOMPARE(version.compareBytes(path), Change::Changed);
}

void TestPresetFolderWatcher::unreadableFileIsKnownByItsTime()
{
    QTemporaryDir dir;
    // A folder where a preset file should be cannot be read as one.
    const QString path = dir.filePath("p.tvk");
    QVERIFY(QDir().mkpath(path));
    const PresetVersion version = PresetVersion::onDisk(path);
    // Three states are kept apart: a version can be absent, readable, or there but unreadable,
    // which counts as known and not absent.
    QVERIFY(version.isKnown());
    QVERIFY(!version.isAbsent());
    QCOMPARE(version.compareBytes(path), Change::None);
    QVERIFY(PresetVersion::onDisk(path) == version);
    QVERIFY(QDir(path).removeRecursively());
    testenv::writeFile(path, "[]");
    // Going from unreadable to readable counts as a change, even though the path was occupied
    // throughout.
    QCOMPARE(version.compareBytes(path), Change::Changed);
}

void TestPresetFolderWatcher::withNameKeepsSortedPlace_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("present") << QStringList{"", "a", "B"} << "a" << QStringList{"", "a", "B"};
    QTest::newRow("middle") << QStringList{"", "a", "C"} << "b" << QStringList{"", "a", "b", "C"};
    // The leading empty entry keeps its place: "A" sorts before "b" but goes in at index 1, not 0.
    QTest::newRow("first") << QStringList{"", "b"} << "A" << QStringList{"", "A", "b"};
    QTest::newRow("last") << QStringList{"", "b"} << "z" << QStringList{"", "b", "z"};
    // "AB" and "ab" are equal when case is ignored but are still two names, so the kept one is
    // added behind its equal and not taken as present.
    QTest::newRow("after equal") << QStringList{"", "ab", "c"} << "AB" << QStringList{"", "ab", "AB", "c"};
    QTest::newRow("only empty") << QStringList{""} << "x" << QStringList{"", "x"};
    QTest::newRow("nothing to keep") << QStringList{"", "b"} << "" << QStringList{"", "b"};
}

void TestPresetFolderWatcher::withNameKeepsSortedPlace()
{
    QFETCH(QStringList, names);
    QFETCH(QString, keep);
    QFETCH(QStringList, expected);
    QCOMPARE(tvk::presetselector::withName(names, keep), expected);
}

void TestPresetFolderWatcher::refillKeepsCurrentWithoutSignals()
{
    QComboBox selector;
    selector.addItems({"", "a", "b"});
    // Selected before the spy is made, so this change is not counted.
    selector.setCurrentIndex(2);
    QSignalSpy changes(&selector, &QComboBox::currentIndexChanged);
    // The same entries give false: nothing was refilled.
    QVERIFY(!tvk::presetselector::refill(&selector, {"", "a", "b"}));
    // "b" moves from index 2 to 3. The selection follows the text, and no signal may go out, since
    // a listener would take it for the user choosing a preset.
    QVERIFY(tvk::presetselector::refill(&selector, {"", "0", "a", "b"}));
    QCOMPARE(tvk::presetselector::entries(&selector), (QStringList{"", "0", "a", "b"}));
    QCOMPARE(selector.currentText(), QStringLiteral("b"));
    // With "b" gone the selection falls back to the empty entry, still without a signal, as the
    // count at the end shows for all three refills.
    QVERIFY(tvk::presetselector::refill(&selector, {"", "a"}));
    QCOMPARE(selector.currentIndex(), 0);
    QCOMPARE(changes.count(), 0);
}

void TestPresetFolderWatcher::noticesLeadToOneLook()
{
    QTemporaryDir dir;
    tvk::PresetFolderWatcher watcher;
    QVERIFY(watcher.watchFolder(dir.path()));
    QSignalSpy looks(&watcher, &tvk::PresetFolderWatcher::looked);
    // What each look would find in the folder.
    QList<QStringList> seen;
    connect(&watcher, &tvk::PresetFolderWatcher::looked, this,
            [&] { seen.append(tvk::presetfolder::presetNames(dir.path())); });
    // A burst, as a save or a copy of several presets makes: looked at once
    // it has settled (twice at most, should the machine stall mid-burst).
    for (const char* name : {"b.tvk", "a.tvk", "c.txt", "tarvisk.ini"})
        testenv::writeFile(dir.filePath(QString::fromLatin1(name)), "[]");
    QTRY_VERIFY_WITH_TIMEOUT(!looks.isEmpty(), 3000);
    // The list cannot be empty here: the lambda and the spy are served by the same emission, and
    // the line above waited for one.
    QTRY_COMPARE_WITH_TIMEOUT(seen.constLast(), (QStringList{"", "a", "b"}), 3000);
    // Gives a late look time to arrive, so that the count covers everything the burst caused.
    QTest::qWait(2 * tvk::PresetFolderWatcher::settleMs);
    QVERIFY2(looks.count() <= 2, qPrintable(QString::number(looks.count())));
}

void TestPresetFolderWatcher::openFileChangedInPlaceIsNoticed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("open.tvk");
    testenv::writeFile(path, "[]");
    tvk::PresetFolderWatcher watcher;
    QVERIFY(watcher.watchFolder(dir.path()));
    // Writing into an existing file adds and removes no folder entry, so the open file is watched
    // by itself.
    watcher.watchFile(path);
    QSignalSpy looks(&watcher, &tvk::PresetFolderWatcher::looked);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwriting from offset 1 turns "[]" into "[ ]". Leaving the block closes the file, so
        // the change is on disk before the wait.
        file.seek(1);
        file.write(" ]");
    }
    QTRY_VERIFY_WITH_TIMEOUT(!looks.isEmpty(), 3000);
    // Replaced as an atomic save does, the new file is watched in turn.
    QTest::qWait(tvk::PresetFolderWatcher::settleMs);
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QVERIFY(QFile::remove(path));
    testenv::writeFile(dir.filePath("tmp"), "[1]");
    QVERIFY(QFile::rename(dir.filePath("tmp"), path));
    // Notices arrive through the event loop, which has not run since the rename, so a look caused
    // by it cannot already be in this count.
    qsizetype seen = looks.count();
    QTRY_VERIFY_WITH_TIMEOUT(looks.count() > seen, 3000);
    // Lets the remaining notices of the replacement settle, so that the next look counted comes
    // from the append.
    QTest::qWait(tvk::PresetFolderWatcher::settleMs);
    seen = looks.count();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(" ");
    }
    QTRY_VERIFY_WITH_TIMEOUT(looks.count() > seen, 3000);
}

void TestPresetFolderWatcher::noLookInsideAModalDialog()
{
    QTemporaryDir dir;
    tvk::PresetFolderWatcher watcher;
    QVERIFY(watcher.watchFolder(dir.path()));
    QSignalSpy looks(&watcher, &tvk::PresetFolderWatcher::looked);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    testenv::writeFile(dir.filePath("a.tvk"), "[]");
    // Three settling times would be ample for a normal look, so the zero below means that the look
    // is held back.
    QTest::qWait(3 * tvk::PresetFolderWatcher::settleMs);
    QCOMPARE(looks.count(), 0);
    dialog.close();
    // No file changes after the dialog closes: the look that was held back is made up for, not
    // dropped.
    QTRY_VERIFY_WITH_TIMEOUT(!looks.isEmpty(), 3000);
}

void TestPresetFolderWatcher::selectorPressLooksAtOnce()
{
    QTemporaryDir dir;
    QComboBox selector;
    tvk::PresetFolderWatcher watcher;
    watcher.watchFolder(dir.path());
    watcher.lookBeforeOpening(&selector);
    QSignalSpy looks(&watcher, &tvk::PresetFolderWatcher::looked);
    // Shift selects nothing, so this is a bare key press. The count is read without waiting, so
    // the look happens inside the event, and once for press and release together.
    QTest::keyClick(&selector, Qt::Key_Shift);
    QCOMPARE(looks.count(), 1);
    QTest::mouseClick(&selector, Qt::LeftButton);
    QCOMPARE(looks.count(), 2);
    // The click opened the list, which would otherwise stay open.
    selector.hidePopup();
}

QTEST_MAIN(TestPresetFolderWatcher)
#include "tst_presetfolderwatcher.moc"
