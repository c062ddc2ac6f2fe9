// Presets are read and checked in pieces as the bytes come, never whole in
// memory: the pieces must not change what is read, what is refused, the
// offsets the messages name, or the version that later looks compare with.

#include "TestEnvironment.h"
#include "presets/Fingerprint.h"
#include "presets/PresetFile.h"
#include "presets/PresetVersion.h"

#include <QTemporaryDir>
#include <QTest>

using tvk::ItemRecord;

namespace {

// Far enough apart that a text crosses several pieces of the reader.
constexpr int piece = 64 * 1024;

// Ends inside the open description string, so whatever is put between head and tail becomes
// description text; the tail closes the string and the object.
const QByteArray itemHead = "{\"description\":\"";
const QByteArray itemTail = "\",\"icon_path\":\"\",\"language\":\"python\",\"name\":\"n\","
                            "\"program_code\":\"\",\"program_path\":\"\",\"program_type\":\"code\"}";

// One item whose description holds `special` so that it starts at byte
// `offset` of the text, padded to at least `minimumSize` bytes.
QByteArray textWith(const QByteArray& special, int offset, int minimumSize = 0)
{
    // These are 17 bytes, so `offset` must be at least 17 for `special` to start exactly there.
    const QByteArray head = "[" + itemHead;
    QByteArray text = head + QByteArray(offset - head.size(), 'x') + special;
    // The last 1 is the closing bracket. With the default minimum of 0 this is negative, and qMax
    // then adds no padding.
    const int rest = minimumSize - text.size() - itemTail.size() - 1;
    return text + QByteArray(qMax(0, rest), 'y') + itemTail + "]";
}

// A text of exactly `size` bytes.
QByteArray textOfSize(int size)
{
    // Head, tail and bracket take 17 + 106 + 1 bytes, so the size asked for must be at least 124;
    // the filler makes up the rest.
    const QByteArray head = "[" + itemHead;
    return head + QByteArray(size - head.size() - itemTail.size() - 1, 'x') + itemTail + "]";
}

// Items differ only in their description, "item 0", "item 1" and so on; all share the name "n".
// 2000 of them come to roughly four pieces.
QByteArray manyItems(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + itemHead + "item " + QByteArray::number(i) + itemTail;
    return text + "]";
}

// What reading gives: the records, or the message of the refusal.
struct Outcome {
    QList<ItemRecord> records;
    QString error;
};

// Catches only the preset error; any other exception escapes and fails the test. An empty `error`
// stands for success.
template <typename Read>
Outcome outcomeOf(Read read)
{
    try {
        return {read(), QString()};
    } catch (const tvk::PresetFileError& error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

} // namespace

class TestPieceReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fingerprintDoesNotDependOnPieces_data();
    void fingerprintDoesNotDependOnPieces();
    void fingerprintTellsTextsApart();
    void fileReadInPiecesMatchesTextInMemory_data();
    void fileReadInPiecesMatchesTextInMemory();
    void versionReadIsVersionOnDisk();
};

void TestPieceReading::fingerprintDoesNotDependOnPieces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cut");
    for (const int size : {0, 1, piece - 1, piece, piece + 1, 3 * piece + 17}) {
        for (const int cut : {1, 7, 4096, piece, piece + 3}) {
            if (cut == 1 && size > piece + 1)
                continue; // a byte at a time says nothing more on a long text
            QTest::addRow("%d bytes in pieces of %d", size, cut) << size << cut;
        }
    }
}

// For size 0 nothing is added, so a fresh fingerprint must equal that of an empty text.
void TestPieceReading::fingerprintDoesNotDependOnPieces()
{
    QFETCH(int, size);
    QFETCH(int, cut);
    QByteArray bytes(size, Qt::Uninitialized);
    // Multiples of 31 alone repeat every 256 bytes, which would make all pieces alike. The second
    // term shifts them: byte 0 is 0, but byte 65536 is 5, so pieces swapped or taken twice can
    // show.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + i / 251);
    tvk::Fingerprint pieces;
    // The last piece may be short: 65537 bytes cut by 4096 give sixteen full pieces and one of a
    // single byte.
    for (int at = 0; at < size; at += cut)
        pieces.add(bytes.constData() + at, qMin(cut, size - at));
    QCOMPARE(pieces.value(), tvk::Fingerprint::of(bytes));
}

