// The streaming preset reader against the reading rules, and against Qt's
// own JSON document classes on texts that both must accept.

#include "TestEnvironment.h"
#include "presets/PresetFile.h"
#include "presets/PresetJsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using tvk::ItemRecord;

namespace {

// A valid item that the tests turn into variants by replacing bytes. That replaces every
// occurrence, so "{", "}", "\"n\"", "\"python\"" and "\"code\"" must each appear just once in it.
const QByteArray item = "{\"description\":\"d\",\"icon_path\":\"\",\"language\":\"python\",\"name\":\"n\","
                        "\"program_code\":\"pass\",\"program_path\":\"\",\"program_type\":\"code\"}";

// The value goes in as raw JSON, so text needs its own quotes: withName("5") makes the name a
// number. The replacement works on a copy because QByteArray::replace changes the array it is
// called on.
QByteArray withName(const QByteArray& nameValue)
{
    return QByteArray("[") + QByteArray(item).replace("\"n\"", nameValue) + "]";
}

// The records Qt's document classes give for a text of the right shape.
QList<ItemRecord> qtRecords(const QByteArray& text)
{
    QList<ItemRecord> records;
    for (const QJsonValue& value : QJsonDocument::fromJson(text).array()) {
        const QJsonObject object = value.toObject();
        auto field = [&](const char* key) {
            const QJsonValue member = object.value(QLatin1String(key));
            // JSON null becomes a null QString, while "" becomes an empty one that is not null.
            // sameRecordsAsQt() compares this difference for the name.
            return member.isNull() ? QString() : member.toString();
        };
        // The values are matched to the fields of ItemRecord by position, so this order has to
        // follow its declaration.
        records.append({field("name"), field("icon_path"), field("description"), field("language"),
                        field("program_type"), field("program_path"), field("program_code")});
    }
    return records;
}

} // namespace

class tst_PresetJsonReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the rows of a test by its name with "_data" added and runs the test once per
    // row, so the two must be renamed together.
    void sameRecordsAsQt_data();
    void sameRecordsAsQt();
    void nullAndEmptyStayApart();
    void byteOrderMarkStartingAValueIsText_data();
    void byteOrderMarkStartingAValueIsText();
    void repeatedMemberCountsWithItsLastValue();
    void rejects_data();
    void rejects();
    void sharedValuesAreEqualText();
    void numbersBeyondADoubleInOtherMembersAreSkipped_data();
    void numbersBeyondADoubleInOtherMembersAreSkipped();
};

void tst_PresetJsonReader::sameRecordsAsQt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty array") << QByteArray("[]");
    QTest::newRow("white space everywhere") << QByteArray(" \n\t[ \r\n") + item + QByteArray(" ,\n ") + item + " ]\n";
    QTest::newRow("members in another order")
        << QByteArray("[{\"program_type\":\"file\",\"name\":\"b\",\"program_path\":\"p\",\"language\":\"bat\","
                      "\"icon_path\":\".\\\\i.png\",\"description\":\"x\",\"program_code\":\"\"}]");
    // The nested object has a "name" of its own and one value is the text "name". Neither may be
    // taken for the item's name, which must still be read as "n".
    QTest::newRow("extra members of every kind")
        << QByteArray("[") + QByteArray(item).replace("{", "{\"x\":{\"name\":5,\"y\":[1,{\"z\":null}]},\"w\":[],"
                                                           "\"v\":-1.5e300,\"u\":true,\"t\":null,\"s\":\"name\",")
               + "]";
    // Covers the short escapes, a surrogate pair that makes one character beyond U+FFFF, and an
    // escaped NUL in mid-text, after which the "e" must still be read.
    QTest::newRow("escapes") << withName("\"a\\\"b\\\\c\\/d\\n\\r\\t\\b\\f\\u00e9\\ud83d\\ude00\\u0000e\"");
    QTest::newRow("UTF-8 text") << withName("\"Références シーン 😀\"");
    QTest::newRow("null member") << withName("null");
}

void tst_PresetJsonReader::sameRecordsAsQt()
{
    QFETCH(QByteArray, text);
    // fromJson() gives a null document for a text it rejects, and the expected list would then be
    // empty. This check shows such a faulty row as what it is.
    QVERIFY(!QJsonDocument::fromJson(text).isNull());
    const QList<ItemRecord> expected = qtRecords(text);
    const QList<ItemRecord> records = tvk::presetfile::parse(text, QStringLiteral("mem"));
    QCOMPARE(records.size(), expected.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QVERIFY(records[i] == expected[i]);
        // Comparing two QStrings with == treats null and empty as equal, so the difference needs a
        // check of its own.
        QCOMPARE(records[i].name.isNull(), expected[i].name.isNull());
    }
}

void tst_PresetJsonReader::nullAndEmptyStayApart()
{
    const QList<ItemRecord> records = tvk::presetfile::parse(withName("null"), QStringLiteral("mem"));
    // Only the JSON null gives a null string; the "" values of the same item are empty but not
    // null.
    QVERIFY(records[0].name.isNull());
    QVERIFY(!records[0].icon_path.isNull());
    QVERIFY(records[0].icon_path.isEmpty());
    QVERIFY(!records[0].program_path.isNull());
}

