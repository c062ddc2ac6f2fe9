// Presets saved while other programs hold them open, and tarvisk's own reads
// of presets and pictures, which must never stop another program from
// removing, renaming or saving the file: Windows' share modes with real
// handles on real files.

#include "PieceReader.h"
#include "RegularFile.h"
#include "TestEnvironment.h"
#include "presets/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

using tvk::ItemRecord;

namespace {

QList<ItemRecord> preset(const QString& name)
{
    return {testenv::record(name), testenv::record(name + QStringLiteral(" too"))};
}

// Another program's handle on a file: shared for reading and writing but not
// for deleting, as Qt's own file reads and many other programs open files.
class ForeignReader {
public:
    explicit ForeignReader(const QString& path)
        : m_handle(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr))
    {
    }
    ~ForeignReader() { close(); }
    ForeignReader(const ForeignReader&) = delete;
    ForeignReader& operator=(const ForeignReader&) = delete;
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (isOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// The temporary files a save leaves beside the preset (none once it is over).
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestFileSharing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveWaitsForAReaderThatLetsGo();
    void saveOverAFileHeldThroughoutFailsAndKeepsIt();
    void ownReadsLetOthersMoveTheFile_data();
    void ownReadsLetOthersMoveTheFile();
};

void TestFileSharing::saveWaitsForAReaderThatLetsGo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.tvk"));
    tvk::presetfile::write(path, preset(QStringLiteral("old")));
    ForeignReader reader(path);
    QVERIFY(reader.isOpen());

    // The reader lets go a moment after the save has begun (its temporary
    // file is there), as a preview or a virus scanner does.
    std::atomic<bool> saveSeen{false};
    std::atomic<bool> saveOver{false};
    // A thread of Qt's own, since it looks at the folder with Qt, which keeps
    // data per thread.
    const std::unique_ptr<QThread> releaser(QThread::create([&] {
        while (!saveSeen && !saveOver) {
            saveSeen = !leftovers(dir.path()).isEmpty();
            QThread::msleep(5);
        }
        if (saveSeen)
            QThread::msleep(100);
        reader.close();
    }));
    releaser->start();
    QString failure;
    try {
        tvk::presetfile::write(path, preset(QStringLiteral("new")));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    saveOver = true;
    releaser->wait();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(saveSeen);
    QCOMPARE(tvk::presetfile::read(path), preset(QStringLiteral("new")));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestFileSharing::saveOverAFileHeldThroughoutFailsAndKeepsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.tvk"));
    tvk::presetfile::write(path, preset(QStringLiteral("old")));
    const QByteArray before = testenv::readFile(path);
    ForeignReader reader(path);
    QVERIFY(reader.isOpen());

    QString failure;
    try {
        tvk::presetfile::write(path, preset(QStringLiteral("new")));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The system's reason, whichever of the two it gives for a file in use.
    const QString denied = qt_error_string(int(ERROR_ACCESS_DENIED));
    const QString inUse = qt_error_string(int(ERROR_SHARING_VIOLATION));
    QVERIFY2(failure.contains(denied) || failure.contains(inUse), qPrintable(failure));
    QVERIFY2(failure.contains(path) || failure.contains(QDir::toNativeSeparators(path)), qPrintable(failure));
    reader.close();
    QCOMPARE(testenv::readFile(path), before);
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestFileSharing::ownReadsLetOthersMoveTheFile_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("change");
    // Presets are read in pieces; pictures and launchers through the same
    // open of a regular file. Another program removes the file (a save that
    // deletes the old file first, or a clean-up), or renames it (Explorer,
    // a save that keeps a backup).
    for (const char* reader : {"pieces", "regular file"}) {
        for (const char* change : {"remove", "rename"})
            QTest::addRow("%s, %s", reader, change) << QString::fromLatin1(reader) << QString::fromLatin1(change);
    }
}

void TestFileSharing::ownReadsLetOthersMoveTheFile()
{
    QFETCH(QString, reader);
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.tvk"));
    const QString renamed = path + QStringLiteral(".bak");
    tvk::presetfile::write(path, preset(QStringLiteral("old")));
    const QByteArray old = testenv::readFile(path);

    // tarvisk is halfway through reading when another program moves the file.
    QByteArray firstHalf(old.size() / 2, '\0');
    QByteArray rest(old.size() - firstHalf.size(), '\0');
    {
        tvk::regularfile::PieceReader pieces;
        QFile file;
        QString error;
        const auto read = [&](QByteArray& part) {
            return reader == QLatin1String("pieces") ? pieces.read(part.data(), part.size())
                                                      : file.read(part.data(), part.size());
        };
        const bool opened = reader == QLatin1String("pieces") ? pieces.open(path, &error)
                                                              : tvk::regularfile::open(file, path, &error);
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(read(firstHalf), qint64(firstHalf.size()));

        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        const std::wstring nativeRenamed = QDir::toNativeSeparators(renamed).toStdWString();
        const BOOL moved = change == QLatin1String("remove") ? DeleteFileW(native.c_str())
                                                            : MoveFileExW(native.c_str(), nativeRenamed.c_str(), 0);
        QVERIFY2(moved, qPrintable(qt_error_string(int(GetLastError()))));

        // The reader goes on with the version it opened.
        QCOMPARE(read(rest), qint64(rest.size()));
    }
    QCOMPARE(firstHalf + rest, old);
    // Once the reader has let go, the name is free (a removed file lingers
    // on Windows while a handle is open) and a new version takes it.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(testenv::readFile(renamed), change == QLatin1String("rename") ? old : QByteArray());
    tvk::presetfile::write(path, preset(QStringLiteral("new")));
    QCOMPARE(tvk::presetfile::read(path), preset(QStringLiteral("new")));
}

QTEST_GUILESS_MAIN(TestFileSharing)
#include "tst_filesharing.moc"
