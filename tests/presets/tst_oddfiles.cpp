// Preset and picture files on odd storage: files rewritten in place while
// they are read, and FIFOs, devices and folders where files are expected.

#include "PictureFile.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

using tvk::ItemRecord;

namespace {

[[maybe_unused]] QList<ItemRecord> version(const QString& prefix, int count, int padding)
{
    QList<ItemRecord> records;
    for (int i = 0; i < count; ++i) {
        ItemRecord r = testenv::record(QStringLiteral("%1 %2").arg(prefix).arg(i));
        r.description = QString(padding, QLatin1Char('x'));
        records.append(r);
    }
    return records;
}

// Makes `path` the kind of entry a row names; "picture" and "preset" are
// links to regular files of that kind.
bool makeEntry(const QString& kind, const QString& path, const QString& scratch)
{
#ifdef Q_OS_WIN
    // QFile::link writes a shell shortcut here: a regular file, not a link.
    if (kind.contains(QLatin1String("link")))
        return false;
#endif
    if (kind == QLatin1String("FIFO"))
        return specialfiles::makeFifo(path);
    if (kind == QLatin1String("link to a device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("broken link"))
        return QFile::link(scratch + QStringLiteral("/nothing here"), path);
    const QString target = scratch + QStringLiteral("/target");
    if (kind == QLatin1String("link to a preset"))
        testenv::writePreset(target, {testenv::record(QStringLiteral("linked"))});
    else {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        image.save(target, "PNG");
    }
    return QFile::link(target, path);
}

void addSpecialRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("regular");
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("link to a device") << "link to a device" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("broken link") << "broken link" << false;
}

} // namespace

class TestOddFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetRewrittenWhileReadGivesOneVersionOrFails();
    void onlyRegularFilesAreListed_data();
    void onlyRegularFilesAreListed();
    void onlyRegularFilesAreReadAsPresets_data();
    void onlyRegularFilesAreReadAsPresets();
    void onlyRegularFilesAreReadAsPictures_data();
    void onlyRegularFilesAreReadAsPictures();
    void foldersAndFilesArePresentAsPictures_data();
    void foldersAndFilesArePresentAsPictures();
};

// Another program truncates the preset and writes it again, over and over.
// A read gives the items of one version or fails cleanly; it must never see
// the file shrink under it (a mapped file that shrinks kills the reader).
void TestOddFiles::presetRewrittenWhileReadGivesOneVersionOrFails()
{
#ifdef Q_OS_WIN
    QSKIP("a file being read cannot be truncated on Windows");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.tvk"));
    const QList<ItemRecord> big = version(QStringLiteral("big"), 6000, 600);
    const QList<ItemRecord> small = version(QStringLiteral("small"), 40, 10);
    const QByteArray versions[] = {tvk::presetfile::serialize(big), tvk::presetfile::serialize(small)};
    testenv::writeFile(path, versions[0]);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        for (int turn = 0; fd >= 0 && !stop; ++turn) {
            const QByteArray& text = versions[turn % 2];
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.constData(), text.size(), 0) != text.size())
                break;
            // A pause longer than the file system's clock step: each version
            // gets a time of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (fd >= 0)
            ::close(fd);
    });

    int whole = 0;
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    // On a busy machine the writer may win many reads in a row: go on (for a
    // while) until one read was whole.
    const auto enough = [&] { return (clock.elapsed() >= 1500 || whole + refused >= 80) && whole > 0; };
    while (!enough() && clock.elapsed() < 30000) {
        try {
            const QList<ItemRecord> records = tvk::presetfile::read(path);
            QVERIFY2(records == big || records == small, qPrintable(QString::number(records.size())));
            ++whole;
        } catch (const tvk::PresetFileError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(path), error.what());
            ++refused;
        }
    }
    stop = true;
    writer.join();
    qInfo("%d whole reads, %d refused", whole, refused);
    QVERIFY(whole > 0);
