// Pictures are read by the format their suffix names, and still found by
// their content when the suffix is wrong or missing.
#include "PictureFile.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The tests share one temporary directory for the life of the object, so file names must not
// repeat between rows. In particular, nothing may write "missing.png".
class TestPictureFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A 3 × 2 picture in `format`, written under `name`.
    QString writePicture(const QString& name, const char* format, const QColor& color) const
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(color);
        // Encoding into memory with an explicit format keeps the content independent of the file
        // name: "d.bmp" receives PNG bytes, for example.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format))
            return {};
        QFile file(path(name));
        // A short write counts as a failure. An empty return value reports it, and callers must
        // check for that before loading.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

private Q_SLOTS:
    void readsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addRow("png") << "a.png" << QByteArray("png");
        QTest::addRow("suffix in capitals") << "B.PNG" << QByteArray("png");
        QTest::addRow("bitmap") << "c.bmp" << QByteArray("bmp");
        QTest::addRow("png named .bmp") << "d.bmp" << QByteArray("png");
        QTest::addRow("png named .jpg") << "e.jpg" << QByteArray("png");
        QTest::addRow("no suffix") << "f" << QByteArray("png");
        QTest::addRow("unknown suffix") << "g.icon-file" << QByteArray("png");
    }

    void readsPictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        // PNG and BMP store colours without loss, so the pixel read back can be compared exactly.
        const QColor red(200, 10, 20);
        const QString file = writePicture(name, format.constData(), red);
        QVERIFY(!file.isEmpty());
        const QPixmap picture = tvk::picturefile::load(file);
        QCOMPARE(picture.size(), QSize(3, 2));
        QCOMPARE(picture.toImage().pixelColor(1, 1), red);
    }

    void unreadableGivesNull_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The bytes of this row are not used, because the test skips writing for this name.
        QTest::addRow("missing") << "missing.png" << QByteArray();
        QTest::addRow("text named .png") << "text.png" << QByteArray("not a picture\n");
        QTest::addRow("empty") << "empty.png" << QByteArray("");
    }

    void unreadableGivesNull()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // The file is closed at the end of this block, so its content is on disk before load()
        // opens it.
        if (name != QLatin1String("missing.png")) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QVERIFY(tvk::picturefile::load(path(name)).isNull());
    }

    // High-resolution variants keep their scale, as QPixmap's own loading does.
    void scaleFromFileName()
    {
        const QString file = writePicture(QStringLiteral("icon@2x.png"), "png", Qt::blue);
        QVERIFY(!file.isEmpty());
        // The "@2x" before the suffix is Qt's naming rule for pictures drawn at twice the density,
        // so the expected ratio is 2.
        QCOMPARE(tvk::picturefile::load(file).devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
