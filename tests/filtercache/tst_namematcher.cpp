// The name matcher must answer exactly as the filter's expression (its
// pattern with the filter's options) does, also where it takes its shortcut
// for plain words, on ASCII names and on any other.

#include "items/NameMatcher.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <string_view>

// Holds tvk::NameMatcher to the answers of a QRegularExpression built from the same pattern and
// options, so the engine is the reference. A table pins chosen pairs of pattern and name, a sweep
// covers single characters in bulk, and names with lone surrogates cover text that is not valid
// UTF-16. The last test checks the promise that narrows() makes: a name refused by the broader
// word need not be asked again for the narrower one. Qt Test runs each slot once per row of its
// _data partner, and the slots share no state.
class tst_NameMatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAnswerAsTheExpression_data();
    void sameAnswerAsTheExpression();
    void emptyPatternMatchesAll();
    void invalidPatternMatchesNothing();
    void everyCharacterMatchesAPlainWordAsTheEngineSays();
    void brokenUtf16NameAsTheEngineSays();
    void narrowerWordMatchesOnlyWhereTheBroaderDid_data();
    void narrowerWordMatchesOnlyWhereTheBroaderDid();
};

namespace {

QRegularExpression filterExpression(const QString& pattern)
{
    // The options come from the matcher itself, so a change to them moves both sides of a
    // comparison together. The expected column of the table is what notices such a change.
    return QRegularExpression(pattern, tvk::NameMatcher::patternOptions());
}

QString fromCodePoint(char32_t code)
{
    // Gives one UTF-16 unit below 0x10000 and a surrogate pair from there on, so the result's
    // size() may be 2. The length 1 is needed because a single code point has no terminator.
    return QString::fromUcs4(&code, 1);
}

} // namespace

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
    // The match crosses two numbers: the last 0 of 010, the space, then the 4 of 42.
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
    // A name without a single ASCII character can still match an ASCII word, so a shortcut may not
    // refuse names just for being outside ASCII.
    QTest::newRow("Kelvin sign folds to k") << "k" << QString(QChar(0x212A)) << true;
    QTest::newRow("long s folds to s") << "s" << QString(QChar(0x017F)) << true;
    QTest::newRow("Japanese") << "シ" << "シーン 3" << true;
    QTest::newRow("control character") << "\t" << "a\tb" << true;
    // Plain words on names outside ASCII.
    QTest::newRow("Kelvin sign inside a word") << "OK 4" << QString("Bo") + QChar(0x212A) + " 42" << true;
    QTest::newRow("long s inside a word") << "ESt" << QString("t") + QChar(0x017F) + "est" << true;
    QTest::newRow("Kelvin sign is no other letter") << "h" << QString(QChar(0x212A)) << false;
    // Case is compared one character to one character. Folding that turns ß into two letters would
    // make this row and the next one true.
    QTest::newRow("sharp s is no double s") << "ss" << "Straße" << false;
    QTest::newRow("double s is no sharp s") << "straße" << "STRASSE" << false;
    QTest::newRow("dotted capital I is no i") << "i" << QString(QChar(0x0130)) << false;
    QTest::newRow("dotless i is no i") << "I" << QString(QChar(0x0131)) << false;
    QTest::newRow("ligature is no letters") << "ffi" << QString(QChar(0xFB03)) << false;
    QTest::newRow("full-width letter is no letter") << "a" << QString(QChar(0xFF21)) << false;
    QTest::newRow("accented letter is no letter") << "cafe" << "Café tools" << false;
    // The accent is a character of its own here, after a complete "Cafe". In the row above, é is
    // one character and differs from e; nothing is normalised before matching.
    QTest::newRow("combining accent after the word") << "cafe" << QString("Cafe") + QChar(0x0301) << true;
    QTest::newRow("ASCII word in a non-ASCII name") << "scene" << "Übersicht Scene 4" << true;
    QTest::newRow("word across a non-ASCII letter") << "bersi" << "Übersicht" << true;
    QTest::newRow("name beyond the basic plane") << "exp" << QString::fromUtf8("\xF0\x9F\x98\x80 Export") << true;
    QTest::newRow("word absent beyond the basic plane") << "xq" << QString::fromUtf8("\xF0\x9F\x98\x80 Export")
                                                        << false;
    // Patterns that look plain but are not.
    QTest::newRow("dot takes one letter") << "e.p" << "Ep" << false;
    QTest::newRow("dot takes the x") << "e.p" << "exp" << true;
    // Holds only while the options let the dot match everything; by default it stops at a line
    // feed.
    QTest::newRow("dot takes a line break") << "a.b" << "a\nb" << true;
    QTest::newRow("escaped dot") << "a\\.b" << "a.b" << true;
    QTest::newRow("escaped dot is no other letter") << "a\\.b" << "axb" << false;
    QTest::newRow("star repeats") << "ex*p" << "EP" << true;
    // Zero repetitions are enough, so the expression finds an empty match at the start of "b". A
    // literal search for the pattern's text would say false.
    QTest::newRow("star is no star") << "a*" << "b" << true;
    QTest::newRow("group") << "(ex)p" << "Export" << true;
    // Needs the option for Unicode properties; without it \w knows ASCII letters, digits and the
    // underscore.
    QTest::newRow("word class knows every letter") << "\\w" << "シ" << true;
    // The name equals the pattern's text, so falling back to a literal search for an invalid
    // expression would fail here and in the next two rows.
    QTest::newRow("unclosed group") << "ex(" << "ex(" << false;
    QTest::newRow("star first") << "*a" << "*a" << false;
    QTest::newRow("trailing backslash") << "a\\" << "a\\" << false;
    QTest::newRow("braces as a count") << "x{2}" << "xx" << true;
    QTest::newRow("braces as a count, once") << "x{2}" << "x{2}" << false;
    QTest::newRow("hash and tilde are plain") << "#~'" << "a#~'b" << true;
}