void tst_PresetJsonReader::byteOrderMarkStartingAValueIsText_data()
{
    QTest::addColumn<QByteArray>("value"); // the name member as written
    QTest::addColumn<QString>("name");
    const QString mark(QChar(0xFEFF));
    // EF BB BF is U+FEFF in UTF-8. A C++ hex escape swallows any hex digits that follow it, so the
    // character after \xBF in these literals must not be one; "S" and "x" are not.
    QTest::newRow("as UTF-8") << QByteArray("\"\xEF\xBB\xBFStart\"") << mark + QStringLiteral("Start");
    QTest::newRow("escaped") << QByteArray("\"\\ufeffStart\"") << mark + QStringLiteral("Start");
    QTest::newRow("two of them") << QByteArray("\"\xEF\xBB\xBF\xEF\xBB\xBFx\"") << mark + mark + QStringLiteral("x");
    QTest::newRow("alone") << QByteArray("\"\xEF\xBB\xBF\"") << mark;
    QTest::newRow("inside") << QByteArray("\"a\xEF\xBB\xBF\"") << QStringLiteral("a") + mark;
}

// Only a file's first bytes can be a byte-order mark; in a value, such as
// code pasted from a file that began with one, it is text and stays.
void tst_PresetJsonReader::byteOrderMarkStartingAValueIsText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, name);
    const QList<ItemRecord> records = tvk::presetfile::parse(withName(value), QStringLiteral("mem"));
    // value(0) gives a default record when the list is empty, so a failure shows up as a
    // comparison instead of an out-of-range access.
    QCOMPARE(records.value(0).name, name);
    // The mark must also survive saving: the text written here is parsed again from memory and
    // then read from a file.
    const QByteArray saved = tvk::presetfile::serialize(records);
    QCOMPARE(tvk::presetfile::parse(saved, QStringLiteral("saved")).value(0).name, name);
    // Read from a file in pieces as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mark.tvk"));
    testenv::writeFile(path, saved);
    QCOMPARE(tvk::presetfile::read(path).value(0).name, name);
}

void tst_PresetJsonReader::repeatedMemberCountsWithItsLastValue()
{
    // Gives {"name":5, ... "name":"n"}. The number is no error, because a later member replaces
    // it; only the last value has to be text.
    QByteArray text = QByteArray("[") + QByteArray(item).replace("{", "{\"name\":5,") + "]";
    QCOMPARE(tvk::presetfile::parse(text, QStringLiteral("mem"))[0].name, QStringLiteral("n"));
    text = QByteArray("[") + QByteArray(item).replace("}", ",\"name\":\"later\"}") + "]";
    QCOMPARE(tvk::presetfile::parse(text, QStringLiteral("mem"))[0].name, QStringLiteral("later"));
    // Here the value of the wrong type comes last, so it counts and the earlier "n" does not save
    // the item.
    text = QByteArray("[") + QByteArray(item).replace("}", ",\"name\":[]}") + "]";
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, tvk::presetfile::parse(text, QStringLiteral("mem")));
}

