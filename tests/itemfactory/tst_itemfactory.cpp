/*
 * Exercises how a real window builds items, resolves and caches their icons, removes items and
 * lists the languages of a host mode. The tests write small one-colour PNG files into the window's
 * preset folder or a temporary directory, ask the window for an item or icon, and recognise the
 * result by a pixel's colour or by comparison with the stock "unknown-document" picture. A new
 * window is shown before each test function, and again for each data row, so cached pictures and
 * list contents do not carry over. Relative icon paths are resolved against the preset folder of
 * that window, so files for such paths must be written there.
 */
#include "DroppableListView.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "app/EntryFunction.h"
#include "items/ItemFactory.h"
#include "items/PictureService.h"
#include "mainwindow/tarvisk.h"
#include "roles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tvk::roles;

class TestItemFactory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createItemStoresEveryFieldUnderItsRole();
    void emptyIconPathShowsUnknownDocument();
    void iconResolution_data();
    void iconResolution();
    void relativePathAcceptsEitherSeparator_data();
    void relativePathAcceptsEitherSeparator();
    void itemsSharingAnIconShareOnePicture();
    void itemReportsItsIconFileAsItIsNow_data();
    void itemReportsItsIconFileAsItIsNow();
    void openingAPresetDecodesOnlyWhatIsShown();
    void removeItemKeepsOrderAndMarksModified();
    void getImgPath();
    void languagesPerHostMode_data();
    void languagesPerHostMode();
#ifndef Q_OS_WIN
    void programIconForTheEditor();
#endif

private:
    // Writes a square PNG of one colour, so that a single pixel is enough to tell later which file
    // a picture came from.
    static void writeImage(const QString& path, const QColor& colour, int size = 8);
    std::unique_ptr<testenv::ShownWindow> m_shown;
    // Borrowed from m_shown, which owns the window; it may be used only between init() and
    // cleanup().
    tvk::tarvisk* w = nullptr;
};

void TestItemFactory::init()
{
    m_shown = testenv::showWindow();
    w = m_shown->window.get();
}

void TestItemFactory::cleanup()
{
    // Cleared before the window is destroyed, so that w does not point at a deleted object between
    // tests.
    w = nullptr;
    m_shown.reset();
}

void TestItemFactory::writeImage(const QString& path, const QColor& colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    // A failed save marks the running test as failed, but the macro returns only from this helper;
    // the calling test goes on with its next line.
    QVERIFY(image.save(path, "PNG"));
}

void TestItemFactory::createItemStoresEveryFieldUnderItsRole()
{
    // createItem() returns an item that belongs to no model yet, so the test has to own it. Once
    // an item is appended to a model, the model owns it and a unique_ptr would delete it a second
    // time.
    std::unique_ptr<QStandardItem> item(w->createItem(QStringLiteral("Build"), QStringLiteral("/no/icon.png"),
                                                      QStringLiteral("bat"), QStringLiteral("file"),
                                                      QStringLiteral("/p/build.bat"), QStringLiteral("echo"),
                                                      QStringLiteral("Builds it")));
    QCOMPARE(item->data(icon_path_role).toString(), QStringLiteral("/no/icon.png"));
    QCOMPARE(item->data(name_role).toString(), QStringLiteral("Build"));
    QCOMPARE(item->data(description_role).toString(), QStringLiteral("Builds it"));
    QCOMPARE(item->data(language_role).toString(), QStringLiteral("bat"));
    QCOMPARE(item->data(program_type_role).toString(), QStringLiteral("file"));
    QCOMPARE(item->data(program_path_role).toString(), QStringLiteral("/p/build.bat"));
    QCOMPARE(item->data(program_code_role).toString(), QStringLiteral("echo"));
    // The roles are Qt's own: the name is the tooltip, the description the
    // status tip, and the icon took the display slot from the name.
    QCOMPARE(item->toolTip(), QStringLiteral("Build"));
    QCOMPARE(item->statusTip(), QStringLiteral("Builds it"));
    QVERIFY(item->text() != QStringLiteral("Build"));
    QVERIFY(item->data(icon_role).canConvert<QPixmap>());
    // Building an item must not insert it anywhere; putting it into the list is left to the
    // caller.
    QVERIFY(!item->model());
}

