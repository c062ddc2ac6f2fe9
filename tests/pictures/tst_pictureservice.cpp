// The pictures of icon paths: where each path leads, the size they are kept
// at, sharing, files changed or removed, the bounded cache, decoding away
// from the user-interface thread, and rows that ask without decoding.
#include "items/IconItem.h"
#include "items/ItemFactory.h"
#include "items/PictureService.h"
#include "roles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using tvk::DrawnSize;
using tvk::PictureService;
namespace roles = tvk::roles;

namespace {

// The tests tell pictures apart by these solid colours. unknownBlue fills the unknown-document
// image, so finding it at a picture's centre means the stock picture was shown.
const QColor red(220, 20, 30);
const QColor green(20, 200, 40);
const QColor unknownBlue(30, 40, 210);

// Reads the pixel at half the width and half the height, which is (4, 4) in an 8 x 8 picture. The
// test images are one flat colour, so scaling them leaves this value unchanged. A null picture has
// no such pixel, so tests that expect null check isNull() instead.
QColor centre(const QPixmap& picture)
{
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

class TestPictureService : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests of this class, so files written by initTestCase() are still there
    // for the later ones. A test that changes or removes a file writes one under its own name
    // first.
    QTemporaryDir m_dir;

    QString presetFolder() const { return m_dir.filePath(QStringLiteral("preset")); }
    QString unknownImage() const { return m_dir.filePath(QStringLiteral("unknown-document.png")); }

    // Each call builds a separate service with nothing in its cache, so no test sees pictures that
    // another one decoded. The two lambdas hold this object's pointer, so a service must not
    // outlive the test object.
    std::shared_ptr<PictureService> service(qint64 maxBytes = tvk::IconCache::defaultMaxBytes) const
    {
        auto pictures = std::make_shared<PictureService>(
            PictureService::Sources{[this] { return presetFolder(); }, [this] { return unknownImage(); }},
            maxBytes);
        // At ratio 1 a picture is kept at up to 32 x 32 pixels: the 8 x 8 files stay as they are
        // and larger ones are reduced.
        pictures->setDrawnSize(DrawnSize{QSize(32, 32), 1});
        return pictures;
    }

    // Creates the missing parent folders, replaces an existing file and returns the path, so a
    // call can stand where a path is needed. A failure ends the program through qFatal, because
    // QVERIFY contains a plain return, which does not compile in a function that returns a value.
    static QString writeImage(const QString& path, const QColor& colour, const QSize& size = QSize(8, 8))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
    }

