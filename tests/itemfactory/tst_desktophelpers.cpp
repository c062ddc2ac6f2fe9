/*
 * Checks two helpers of tvk::tarviskutil in a running GUI application: extracting an executable's
 * icon, and reading a picture back from the clipboard. The clipboard tests put their own content
 * there before calling the helper, so neither depends on what another program or test left behind.
 */
#include "tarviskutil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exeIconsOffOnThisPlatform();
    void clipboardImageAtFullSize();
    void clipboardWithoutImageGivesNothing();
};

void TestDesktopHelpers::exeIconsOffOnThisPlatform()
{
#ifdef Q_OS_WIN
    QVERIFY(tvk::tarviskutil::_enable_exe_icon);
    QVERIFY(tvk::tarviskutil::extractExeIcon(QStringLiteral("C:/no/such/file.exe")).isNull());
#else
    QVERIFY(!tvk::tarviskutil::_enable_exe_icon);
    // The directory exists until dir goes out of scope, so the null icon checked below is not the
    // result of a path that leads nowhere.
    QTemporaryDir dir;
    // Even an existing file gives nothing while the shell icons are off.
    QVERIFY(tvk::tarviskutil::extractExeIcon(dir.path()).isNull());
#endif
}

void TestDesktopHelpers::clipboardImageAtFullSize()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(image);
    const QPixmap captured = tvk::tarviskutil::captureClipboardImage();
    QCOMPARE(captured.size(), QSize(200, 100));
    QCOMPARE(captured.toImage().pixelColor(10, 10), QColor(Qt::magenta));
}

void TestDesktopHelpers::clipboardWithoutImageGivesNothing()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    QVERIFY(tvk::tarviskutil::captureClipboardImage().isNull());
    // Text without a picture and a cleared clipboard are checked separately, because both have to
    // end in a null pixmap.
    QGuiApplication::clipboard()->clear();
    QVERIFY(tvk::tarviskutil::captureClipboardImage().isNull());
}

QTEST_MAIN(TestDesktopHelpers)
#include "tst_desktophelpers.moc"