void TestItemFactory::emptyIconPathShowsUnknownDocument()
{
    std::unique_ptr<QStandardItem> item(w->createItem(QStringLiteral("n"), QString::fromLatin1(""),
                                                      QStringLiteral("python"), QStringLiteral("code"), QString(),
                                                      QString(), QString()));
    const QImage shown = item->data(icon_role).value<QPixmap>().toImage();
    // Loaded directly from the resource file, so the expected picture does not pass through the
    // icon lookup that is being tested.
    const QImage unknown = QPixmap(w->getImgPath(QStringLiteral("unknown-document"))).toImage();
    // Two null images compare equal, so without this check a stock picture that failed to load
    // could let the comparison below pass for the wrong reason.
    QVERIFY(!unknown.isNull());
    QCOMPARE(shown, unknown);
    QCOMPARE(item->data(icon_path_role).toString(), QString());
}

void TestItemFactory::iconResolution_data()
{
    QTest::addColumn<QString>("iconPath"); // <preset> and <tmp> are replaced
    QTest::addColumn<QString>("expected"); // "red", "unknown" or "null"
    // Two kinds of failure are told apart in these rows: "unknown" means the stock picture is
    // shown in place of the file, while "null" means that the path was accepted but gave an empty
    // pixmap.
    QTest::newRow("relative to the preset folder") << QStringLiteral("./red.png") << QStringLiteral("red");
    QTest::newRow("absolute") << QStringLiteral("<tmp>/red.png") << QStringLiteral("red");
    QTest::newRow("missing file") << QStringLiteral("<tmp>/nothing.png") << QStringLiteral("unknown");
    QTest::newRow("missing relative file") << QStringLiteral("./nothing.png") << QStringLiteral("unknown");
    // An upper-case EXE is no program: the file exists but is no image.
    QTest::newRow("upper-case EXE is an image path") << QStringLiteral("<tmp>/RUN.EXE") << QStringLiteral("null");
    // Program icons are off on this platform: the stock image stands in.
    QTest::newRow("program icon unavailable") << QStringLiteral("<tmp>/run.exe") << QStringLiteral("unknown");
    // A folder is there, as a null picture; what could block a reader or
    // read without end is never opened and shows as missing.
    QTest::newRow("folder") << QStringLiteral("<tmp>/folder.png") << QStringLiteral("null");
    QTest::newRow("relative folder") << QStringLiteral("./folder.png") << QStringLiteral("null");
#ifndef Q_OS_WIN
    QTest::newRow("FIFO") << QStringLiteral("<tmp>/fifo.png") << QStringLiteral("unknown");
    QTest::newRow("link to a device") << QStringLiteral("<tmp>/device.png") << QStringLiteral("unknown");
#endif
}

void TestItemFactory::iconResolution()
{
    QFETCH(QString, iconPath);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    // The same files are created for each row, and the row only selects which one is asked for. A
    // red.png lies in both folders, so the relative and the absolute row can each find their own.
    writeImage(tmp.filePath(QStringLiteral("red.png")), Qt::red);
    writeImage(m_shown->presetFolder() + QStringLiteral("/red.png"), Qt::red);
    // Both program files get the same bytes, so the different results for RUN.EXE and run.exe come
    // from the spelling of the suffix and not from the content.
    testenv::writeFile(tmp.filePath(QStringLiteral("RUN.EXE")), "MZ not an image");
    testenv::writeFile(tmp.filePath(QStringLiteral("run.exe")), "MZ not an image");
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("folder.png"))));
    QVERIFY(QDir().mkpath(m_shown->presetFolder() + QStringLiteral("/folder.png")));
#ifndef Q_OS_WIN
    QVERIFY(specialfiles::makeFifo(tmp.filePath(QStringLiteral("fifo.png"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), tmp.filePath(QStringLiteral("device.png"))));
#endif
    // Rows starting with "./" contain no placeholder and pass through unchanged, which leaves
    // their resolution to the window.
    iconPath.replace(QStringLiteral("<tmp>"), tmp.path());

    // Opening a FIFO for reading blocks until a writer appears. The helper therefore has to be in
    // place before getIcon() is called, and is created only for the row that needs it.
    std::optional<specialfiles::FifoRescue> rescue;
    if (iconPath.endsWith(QStringLiteral("fifo.png")))
        rescue.emplace(iconPath);
    const QImage icon = w->getIcon(iconPath).toImage();
    // finished() comes before rescued() is read, so that the answer is taken after the helper has
    // been told that the call returned.
    if (rescue) {
        rescue->finished();
        QVERIFY2(!rescue->rescued(), "the FIFO was opened as a picture");
    }
    if (expected == QLatin1String("null")) {
        QVERIFY(icon.isNull());
    } else if (expected == QLatin1String("red")) {
        QCOMPARE(icon.pixelColor(2, 2), QColor(Qt::red));
    } else {
        // The whole picture is compared here, because one pixel would not tell the stock picture
        // from another one.
        const QImage unknown = QPixmap(w->getImgPath(QStringLiteral("unknown-document"))).toImage();
        QCOMPARE(icon, unknown);
    }
}

