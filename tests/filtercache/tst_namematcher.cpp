// The name matcher must answer exactly as the case-insensitive expression
// does, also where it takes its shortcut for plain words.

#include "items/NameMatcher.h"

#include <QRegularExpression>
#include <QTest>

class tst_NameMatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAnswerAsTheExpression_data();
    void sameAnswerAsTheExpression();
    void emptyPatternMatchesAll();
    void invalidPatternMatchesNothing();
};

void tst_NameMatcher::sameAnswerAsTheExpression_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("word inside") << "bu" << "rebuild" << true;
    QTest::newRow("upper pattern") << "BU" << "Build" << true;
    QTest::newRow("mixed case name") << "bUiL" << "BUILD" << true;
    QTest::newRow("absent") << "bu" << "Clean" << false;
    QTest::newRow("pattern longer than name") << "buildall" << "build" << false;
    QTest::newRow("at the end") << "ild" << "Build" << true;
    QTest::newRow("space") << "t s" << "Export Scene" << true;
    QTest::newRow("digits") << "0 4" << "Shot 010 42" << true;
    QTest::newRow("punctuation") << "-v2#" << "Publish-v2#final" << true;
    QTest::newRow("empty name") << "a" << "" << false;
    QTest::newRow("anchor") << "^b" << "rebuild" << false;
    QTest::newRow("anchor matches") << "^b" << "Build" << true;
    QTest::newRow("dot") << "b.d" << "bad" << true;
    QTest::newRow("dot not literal") << "b.d" << "b.x" << false;
    QTest::newRow("alternation") << "clean|bat" << "Bat" << true;
    QTest::newRow("class") << "[xz]" << "Bat" << false;
    QTest::newRow("non-ASCII name, ASCII word") << "ref" << "Références" << false;
    QTest::newRow("non-ASCII name, word") << "fér" << "RÉFÉRENCES" << true;
    QTest::newRow("non-ASCII name matches") << "sicht" << "Übersicht" << true;
    QTest::newRow("Kelvin sign folds to k") << "k" << QString(QChar(0x212A)) << true;
    QTest::newRow("long s folds to s") << "s" << QString(QChar(0x017F)) << true;
    QTest::newRow("Japanese") << "シ" << "シーン 3" << true;
    QTest::newRow("control character") << "\t" << "a\tb" << true;
}

void tst_NameMatcher::sameAnswerAsTheExpression()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    QCOMPARE(expression.match(name).hasMatch(), expected); // the table itself is right
    QCOMPARE(tvk::NameMatcher(pattern).matches(name), expected);
}

void tst_NameMatcher::emptyPatternMatchesAll()
{
    const tvk::NameMatcher matcher{QString()};
    QVERIFY(matcher.matches(QStringLiteral("Build")));
    QVERIFY(matcher.matches(QString()));
}

void tst_NameMatcher::invalidPatternMatchesNothing()
{
    const tvk::NameMatcher matcher(QStringLiteral("("));
    QVERIFY(!matcher.expression().isValid());
    QVERIFY(!matcher.matches(QStringLiteral("(")));
    QVERIFY(!matcher.matches(QStringLiteral("Build")));
}

QTEST_GUILESS_MAIN(tst_NameMatcher)
#include "tst_namematcher.moc"