void tst_NameMatcher::sameAnswerAsTheExpression()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    const QRegularExpression expression = filterExpression(pattern);
    // The table itself is right (an invalid expression matches nothing).
    QCOMPARE(expression.isValid() && expression.match(name).hasMatch(), expected);
    const tvk::NameMatcher matcher(pattern);
    QCOMPARE(matcher.expression().patternOptions(), tvk::NameMatcher::patternOptions());
    QCOMPARE(matcher.matches(name), expected);
    // As a list asks, with the name's ASCII mark made once.
    QCOMPARE(matcher.matches(name, tvk::NameMatcher::isAscii(name)), expected);
}

void tst_NameMatcher::emptyPatternMatchesAll()
{
    // The braces matter: with round brackets this line would declare a function taking a function,
    // not a matcher.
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

// Every character of the basic and the first supplementary plane against
// every printable ASCII character as a pattern: the matcher takes exactly
// those the engine finds (one scan of them all in a row), alone and between
// other letters.
void tst_NameMatcher::everyCharacterMatchesAPlainWordAsTheEngineSays()
{
    QString all;
    QList<char32_t> codeAt; // the code point that begins at each place of `all`
    // Rises by one from 1 to 0x1FFFF, leaving out the null character. The test for second halves
    // of pairs below relies on no code point being added twice.
    for (char32_t code = 1; code < 0x20000; ++code) {
        // Surrogates are no characters by themselves, and a single one would make the whole of
        // `all` invalid UTF-16 for the scan.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString one = fromCodePoint(code);
        // One entry per UTF-16 unit, not per character, keeps codeAt in step with `all`. U+10000
        // takes two places, both holding 0x10000, so an offset reported by the engine can be used
        // as an index directly.
        for (qsizetype i = 0; i < one.size(); ++i)
            codeAt.append(code);
        all += one;
    }
    // Guards against an empty pass: if isLiteral() said false for all 95 patterns, the loop would
    // skip every comparison and still succeed.
    int plainPatterns = 0;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        const QString pattern(QChar{c});
        const tvk::NameMatcher matcher(pattern);
        const QRegularExpression expression = filterExpression(pattern);
        // A lone "(" or "*" does not compile, and such a pattern must not be taken for a plain
        // word.
        if (!expression.isValid()) {
            QVERIFY(!matcher.isLiteral());
            continue;
        }
        // Valid patterns with a meaning of their own, such as ".", are left to the table.
        if (!matcher.isLiteral())
            continue;
        ++plainPatterns;
        QSet<char32_t> found;
        // Each match of a one-character word covers one character, so a single pass collects every
        // character that the word accepts. For "k" that includes U+212A.
        QRegularExpressionMatchIterator it = expression.globalMatch(all);
        while (it.hasNext())
            found.insert(codeAt.at(it.next().capturedStart()));
        for (qsizetype at = 0; at < all.size(); ++at) {
            // Equal neighbours are the two halves of one surrogate pair; the second half has been
            // dealt with already.
            if (at > 0 && codeAt.at(at) == codeAt.at(at - 1))
                continue;
            const char32_t code = codeAt.at(at);
            const QString name = fromCodePoint(code);
            const bool expected = found.contains(code);
            // The é on both sides makes even an ASCII character part of a non-ASCII name. It
            // matches no printable ASCII character, so the expected answer stays that of the
            // character alone.
            const QString inside = QStringLiteral("\u00e9") + name + QStringLiteral("\u00e9");
            // As a list reads its names' bytes in a row; names beyond the
            // basic plane go to the engine instead.
            QByteArray bytes;
            const bool readable = tvk::NameMatcher::appendWordText(bytes, inside);
            const bool inBytes = matcher.inWordText(std::string_view(bytes.constData(), size_t(bytes.size())));
            // The byte text must be readable exactly below 0x10000, and its answer counts only
            // then. Both forms of matches() must agree with the engine for every character, and
            // QFAIL leaves the test at the first that does not.
            if (readable != (code < 0x10000) || (readable && inBytes != expected)
                || matcher.matches(name, tvk::NameMatcher::isAscii(name)) != expected
                || matcher.matches(inside) != expected)
                QFAIL(qPrintable(QStringLiteral("pattern \"%1\", character U+%2: the engine says %3")
                                     .arg(pattern)
                                     .arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'))
                                     .arg(expected)));
        }
    }
    // The shortcut was taken: letters, digits and most punctuation are plain.
    QVERIFY(plainPatterns > 70);
}