    // Moves a file's modification time, as a later save would.
    static void touch(const QString& path, int seconds)
    {
        QFile file(path);
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
        // caller goes on.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    }

    // What a view draws once the picture is in.
    static QPixmap drawnWhenIn(PictureService& pictures, const QString& iconPath)
    {
        // This first call only places the request, and its result is dropped. qWaitFor then runs
        // the event loop until the picture is at hand, and the second call fetches what a view
        // would draw. Null is a proper result for a file that holds no picture, so a timeout needs
        // a mark of its own.
        pictures.pictureToDraw(iconPath);
        if (!QTest::qWaitFor([&] { return pictures.atHand(iconPath); }, 5000))
            return QPixmap(QSize(1, 1)); // marks the timeout: no expected picture is 1 x 1
        return pictures.pictureToDraw(iconPath);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeImage(unknownImage(), unknownBlue, QSize(32, 32));
        writeImage(m_dir.filePath(QStringLiteral("red.png")), red);
        writeImage(presetFolder() + QStringLiteral("/sub/red.png"), red);
        // Both names get the same bytes, so on a file system that ignores letter case the second
        // write replaces the first without changing what the tests find.
        writeText(m_dir.filePath(QStringLiteral("RUN.EXE")), "MZ not an image");
        writeText(m_dir.filePath(QStringLiteral("run.exe")), "MZ not an image");
        writeText(m_dir.filePath(QStringLiteral("notes.png")), "not a picture");
        // The icon is written first because the launcher's text has to contain its absolute path.
        const QString launcherIcon = writeImage(m_dir.filePath(QStringLiteral("launcher.png")), green, QSize(32, 32));
        writeText(m_dir.filePath(QStringLiteral("tool.desktop")),
                  "[Desktop Entry]\nType=Application\nExec=tool\nIcon=" + launcherIcon.toUtf8() + "\n");
    }

    // Asked at once or asked by a view, a path shows the same picture.
    void whereAPathLeads_data()
    {
        QTest::addColumn<QString>("iconPath"); // <tmp> is replaced
        QTest::addColumn<QString>("expected"); // a colour name, "null", or "shell" (the system's icon)
        QTest::newRow("absolute") << "<tmp>/red.png" << "red";
        QTest::newRow("relative, Linux separators") << "./sub/red.png" << "red";
        QTest::newRow("relative, Windows separators") << ".\\sub\\red.png" << "red";
        QTest::newRow("missing file") << "<tmp>/none.png" << "unknown";
        QTest::newRow("missing relative file") << "./none.png" << "unknown";
        QTest::newRow("empty path") << "" << "unknown";
        // A file that exists but cannot be decoded gives a null picture, while a missing file
        // gives the stock one.
        QTest::newRow("exists, no picture") << "<tmp>/notes.png" << "null";
        // Same content as run.exe, different route: the upper-case ending is taken for an image
        // path, decoding fails and the result is null. The lower-case ending leads to the shell
        // icon or the stock image.
        QTest::newRow("upper-case EXE is an image path") << "<tmp>/RUN.EXE" << "null";
        // Shell icons are Windows' own: elsewhere the stock image stands in.
#ifdef Q_OS_WIN
        QTest::newRow("program without its icon") << "<tmp>/run.exe" << "shell";
#else
        QTest::newRow("program without its icon") << "<tmp>/run.exe" << "unknown";
#endif
        QTest::newRow("shortcut stays unresolved") << "./app.lnk" << "unknown";
#ifndef Q_OS_WIN
        QTest::newRow("launcher shows its own icon") << "<tmp>/tool.desktop" << "green";
#endif
    }

    void whereAPathLeads()
    {
        QFETCH(QString, iconPath);
        QFETCH(QString, expected);
        // Paths without the placeholder pass unchanged, so "./sub/red.png" is still relative and
        // must be found through the preset folder.
        iconPath.replace(QStringLiteral("<tmp>"), m_dir.path());
        const std::map<QString, QColor> colours{{"red", red}, {"green", green}, {"unknown", unknownBlue}};

        // Two services, so that the picture read at once by the first cannot already lie in the
        // cache of the second. Each route has to reach the result by itself.
        const std::shared_ptr<PictureService> direct = service();
        const std::shared_ptr<PictureService> drawn = service();
        const QPixmap now = direct->picture(iconPath);
        const QPixmap later = drawnWhenIn(*drawn, iconPath);
        if (expected == QLatin1String("null")) {
            QVERIFY(now.isNull());
            QVERIFY(later.isNull());
        } else if (expected == QLatin1String("shell")) {
            QVERIFY(!now.isNull());
            // The system's icon has no fixed look, so the test can only require that there is one,
            // that it is not the stock image, and that both routes agree.
            QVERIFY(centre(now) != unknownBlue);
            QCOMPARE(later.toImage(), now.toImage());
        } else {
            QCOMPARE(centre(now), colours.at(expected));
            QCOMPARE(later.toImage(), now.toImage());
        }
    }

    void keptAtTheDrawnSize_data()
    {
        QTest::addColumn<QSize>("file");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("kept");
        // The kept size is in device pixels, the drawn size times the ratio: 32 x 1.5 = 48 for the
        // 64-pixel file. A file no larger than that is not scaled up.
        QTest::newRow("256 px") << QSize(256, 256) << 1.0 << QSize(32, 32);
        QTest::newRow("256 px, double density") << QSize(256, 256) << 2.0 << QSize(64, 64);
        QTest::newRow("64 px, one and a half") << QSize(64, 64) << 1.5 << QSize(48, 48);
        // The shape is not preserved: 80 shrinks to 32 and 16 grows to 32, because the picture
        // fills the whole drawn rectangle.
        QTest::newRow("wide: squeezed as drawn") << QSize(80, 16) << 1.0 << QSize(32, 32);
        QTest::newRow("drawn size") << QSize(32, 32) << 1.0 << QSize(32, 32);
        QTest::newRow("smaller: kept as it is") << QSize(8, 8) << 1.0 << QSize(8, 8);
    }

    void keptAtTheDrawnSize()
    {
        QFETCH(QSize, file);
        QFETCH(qreal, ratio);
        QFETCH(QSize, kept);
        // Every row overwrites the same file; the services made below are new, so none of them
        // holds the previous row's picture.
        const QString path = writeImage(m_dir.filePath(QStringLiteral("sized.png")), red, file);
        const std::shared_ptr<PictureService> pictures = service();
        pictures->setDrawnSize(DrawnSize{QSize(32, 32), ratio});
        const QPixmap now = pictures->picture(path);
        QCOMPARE(now.size(), kept);
        // A scaled picture carries the screen's ratio, so 64 x 64 pixels at ratio 2 still cover 32
        // x 32. A picture left at its file's size keeps ratio 1.
        QCOMPARE(now.devicePixelRatio(), kept == file ? 1.0 : ratio);
        QCOMPARE(centre(now), red);
        const std::shared_ptr<PictureService> drawn = service();
        drawn->setDrawnSize(DrawnSize{QSize(32, 32), ratio});
        QCOMPARE(drawnWhenIn(*drawn, path).size(), kept);
    }

    void oneFileOnePicture()
    {
        const std::shared_ptr<PictureService> pictures = service();
        const QString absolute = presetFolder() + QStringLiteral("/sub/red.png");
        // Equal cache keys mean the very same pixmap data, not just equal pixels, so this proves
        // that the file was not decoded a second time. The absolute path and both relative
        // spellings must end in one cache entry.
        const qint64 first = pictures->picture(absolute).cacheKey();
        QCOMPARE(pictures->picture(absolute).cacheKey(), first);
        QCOMPARE(pictures->picture(QStringLiteral("./sub/red.png")).cacheKey(), first);
        QCOMPARE(drawnWhenIn(*pictures, QStringLiteral(".\\sub\\red.png")).cacheKey(), first);
        QCOMPARE(pictures->cache().count(), 1);
        // Every missing file shows the one stock picture.
        QCOMPARE(pictures->picture(QStringLiteral("/no/a.png")).cacheKey(),
                 pictures->picture(QStringLiteral("/no/b.png")).cacheKey());
    }

    void changedFileIsReadAgain_data()
    {
        QTest::addColumn<QSize>("newSize");
        QTest::newRow("new size") << QSize(9, 9);
        QTest::newRow("same size, later time") << QSize(8, 8);
    }

    void changedFileIsReadAgain()
    {
        QFETCH(QSize, newSize);
        const QString path = writeImage(m_dir.filePath(QStringLiteral("changing.png")), red);
        // Dates the first version a minute back, so the rewrite below gets a clearly later time
        // even where file times are coarse. In the row with equal dimensions that time is what
        // reveals the change.
        touch(path, -60);
        const std::shared_ptr<PictureService> pictures = service();
        QCOMPARE(centre(drawnWhenIn(*pictures, path)), red);

        writeImage(path, green, newSize);
        QCOMPARE(centre(pictures->picture(path)), green);
        // The view draws what the file holds now.
        QCOMPARE(centre(pictures->pictureToDraw(path)), green);
    }

    void removedFileShowsUnknownDocument()
    {
        const QString path = writeImage(m_dir.filePath(QStringLiteral("removed.png")), red);
        const std::shared_ptr<PictureService> pictures = service();
        QCOMPARE(centre(pictures->picture(path)), red);
        QVERIFY(QFile::remove(path));
        QCOMPARE(centre(pictures->picture(path)), unknownBlue);
        QCOMPARE(centre(pictures->pictureToDraw(path)), unknownBlue);
    }

    void cacheStaysWithinItsLimit()
    {
        // Room for ten pictures of 32 x 32.
        const qint64 limit = 10 * 32 * 32 * 4;
        const std::shared_ptr<PictureService> pictures = service(limit);
        QStringList paths;
        for (int i = 0; i < 40; ++i)
            paths << writeImage(m_dir.filePath(QStringLiteral("many/%1.png").arg(i)), QColor::fromHsv(i * 9, 200, 200),
                                QSize(64, 64));
        for (const QString& path : paths)
            pictures->picture(path);
        // Goes through the same paths again by the drawing route, so the limit is tested for
        // pictures decoded in the background too.
        for (const QString& path : paths)
            drawnWhenIn(*pictures, path);
        QVERIFY2(pictures->cache().bytes() <= limit, qPrintable(QString::number(pictures->cache().bytes())));
        QVERIFY(pictures->cache().count() <= 10);
        // A picture that had to go is read again, the same as before.
        QCOMPARE(centre(pictures->picture(paths.first())).rgba(), QColor::fromHsv(0, 200, 200).rgba());
    }

    void drawingWaitsForNothing()
    {
        const QString path = writeImage(m_dir.filePath(QStringLiteral("later.png")), red);
        const std::shared_ptr<PictureService> pictures = service();
        // The spy has to exist before the first request, or it could miss the signal.
        QSignalSpy arrived(pictures.get(), &PictureService::picturesArrived);
        // The first request returns null and the picture is still not at hand in the next checks,
        // as no event loop runs between them. QTRY_VERIFY then runs one, which lets the result
        // arrive and pending() fall back to 0.
        QVERIFY(pictures->pictureToDraw(path).isNull());
        QVERIFY(!pictures->atHand(path));
        QVERIFY(pictures->pictureAtHand(path).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(pictures->atHand(path), 5000);
        QVERIFY(arrived.count() >= 1);
        QCOMPARE(centre(pictures->pictureToDraw(path)), red);
        QCOMPARE(pictures->pending(), 0);
    }

    void aNewScreenDecodesAgain()
    {
        const QString path = writeImage(m_dir.filePath(QStringLiteral("big.png")), red, QSize(128, 128));
        const std::shared_ptr<PictureService> pictures = service();
        QCOMPARE(drawnWhenIn(*pictures, path).size(), QSize(32, 32));
        // A new ratio makes the 32 x 32 version unusable although the file is unchanged; the next
        // request yields 32 x 2 = 64 pixels a side.
        pictures->setDrawnSize(DrawnSize{QSize(32, 32), 2});
        QVERIFY(!pictures->atHand(path));
        QCOMPARE(drawnWhenIn(*pictures, path).size(), QSize(64, 64));
    }

    void nothingAfterTheWindowHasGone()
    {
        const std::shared_ptr<PictureService> pictures = service();
        const QString path = m_dir.filePath(QStringLiteral("red.png"));
        // Puts the picture in first, so the null results after detach() cannot be explained by a
        // file that was never read.
        QVERIFY(!pictures->picture(path).isNull());
        pictures->detach();
        QVERIFY(pictures->picture(path).isNull());
        QVERIFY(pictures->pictureToDraw(path).isNull());
    }

    // What an item row reports under each role.
    void itemRoles()
    {
        const std::shared_ptr<PictureService> pictures = service();
        tvk::ItemRecord record;
        record.name = QStringLiteral("Build");
        record.icon_path = QStringLiteral("./sub/red.png");
        // No model takes this item over, so the test owns it and must delete it.
        std::unique_ptr<QStandardItem> item(tvk::itemfactory::create(record, pictures));
        QCOMPARE(pictures->cache().count(), 0); // built without reading the picture
        // The order matters. The display and ready roles report only what is already in, hence
        // null here; icon_role reads the picture at once, and from then on all three give the same
        // pixmap.
        QVERIFY(item->data(Qt::DisplayRole).value<QPixmap>().isNull());
        QVERIFY(item->data(roles::icon_ready_role).value<QPixmap>().isNull());
        const QPixmap icon = item->data(roles::icon_role).value<QPixmap>();
        QCOMPARE(centre(icon), red);
        QCOMPARE(item->data(Qt::DisplayRole).value<QPixmap>().cacheKey(), icon.cacheKey());
        QCOMPARE(item->data(roles::icon_ready_role).value<QPixmap>().cacheKey(), icon.cacheKey());
        // The display role holds a picture instead of text, so text() cannot return the name; the
        // tool tip does.
        QVERIFY(item->text() != QStringLiteral("Build"));
        QCOMPARE(item->toolTip(), QStringLiteral("Build"));

        // Another icon path: the picture follows it.
        record.icon_path = QStringLiteral("/no/such.png");
        tvk::itemfactory::update(item.get(), record, QPixmap());
        QCOMPARE(centre(item->data(roles::icon_role).value<QPixmap>()), unknownBlue);

        // A picture set explicitly stays, as in any standard item; a copy too.
        QPixmap own(4, 4);
        own.fill(Qt::yellow);
        // From here the item's own pixmap wins over its icon path in both roles, and clone()
        // carries it along with the name.
        item->setData(own, roles::icon_role);
        QCOMPARE(item->data(roles::icon_role).value<QPixmap>().cacheKey(), own.cacheKey());
        QCOMPARE(item->data(roles::icon_ready_role).value<QPixmap>().cacheKey(), own.cacheKey());
        std::unique_ptr<QStandardItem> copy(item->clone());
        QCOMPARE(copy->data(roles::icon_role).value<QPixmap>().cacheKey(), own.cacheKey());
        QCOMPARE(copy->data(roles::name_role).toString(), QStringLiteral("Build"));
    }

    // Typing into the list searches the display role of every row: that must
    // not decode every picture of a large preset.
    void keyboardSearchDecodesNothing()
    {
        const std::shared_ptr<PictureService> pictures = service();
        QStandardItemModel model;
        for (int i = 0; i < 300; ++i) {
            tvk::ItemRecord record;
            record.name = QStringLiteral("item %1").arg(i);
            // These files are never written; only the number of requests matters here.
            record.icon_path = m_dir.filePath(QStringLiteral("search/%1.png").arg(i));
            model.appendRow(tvk::itemfactory::create(record, pictures));
        }
        QListView view;
        view.setModel(&model);
        // No name contains an "x", so the search finds no match to stop at and has to ask every
        // row.
        view.keyboardSearch(QStringLiteral("x"));
        QCOMPARE(pictures->cache().count(), 0);
        // Checked besides the cache, since a decoding that was merely queued would leave the cache
        // empty for now.
        QCOMPARE(pictures->pending(), 0);
    }
};

// Starts a QApplication, which QPixmap and QListView need.
QTEST_MAIN(TestPictureService)
#include "tst_pictureservice.moc"
