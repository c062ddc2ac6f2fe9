/*
 * Checks the text by which a later start summons the running palette, feeding tables of byte
 * strings to presetRootOf, mayGrow and isComplete. The well-formed messages come from
 * summonmessage::show, so writer and reader are tested against each other, while the malformed
 * ones are spelled by hand. Qt Test runs a slot once for each row that the _data slot of the same
 * name adds.
 */
#include "app/SummonMessage.h"

#include <QTest>

using namespace tvk;

// What a later start may say to the running palette, read as the palette
// reads it.
class TestSummonMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyAShowOfOneRootIsRead_data();
    void onlyAShowOfOneRootIsRead();
    void growsOnlyTowardsAMessage_data();
    void growsOnlyTowardsAMessage();
};

void TestSummonMessage::onlyAShowOfOneRootIsRead_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("root"); // null: dropped
    // Rows built on this header go wrong after it, so their rejection comes from the verb, the
    // root or the line end.
    const QByteArray header("tarvisk-summon 1\n");
    QTest::newRow("show") << summonmessage::show(QStringLiteral("/home/ann/tools")) << QStringLiteral("/home/ann/tools");
    QTest::newRow("show, non-ASCII root") << summonmessage::show(QStringLiteral("/home/åsa/verktyg ✓"))
                                          << QStringLiteral("/home/åsa/verktyg ✓");
    QTest::newRow("another verb") << header + "run\n/home/ann/tools\n" << QString();
    // The root line is well formed by itself; the extra line must drop the whole message, not just
    // be ignored.
    QTest::newRow("a command in place of the root") << header + "show\n/x\nrun sample Terminal\n" << QString();
    QTest::newRow("no end of line") << header + "show\n/home/ann/tools" << QString();
    QTest::newRow("empty root") << header + "show\n\n" << QString();
    QTest::newRow("another version") << QByteArray("tarvisk-summon 2\nshow\n/x\n") << QString();
    QTest::newRow("no header") << QByteArray("show\n/x\n") << QString();
    // The bytes ff and fe occur in no valid UTF-8 text.
    QTest::newRow("not UTF-8") << header + "show\n/x\xff\xfe\n" << QString();
    QTest::newRow("control character") << header + "show\n/x\x1b[2J\n" << QString();
    // The length is given because the literal holds a NUL: "show", line feed, "/x", NUL, "y" and
    // line feed make 10 bytes, where strlen would stop at 7.
    QTest::newRow("NUL") << header + QByteArray("show\n/x\0y\n", 10) << QString();
    QTest::newRow("oversized") << header + "show\n/" + QByteArray(summonmessage::maxSize, 'a') + "\n" << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSummonMessage::onlyAShowOfOneRootIsRead()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, root);
    const std::optional<QString> read = summonmessage::presetRootOf(message);
    QCOMPARE(read.has_value(), !root.isNull());
    if (read)
        QCOMPARE(*read, root);
}

void TestSummonMessage::growsOnlyTowardsAMessage_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("mayGrow");
    QTest::addColumn<bool>("complete");
    const QByteArray show = summonmessage::show(QStringLiteral("/r"));
    QTest::newRow("nothing yet") << QByteArray() << true << false;
    QTest::newRow("half the header") << show.left(9) << true << false;
    QTest::newRow("header, no root") << show.left(show.size() - 3) << true << false;
    QTest::newRow("root without its end") << show.left(show.size() - 1) << true << false;
    QTest::newRow("whole") << show << true << true;
    // Bytes after a whole message make it neither complete nor able to become so.
    QTest::newRow("more after it") << show + "run" << false << false;
    QTest::newRow("another program's greeting") << QByteArray("GET / HTTP/1.1\r\n") << false << false;
    QTest::newRow("past the limit") << show.left(20) + QByteArray(summonmessage::maxSize, 'a') << false << false;
}

void TestSummonMessage::growsOnlyTowardsAMessage()
{
    QFETCH(QByteArray, received);
    QFETCH(bool, mayGrow);
    QFETCH(bool, complete);
    QCOMPARE(summonmessage::mayGrow(received), mayGrow);
    QCOMPARE(summonmessage::isComplete(received), complete);
}

QTEST_GUILESS_MAIN(TestSummonMessage)
#include "tst_summonmessage.moc"