void tst_NameMatcher::brokenUtf16NameAsTheEngineSays()
{
    // A high surrogate at the end, a low one at the start and a low one in the middle, each
    // without its partner.
    for (const QString& name : {QStringLiteral("Export ") + QChar(0xD800), QChar(0xDC00) + QStringLiteral("export"),
                                QStringLiteral("ex") + QChar(0xDFFF) + QStringLiteral("p")}) {
        for (const QString& pattern : {QStringLiteral("exp"), QStringLiteral("ex"), QStringLiteral("e.p")}) {
            const tvk::NameMatcher matcher(pattern);
            QCOMPARE(matcher.matches(name, tvk::NameMatcher::isAscii(name)),
                     filterExpression(pattern).match(name).hasMatch());
            // Left to the engine by a list too.
            QByteArray bytes("x");
            QVERIFY(!tvk::NameMatcher::appendWordText(bytes, name));
            // An unreadable name still takes one zero byte per UTF-16 unit, after what was there
            // before: the first name has 8 units, so "x" is followed by 8 zeros.
            QCOMPARE(bytes, QByteArray("x") + QByteArray(name.size(), '\0'));
        }
    }
}

void tst_NameMatcher::narrowerWordMatchesOnlyWhereTheBroaderDid_data()
{
    QTest::addColumn<QString>("broader");
    QTest::addColumn<QString>("narrower");
    QTest::addColumn<bool>("narrows");
    QTest::newRow("a letter typed on") << "ex" << "exp" << true;
    QTest::newRow("a letter typed before") << "xp" << "exp" << true;
    QTest::newRow("other case") << "EX" << "bExP" << true;
    QTest::newRow("Kelvin word") << "k" << "ok" << true;
    QTest::newRow("the same word") << "exp" << "exp" << true;
    // Names such as "ex p" match "ex" but not "exp", so the broader word's refusals say nothing
    // about the shorter one.
    QTest::newRow("a letter taken away") << "exp" << "ex" << false;
    QTest::newRow("another word") << "ex" << "ep" << false;
    QTest::newRow("broader is an expression") << "e.p" << "exp" << false;
    // False although each match of "ex.p" contains "ex": narrows() vouches for plain words, and a
    // false answer merely means that nothing is promised.
    QTest::newRow("narrower is an expression") << "ex" << "ex.p" << false;
    // The text contains "ex", yet the expression also accepts a name like "a", which "ex" refuses.
    QTest::newRow("alternation widens") << "ex" << "ex|a" << false;
    QTest::newRow("from nothing") << "" << "ex" << false;
    QTest::newRow("invalid") << "ex" << "ex(" << false;
}

void tst_NameMatcher::narrowerWordMatchesOnlyWhereTheBroaderDid()
{
    QFETCH(QString, broader);
    QFETCH(QString, narrower);
    QFETCH(bool, narrows);
    const tvk::NameMatcher wide(broader);
    const tvk::NameMatcher narrow(narrower);
    QCOMPARE(narrow.narrows(wide), narrows);
    if (!narrows)
        return;
    const QStringList names = {"Export", "EXP", "rebuild", "bexpo", "oK", QString("O") + QChar(0x212A),
                               QString("ex") + QChar(0x017F), "e", "", "Übersicht exp", "ex p"};
    for (const QString& name : names) {
        const bool inNarrow = filterExpression(narrower).match(name).hasMatch();
        QCOMPARE(narrow.matches(name), inNarrow);
        // The implication runs one way: the broader word may match more, as "ex" does in "ex p",
        // but it may not miss a name that the narrower one finds.
        if (inNarrow)
            QVERIFY2(wide.matches(name), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(tst_NameMatcher)
#include "tst_namematcher.moc"