void TestItemFactory::relativePathAcceptsEitherSeparator_data()
{
    QTest::addColumn<QString>("iconPath");
    // After C++ escaping this is .\sub\logo.png. On Linux a backslash is an ordinary file name
    // character, so the path finds the file only if the window converts the separators first.
    QTest::newRow("stored on Windows") << QStringLiteral(".\\sub\\logo.png");
    QTest::newRow("stored on Linux") << QStringLiteral("./sub/logo.png");
}

void TestItemFactory::relativePathAcceptsEitherSeparator()
{
    QFETCH(QString, iconPath);
    // QImage::save() does not create missing folders, so "sub" has to exist before the picture is
    // written.
    QDir().mkpath(m_shown->presetFolder() + QStringLiteral("/sub"));
    writeImage(m_shown->presetFolder() + QStringLiteral("/sub/logo.png"), Qt::blue);
    std::unique_ptr<QStandardItem> item(w->createItem(QStringLiteral("n"), iconPath, QStringLiteral("python"),
                                                      QStringLiteral("code"), QString(), QString(), QString()));
    QCOMPARE(item->data(icon_role).value<QPixmap>().toImage().pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(item->data(icon_path_role).toString(), iconPath); // the stored text never changes
}

void TestItemFactory::itemsSharingAnIconShareOnePicture()
{
    QTemporaryDir tmp;
    writeImage(tmp.filePath(QStringLiteral("shared.png")), Qt::green);
    const QPixmap first = w->getIcon(tmp.filePath(QStringLiteral("shared.png")));
    const QPixmap second = w->getIcon(tmp.filePath(QStringLiteral("shared.png")));
    // A QPixmap's cache key is shared by its copies, while loading the same file twice gives two
    // different keys. Equal keys therefore prove that the second call returned the picture already
    // in memory.
    QCOMPARE(first.cacheKey(), second.cacheKey());
    // A changed file is read again.
    writeImage(tmp.filePath(QStringLiteral("shared.png")), Qt::yellow, 9);
    // The rewritten file is 9 × 9 pixels instead of 8 × 8, so it differs from the first in more
    // than colour even if both writes fall into the same step of the file's time stamp.
    QCOMPARE(w->getIcon(tmp.filePath(QStringLiteral("shared.png"))).toImage().pixelColor(1, 1), QColor(Qt::yellow));
}

void TestItemFactory::itemReportsItsIconFileAsItIsNow_data()
{
    QTest::addColumn<QString>("change"); // "none", "changed" or "removed"
    // An invalid colour, as in the "removed" row, stands for the stock picture, which has no
    // single colour to compare.
    QTest::addColumn<QColor>("reported");
    QTest::newRow("as it was") << QStringLiteral("none") << QColor(Qt::red);
    QTest::newRow("changed after the item was built") << QStringLiteral("changed") << QColor(Qt::yellow);
    QTest::newRow("removed") << QStringLiteral("removed") << QColor();
}

void TestItemFactory::itemReportsItsIconFileAsItIsNow()
{
    QFETCH(QString, change);
    QFETCH(QColor, reported);
    const QString file = m_shown->presetFolder() + QStringLiteral("/logo.png");
    // Larger than the 32-pixel list icon, so the size check further down can tell a scaled picture
    // from one kept at the file's size.
    writeImage(file, Qt::red, 256);
    std::unique_ptr<QStandardItem> item(w->createItem(QStringLiteral("n"), QStringLiteral("./logo.png"),
                                                      QStringLiteral("python"), QStringLiteral("code"), QString(),
                                                      QString(), QString()));
    // Reads the picture once while the file is still red. Without this the rows that change the
    // file would not show that an already loaded picture is replaced.
    QCOMPARE(item->data(icon_role).value<QPixmap>().toImage().pixelColor(16, 16), QColor(Qt::red));
    if (change == QLatin1String("changed"))
        writeImage(file, Qt::yellow, 200);
    else if (change == QLatin1String("removed"))
        QVERIFY(QFile::remove(file));

    // The same item is asked again without being rebuilt, so a new picture can only come from a
    // fresh look at the file.
    const QPixmap icon = item->data(icon_role).value<QPixmap>();
    // Kept at the size the list draws it, not the file's.
    QCOMPARE(icon.size(), QSize(32, 32) * w->ui->devicePixelRatio());
    // Pixel (16, 16) is the middle of the icon at a device pixel ratio of 1, and still lies inside
    // it at 2, where the icon measures 64 × 64.
    if (reported.isValid()) {
        QCOMPARE(icon.toImage().pixelColor(16, 16), reported);
    } else {
        const QImage unknown = QPixmap(w->getImgPath(QStringLiteral("unknown-document"))).toImage();
        QCOMPARE(icon.toImage(), unknown);
    }
    // The item and the window must hand out the same pixmap, not two equal ones, so the comparison
    // is by cache key.
    QCOMPARE(w->getIcon(QStringLiteral("./logo.png")).cacheKey(), icon.cacheKey());
}

// Building the items of a preset reads no picture file; the list then has
// those of the rows on screen decoded (and a few ahead), not the others.
void TestItemFactory::openingAPresetDecodesOnlyWhatIsShown()
{
    // Far more rows than fit on the screen. The limit tested below is a quarter of them, fewer
    // than 100 decoded pictures.
    const int count = 400;
    QList<tvk::ItemRecord> records;
    QVERIFY(QDir().mkpath(m_shown->presetFolder() + QStringLiteral("/icons")));
    for (int i = 0; i < count; ++i) {
        // The hue grows by one degree per row and starts again after 360 rows. Row 0 gets hue 0,
        // which is the colour awaited on the screen below.
        writeImage(m_shown->presetFolder() + QStringLiteral("/icons/%1.png").arg(i), QColor::fromHsv(i % 360, 255, 200),
                   16);
        tvk::ItemRecord r = testenv::record(QStringLiteral("item %1").arg(i));
        r.icon_path = QStringLiteral("./icons/%1.png").arg(i);
        records.append(r);
    }
    const QString preset = m_shown->presetFolder() + QStringLiteral("/own icons.tvk");
    testenv::writePreset(preset, records);

    // The sample preset shown at start has its pictures in; start afresh.
    QTRY_COMPARE_WITH_TIMEOUT(w->pictures().pending(), 0, 5000);
    // The wait above has to come first: a picture still being decoded could otherwise arrive in
    // the cache after it was emptied and spoil the zero count.
    w->pictures().forgetPictures();
    w->openPreset(preset);
    QCOMPARE(w->itemsModel->rowCount(), count);
    // Checked before the retries below run the event loop, in which the list is painted and its
    // rows ask for their pictures.
    QCOMPARE(w->pictures().cache().count(), 0);
    QCOMPARE(w->pictures().pending(), 0);

    QListView* list = w->widgets().itemList;
    const QRect firstIcon = list->visualRect(list->model()->index(0, 0));
    // The viewport is grabbed anew on each try, so the check passes as soon as the decoded picture
    // has replaced whatever was drawn while it was missing. The point (10, 10) of the row lies
    // within the icon.
    QTRY_COMPARE_WITH_TIMEOUT(list->viewport()->grab().toImage().pixel(firstIcon.topLeft() + QPoint(10, 10)),
                              QColor::fromHsv(0, 255, 200).rgba(), 5000);
    // The count is taken once nothing is pending any more, because it would still grow while rows
    // and their neighbours are being decoded.
    QTRY_COMPARE_WITH_TIMEOUT(w->pictures().pending(), 0, 5000);
    const int decoded = w->pictures().cache().count();
    QVERIFY2(decoded > 0 && decoded < count / 4, qPrintable(QString::number(decoded)));
    // The rows just below the screen are ready for the next scroll.
    const int lastShown = list->indexAt(QPoint(10, list->viewport()->height() - 10)).row();
    // indexAt() gives row -1 where there is no item, so this also rules out that the point missed
    // the rows.
    QVERIFY(lastShown > 0);
    QVERIFY(w->pictures().atHand(QStringLiteral("./icons/%1.png").arg(lastShown + 1)));
    // The last row, 399, is far from the screen and must not have been decoded.
    QVERIFY(!w->pictures().atHand(QStringLiteral("./icons/%1.png").arg(count - 1)));
}

void TestItemFactory::removeItemKeepsOrderAndMarksModified()
{
    // Closing the preset empties the list, so the names compared below are exactly the ones added
    // here.
    w->actionClose();
    for (const char* name : {"a", "b", "c", "d", "e"})
        w->itemsModel->appendRow(w->createItem(QString::fromLatin1(name), QString(), QStringLiteral("python"),
                                               QStringLiteral("code"), QString(), QString(), QString()));
    // Appending straight to the model does not count as a change. The flag checked after the
    // removal therefore comes from removeItem() alone.
    QVERIFY(!w->modified);
    // Row 2 is "c", in the middle, so both a wrong row and a changed order would show in the
    // remaining names.
    w->removeItem(w->itemsModel->item(2));
    QCOMPARE(testenv::itemNames(*w),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e")}));
    QVERIFY(w->modified);
    QCOMPARE(w->ui->windowTitle(), QStringLiteral("tarvisk *"));
}

void TestItemFactory::getImgPath()
{
    const QString path = w->getImgPath(QStringLiteral("unknown-document"));
    QVERIFY(path.endsWith(QStringLiteral("resource/unknown-document.png")));
    QVERIFY(QFileInfo(path).isFile());
    // An unknown name gives an empty string rather than the path of a file that does not exist.
    QCOMPARE(w->getImgPath(QStringLiteral("no-such-image")), QString());
}

void TestItemFactory::languagesPerHostMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("languages");
    // Lists are compared element by element, so the order of the languages is part of what is
    // expected.
    QTest::newRow("Standalone") << QStringLiteral("Standalone")
                                << QStringList{QStringLiteral("bat"), QStringLiteral("exe"), QStringLiteral("python")};
    QTest::newRow("maya") << QStringLiteral("maya") << QStringList{QStringLiteral("MEL"), QStringLiteral("python")};
    QTest::newRow("3dsmax") << QStringLiteral("3dsmax")
                            << QStringList{QStringLiteral("MaxScript"), QStringLiteral("python")};
}

void TestItemFactory::languagesPerHostMode()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, languages);
    // The mode is a global that outlives this test. It is put back before the comparison, because
    // a failing QCOMPARE returns at once and would leave the changed mode to the tests that
    // follow.
    const QString saved = tvk::_mode;
    tvk::_mode = mode;
    const QStringList offered = w->getAvailableLanguages();
    tvk::_mode = saved;
    QCOMPARE(offered, languages);
}