void TestPieceReading::fingerprintTellsTextsApart()
{
    const QByteArray text(2 * piece + 5, 'a');
    // The first byte, both sides of the first piece boundary, and the very last byte.
    for (const int at : {0, piece - 1, piece, 2 * piece + 4}) {
        QByteArray other = text;
        other[at] = 'b';
        QVERIFY2(tvk::Fingerprint::of(other) != tvk::Fingerprint::of(text), qPrintable(QString::number(at)));
    }
    // Here only the length differs, as the added byte is the same as all the others.
    QVERIFY(tvk::Fingerprint::of(text + 'a') != tvk::Fingerprint::of(text));
}

void TestPieceReading::fileReadInPiecesMatchesTextInMemory_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("items over several pieces") << manyItems(2000) << true;
    QTest::newRow("exactly one piece") << textOfSize(piece) << true;
    QTest::newRow("one byte more than a piece") << textOfSize(piece + 1) << true;
    // Three bytes: the first ends one piece and the other two begin the next, so the check must
    // carry its state across.
    QTest::newRow("a character across two pieces") << textWith("\xE2\x82\xAC", piece - 1) << true;
    QTest::newRow("invalid UTF-8 that ends a piece") << textWith("\xFF", piece - 1) << false;
    QTest::newRow("invalid UTF-8 that begins a piece") << textWith("\xFF", piece) << false;
    // The two bytes fill the piece to its end. The closing quote that starts the next piece is
    // what shows that the third is missing.
    QTest::newRow("a character cut short at a piece's end") << textWith("\xE2\x82", piece - 2) << false;
    QTest::newRow("NUL after a text of one piece") << textOfSize(piece) + '\0' << false;
    // The explicit length keeps the bytes after the NUL; without it the literal would end at once
    // and the text would stay valid.
    QTest::newRow("NUL at a piece's start, then more")
        << textOfSize(piece) + QByteArray("\0 []", 4) << false;
    QTest::newRow("a second value after a piece") << textOfSize(piece + 10) + " []" << false;
    // The "}]" in the pattern occurs only at the end of the text, so just the last item loses its
    // name, after 1999 good ones.
    QTest::newRow("missing member in the last item")
        << QByteArray(manyItems(2000)).replace("\"name\":\"n\",\"program_code\":\"\",\"program_path\":\"\","
                                               "\"program_type\":\"code\"}]",
                                               "\"program_code\":\"\",\"program_path\":\"\","
                                               "\"program_type\":\"code\"}]")
        << false;
    // The cut falls in the filler, so the text ends within an open string.
    QTest::newRow("cut off inside the second piece") << textOfSize(3 * piece).left(piece + 100) << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + manyItems(3) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("number beyond a double's range in another member, after a piece")
        << QByteArray(textOfSize(piece + 50)).replace("\"name\":", "\"size\":1e999,\"name\":") << true;
}

void TestPieceReading::fileReadInPiecesMatchesTextInMemory()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.tvk"));
    testenv::writeFile(path, text);

    // Given the same path as the file, so that messages naming it can be compared word for word.
    const Outcome inMemory = outcomeOf([&] { return tvk::presetfile::parse(text, path); });
    const Outcome inPieces = outcomeOf([&] { return tvk::presetfile::read(path); });
    QCOMPARE(inMemory.error.isEmpty(), valid);
    // Together with the check above, this also proves that the file reading accepts or refuses as
    // the row says.
    QCOMPARE(inPieces.error, inMemory.error);
    QCOMPARE(inPieces.records, inMemory.records);
}

void TestPieceReading::versionReadIsVersionOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("version.tvk"));
    const QByteArray text = manyItems(3000);
    QVERIFY(text.size() > 2 * piece);
    testenv::writeFile(path, text);

    tvk::PresetVersion version = tvk::presetfile::readContent(path).version;
    QVERIFY(version == tvk::PresetVersion::onDisk(path));
    QCOMPARE(version.compareBytes(path), tvk::PresetVersion::Change::None);

    // The same size, one byte other, far into the file.
    QByteArray other = text;
    // No 'Z' occurs in the text, so the byte surely differs; the unchanged size cannot give the
    // change away.
    other[int(text.size()) - 40] = 'Z';
    testenv::writeFile(path, other);
    QCOMPARE(version.compareBytes(path), tvk::PresetVersion::Change::Changed);
    QCOMPARE(version.lookAt(path), tvk::PresetVersion::Change::Changed);
}

QTEST_MAIN(TestPieceReading)
#include "tst_piecereading.moc"