#endif
}

void TestOddFiles::onlyRegularFilesAreListed_data()
{
    addSpecialRows();
    QTest::newRow("link to a preset") << "link to a preset" << true;
}

void TestOddFiles::onlyRegularFilesAreListed()
{
    QFETCH(QString, kind);
    QFETCH(bool, regular);
    QTemporaryDir folder;
    QTemporaryDir scratch;
    testenv::writePreset(folder.filePath(QStringLiteral("plain.tvk")), {});
    if (!makeEntry(kind, folder.filePath(QStringLiteral("odd.tvk")), scratch.path()))
        QSKIP("this system cannot make such an entry");
    const QStringList expected = regular ? QStringList{QString(), QStringLiteral("odd"), QStringLiteral("plain")}
                                         : QStringList{QString(), QStringLiteral("plain")};
    QCOMPARE(tvk::presetfolder::presetNames(folder.path()), expected);
}

void TestOddFiles::onlyRegularFilesAreReadAsPresets_data()
{
    addSpecialRows();
    QTest::newRow("link to a preset") << "link to a preset" << true;
}

// Read in a child process: a reader that blocks or reads without end is
// killed there, and the row fails.
void TestOddFiles::onlyRegularFilesAreReadAsPresets()
{
    QFETCH(QString, kind);
    QFETCH(bool, regular);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("odd.tvk"));
    if (!makeEntry(kind, path, folder.path()))
        QSKIP("this system cannot make such an entry");
    const std::optional<int> outcome = specialfiles::runInChild([&] {
        try {
            const QList<ItemRecord> records = tvk::presetfile::read(path);
            return records.size() == 1 && records[0].name == QLatin1String("linked") ? 0 : 1;
        } catch (const tvk::PresetFileError& error) {
            const QString message = QString::fromUtf8(error.what());
            // Reported as the usual "cannot open" of a preset, naming it.
            return message.startsWith(QStringLiteral("cannot open preset ") + path) ? 10 : 11;
        }
    });
    QVERIFY2(outcome.has_value(), "the read did not end");
    QCOMPARE(*outcome, regular ? 0 : 10);
}

void TestOddFiles::onlyRegularFilesAreReadAsPictures_data()
{
    addSpecialRows();
    QTest::newRow("link to a picture") << "link to a picture" << true;
}

void TestOddFiles::onlyRegularFilesAreReadAsPictures()
{
    QFETCH(QString, kind);
    QFETCH(bool, regular);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("odd.png"));
    if (!makeEntry(kind, path, folder.path()))
        QSKIP("this system cannot make such an entry");
    const std::optional<int> outcome = specialfiles::runInChild([&] {
        const QImage image = tvk::picturefile::read(path);
        if (image.isNull())
            return 10;
        return image.pixelColor(1, 1) == QColor(Qt::red) ? 0 : 1;
    });
    QVERIFY2(outcome.has_value(), "the read did not end");
    QCOMPARE(*outcome, regular ? 0 : 10);
}

void TestOddFiles::foldersAndFilesArePresentAsPictures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("present");
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("link to a device") << "link to a device" << false;
    QTest::newRow("broken link") << "broken link" << false;
    // A folder is there: an item keeps its path and shows a null picture.
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("link to a picture") << "link to a picture" << true;
}

void TestOddFiles::foldersAndFilesArePresentAsPictures()
{
    QFETCH(QString, kind);
    QFETCH(bool, present);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("odd.png"));
    if (!makeEntry(kind, path, folder.path()))
        QSKIP("this system cannot make such an entry");
    QCOMPARE(tvk::picturefile::present(path), present);
    QVERIFY(!tvk::picturefile::present(folder.filePath(QStringLiteral("missing.png"))));
    QVERIFY(!tvk::picturefile::present(QString()));
}

QTEST_GUILESS_MAIN(TestOddFiles)
#include "tst_oddfiles.moc"