void tst_PresetJsonReader::rejects_data()
{
    QTest::addColumn<QByteArray>("text");
    // A part of the error message, not the whole of it.
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << "invalid JSON";
    QTest::newRow("only white space") << QByteArray(" \n") << "invalid JSON";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[]") << "byte-order mark";
    QTest::newRow("top level object") << item << "not an array";
    QTest::newRow("top level string") << QByteArray("\"[]\"") << "not an array";
    QTest::newRow("top level null") << QByteArray("null") << "not an array";
    // Items are counted from 1 in messages: the valid item is the first and the number after it is
    // item 2.
    QTest::newRow("element is a number") << QByteArray("[") + item + ",1]" << "item 2 is not an object";
    QTest::newRow("element is null") << QByteArray("[null]") << "item 1 is not an object";
    QTest::newRow("element is a string") << QByteArray("[\"x\"]") << "item 1 is not an object";
    QTest::newRow("element is an array") << QByteArray("[[]]") << "item 1 is not an object";
    // The comma is removed with the member, so the text is still valid JSON and the missing member
    // is the only thing to report.
    QTest::newRow("missing member") << QByteArray("[") + QByteArray(item).replace("\"language\":\"python\",", "") + "]"
                                    << "no member \"language\"";
    QTest::newRow("number") << withName("5") << "not text";
    QTest::newRow("true") << withName("true") << "not text";
    QTest::newRow("object") << withName("{\"a\":\"b\"}") << "not text";
    QTest::newRow("array") << withName("[\"n\"]") << "not text";
    QTest::newRow("trailing comma") << QByteArray("[") + item + ",]" << "invalid JSON";
    QTest::newRow("comment") << QByteArray("[/* no */]") << "invalid JSON";
    QTest::newRow("text after the array") << QByteArray("[] x") << "invalid JSON";
    QTest::newRow("second array") << QByteArray("[][]") << "invalid JSON";
    // The length is given because a QByteArray made from a plain literal ends at the first NUL,
    // which would leave just "[]", a valid text.
    QTest::newRow("NUL after the array") << QByteArray("[]\0", 3) << "invalid JSON";
    QTest::newRow("NUL and text after the array") << QByteArray("[]\0 x", 5) << "invalid JSON";
    QTest::newRow("items, then a NUL") << QByteArray("[") + item + QByteArray("]\0", 2) << "invalid JSON";
    // The complaint is about the type, not the size of the number: a number is no more acceptable
    // as a name when a double cannot hold it.
    QTest::newRow("number beyond a double as a member") << withName("1e999999") << "not text";
    QTest::newRow("unterminated") << QByteArray("[") + item << "invalid JSON";
    QTest::newRow("raw line break in a string") << withName("\"a\nb\"") << "invalid JSON";
    QTest::newRow("single quotes") << withName("'n'") << "invalid JSON";
    QTest::newRow("invalid byte") << withName("\"\xff\"") << "UTF-8";
    QTest::newRow("lone continuation byte") << withName("\"a\x80\"") << "UTF-8";
    // C0 AF and, in the next row, E0 80 AF spell "/" (U+002F) in more bytes than it needs, which
    // UTF-8 forbids.
    QTest::newRow("overlong slash") << withName("\"\xC0\xAF\"") << "UTF-8";
    QTest::newRow("overlong three bytes") << withName("\"\xE0\x80\xAF\"") << "UTF-8";
    // ED A0 80 would be U+D800, half of a surrogate pair, and F4 90 80 80 in the next row
    // U+110000, one past the last code point. E2 82 lacks its third byte.
    QTest::newRow("encoded surrogate") << withName("\"\xED\xA0\x80\"") << "UTF-8";
    QTest::newRow("beyond U+10FFFF") << withName("\"\xF4\x90\x80\x80\"") << "UTF-8";
    QTest::newRow("truncated sequence") << withName("\"\xE2\x82\"") << "UTF-8";
    // The member itself would be skipped, but its key must still be valid UTF-8.
    QTest::newRow("invalid UTF-8 in an extra member's key")
        << QByteArray("[") + QByteArray(item).replace("{", "{\"\xff\":1,") + "]" << "UTF-8";
}

void tst_PresetJsonReader::rejects()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    try {
        // The path is only a label for the message; the text parsed is the one passed in. The
        // message has to name both this path and the reason.
        tvk::presetfile::parse(text, QStringLiteral("/p/broken.tvk"));
        QFAIL("the text was accepted");
    } catch (const tvk::PresetFileError& error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(QStringLiteral("/p/broken.tvk")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
}

// Values that repeat across items are made once; each must still read as
// its own text.
void tst_PresetJsonReader::sharedValuesAreEqualText()
{
    const QByteArray second = QByteArray(item).replace("\"python\"", "\"bat\"").replace("\"code\"", "\"file\"");
    // The first value returns after a different one: python, bat, python. Reusing simply the
    // previous item's value would give the third record the wrong language.
    const QByteArray text = QByteArray("[") + item + "," + second + "," + item + "]";
    tvk::PresetJsonReader reader;
    QVERIFY(reader.read(text));
    // A reference into the reader, valid only while the reader exists.
    const QList<ItemRecord>& records = reader.records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0].language, QStringLiteral("python"));
    QCOMPARE(records[1].language, QStringLiteral("bat"));
    QCOMPARE(records[2].language, QStringLiteral("python"));
    QCOMPARE(records[1].program_type, QStringLiteral("file"));
    QCOMPARE(records[2].program_type, QStringLiteral("code"));
}

void tst_PresetJsonReader::numbersBeyondADoubleInOtherMembersAreSkipped_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("huge exponent") << QByteArray("1e999999");
    QTest::newRow("huge negative") << QByteArray("-1e999999");
    QTest::newRow("fraction and exponent") << QByteArray("0.5E+400");
    // The largest double is about 1.8e308, so 400 digits exceed it even without an exponent.
    QTest::newRow("four hundred digits") << QByteArray(400, '9');
    QTest::newRow("nested") << QByteArray("[1, {\"a\": 2e400}, \"3e999\"]");
}

// Valid JSON that no double holds: an extra member is skipped whatever its
// value, so it does not make the preset unreadable.
void tst_PresetJsonReader::numbersBeyondADoubleInOtherMembersAreSkipped()
{
    QFETCH(QByteArray, value);
    // The extra member comes first in its item, and a second item follows, so the reader must find
    // the exact end of the number to go on with the right members.
    const QByteArray text = QByteArray("[") + QByteArray(item).replace("{", "{\"size\":" + value + ",") + ","
        + QByteArray(item).replace("\"n\"", "\"second\"") + "]";
    const QList<ItemRecord> records = tvk::presetfile::parse(text, QStringLiteral("mem"));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].name, QStringLiteral("n"));
    QCOMPARE(records[0].program_code, QStringLiteral("pass"));
    QCOMPARE(records[1].name, QStringLiteral("second"));
}

// Runs without a graphical application, as these tests use no widgets or pixmaps.
QTEST_GUILESS_MAIN(tst_PresetJsonReader)
#include "tst_presetjsonreader.moc"