#ifndef Q_OS_WIN
// What the item editor shows for an icon path that is a launcher: the same
// icon as the list; nothing for files that are pictures or documents.
void TestItemFactory::programIconForTheEditor()
{
    const QString red = m_shown->root.filePath(QStringLiteral("red.png"));
    writeImage(red, Qt::red, 32);
    const QString launcher = m_shown->root.filePath(QStringLiteral("tool.desktop"));
    QFile file(launcher);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The entry names its icon by absolute path, so the test does not depend on the icon themes
    // installed on the machine.
    file.write("[Desktop Entry]\nType=Application\nExec=tool\nIcon=" + red.toUtf8() + "\n");
    // Closing writes the buffered text to disk; programIcon() reads the file by its path and has
    // to find it complete.
    file.close();
    const QString text = m_shown->root.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    notes.close();

    const QPixmap icon = w->programIcon(launcher);
    QVERIFY(!icon.isNull());
    // The middle is sampled relative to the icon's own size, so the check holds whatever size the
    // launcher's icon is returned in.
    QCOMPARE(icon.toImage().pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
    QCOMPARE(w->programIcon(launcher).toImage(), w->getIcon(launcher).toImage());
    // Null tells the editor that the path is not a launcher, even though red.png could well be
    // shown as a picture.
    QVERIFY(w->programIcon(red).isNull());
    QVERIFY(w->programIcon(text).isNull());
}
#endif

QTEST_MAIN(TestItemFactory)
#include "tst_itemfactory.moc"
