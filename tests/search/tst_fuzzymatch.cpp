// Fuzzy matching on its own: which texts typed letters match, how texts are
// folded (case as Qt folds it, accents taken off), and which of two matches
// scores higher; then the ranked filter proxy following changes of its
// model.

#include "items/FoldedText.h"
#include "items/FuzzyPattern.h"
#include "items/FuzzyRanking.h"
#include "items/ItemFilterProxy.h"
#include "roles.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <memory>

namespace roles = tvk::roles;

namespace {

// Both the pattern and the folded text are built afresh for the call, so nothing from an earlier
// call can colour the result. The answer is noMatch when the letters are not there in order.
int score(const QString& typed, const QString& text)
{
    return tvk::FuzzyPattern(typed).score(tvk::FoldedText(text));
}

// The best score of the letters over every placement of them, tried one by
// one; noMatch when there is none.
int bestPlacement(const tvk::FuzzyPattern& pattern, const tvk::FoldedText& folded)
{
    // Taking the maximum below relies on noMatch being lower than the score of a real placement.
    // With no placement found, this start value is what comes back.
    int best = tvk::FuzzyPattern::noMatch;
    QList<int> places;
    // A lambda cannot name itself through auto, so the recursion goes through std::function. The
    // list of places is shared by all depths and holds the ascending text positions chosen so far,
    // one for each pattern letter already placed.
    const std::function<void(int)> place = [&](int from) {
        // As many places as letters is a complete placement. An empty pattern gets here at once
        // and is scored with an empty list.
        if (places.size() == pattern.letters().size()) {
            best = std::max(best, tvk::FuzzyPattern::placementScore(folded, places));
            return;
        }
        // The search does not stop at the first hit for a letter. For "ab" in "abab" it visits the
        // places {0,1}, {0,3} and {2,3}, which is what makes the result a reference to measure
        // FuzzyPattern::score against.
        for (int j = from; j < folded.text().size(); ++j) {
            if (folded.text().at(j) != pattern.letters().at(places.size()))
                continue;
            places.append(j);
            // Going on from j + 1 keeps the letters in order and stops two of them from using the
            // same character, so "aa" finds nothing in "ba".
            place(j + 1);
            // Takes back this choice so that the loop can try the next position for the same
            // letter. Without it the list would keep growing and lose its tie to the recursion
            // depth.
            places.removeLast();
        }
    };
    place(0);
    return best;
}

// The item comes back without an owner: the caller has to hand it to a model, which then deletes
// it. No display role is set, so code that reads or sorts these items has to name its role.
QStandardItem* item(const QString& name, const QString& description = QString())
{
    auto* created = new QStandardItem;
    created->setData(name, roles::name_role);
    created->setData(description, roles::description_role);
    return created;
}

// Reads the top-level rows of column 0 in the order the model gives them. Comparing the list
// therefore checks both what a proxy lets through and how it ranks it.
QStringList shown(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data(roles::name_role).toString());
    return names;
}

// Standing by item name, as a test sets it.
class TableStanding : public tvk::ItemStanding {
public:
    // A name that is not in the table gets a default-made Standing, so a test enters just the
    // items that should differ.
    QHash<QString, tvk::Standing> byName;
    // Handed out as the revision. Editing the table does not raise it, so a test has to do that
    // itself after a change, before it asks for a new ranking.
    quint64 changes = 0;
    quint64 revision() const override { return changes; }
    void refresh() override {}
    bool hasAny() const override { return !byName.isEmpty(); }
    tvk::Standing standingOf(const QString& name) const override { return byName.value(name); }
};

} // namespace

using Change = std::function<void(QStandardItemModel&)>;
// Lets a QVariant carry the function, which a QTest data column needs. The macro specialises a Qt
// template and has to be used at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestFuzzyMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesLettersInOrder_data();
    void matchesLettersInOrder();
    void betterMatchScoresHigher_data();
    void betterMatchScoresHigher();
    void bestPlacementIsFound();
    void charactersOfEveryKindAreFound_data();
    void charactersOfEveryKindAreFound();
    void descriptionIsAWeakerMatch();
    void foldsCaseAndAccents_data();
    void foldsCaseAndAccents();
    void wordStartsAreMarked();
    void typingOnAndBackKeepsTheAnswers();
    void rankingOrder();

    void rankedProxyFollowsTheModel_data();
    void rankedProxyFollowsTheModel();
    void rankedProxyKeepsTheCurrentItem();
    void regexAndEmptyFuzzyKeepTheModelOrder();
};

// Matching asks for the letters in order, with anything between them. "oh" takes places 0 and 5 of
// "open home folder" and "m2" takes 0 and 5 of "maya 2025 tools", while "ba" fails on "abc"
// because no a follows the b.
void TestFuzzyMatch::matchesLettersInOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("acronym") << "oh" << "Open home folder" << true;
    QTest::newRow("acronym of three") << "sif" << "System info" << true;
    QTest::newRow("subsequence inside words") << "bld" << "Build" << true;
    QTest::newRow("whole word") << "build" << "Rebuild all" << true;
    QTest::newRow("capitals typed") << "OHF" << "open home folder" << true;
    QTest::newRow("white space typed is left out") << "o h" << "Open home" << true;
    QTest::newRow("letters out of order") << "ba" << "Abc" << false;
    QTest::newRow("a letter missing") << "bx" << "Build" << false;
    QTest::newRow("more letters than the text") << "builds" << "Build" << false;
    QTest::newRow("empty typed matches anything") << "" << "Build" << true;
    QTest::newRow("nothing matches an empty text") << "b" << "" << false;
    QTest::newRow("digits") << "m2" << "Maya 2025 tools" << true;
    QTest::newRow("punctuation between words") << "rv" << "render_view" << true;
    QTest::newRow("camel case") << "oh" << "openHome" << true;
    // The pattern is taken letter by letter, not as an expression: the dot is found at 1 and the
    // star at 3. Read as a regular expression, ".*" would also match "abc", which the next row
    // rules out.
    QTest::newRow("regular-expression characters are letters here") << ".*" << "a.b*c" << true;
    QTest::newRow("... and must be there") << ".*" << "abc" << false;
}

void TestFuzzyMatch::matchesLettersInOrder()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(score(typed, text) != tvk::FuzzyPattern::noMatch, matches);
    // Scores of real matches must not be negative. For a text that does not match, the comparison
    // above has already said all there is to check.
    if (matches)
        QVERIFY(score(typed, text) >= 0);
}

// In each row both texts hold the typed letters, so the rows are about the score alone. For "oh",
// "Open home folder" offers two word starts, at 0 and 5, while "Show hidden" has its o inside a
// word at 2 and a word start at 5.
void TestFuzzyMatch::betterMatchScoresHigher_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("better");
    QTest::addColumn<QString>("worse");
    QTest::newRow("word starts over inner letters") << "oh" << "Open home folder" << "Show hidden";
    QTest::newRow("acronym over scattered letters") << "sif" << "System info" << "Assign fields";
    QTest::newRow("camel-case humps over inner letters") << "oh" << "openHome" << "shoehorn";
    QTest::newRow("consecutive letters over gaps") << "bui" << "Build" << "Bug uid";
    // Both texts have the two letters side by side at a word start, at 0 and 1 against 5 and 6.
    // What is left to decide between them is how early the match begins.
    QTest::newRow("earlier first match") << "ed" << "Edit mesh" << "Mesh edit";
    QTest::newRow("prefix over a later word") << "to" << "Tools" << "Photo tools";
    QTest::newRow("a word start over a later inner match") << "b" << "Build" << "rebuild";
    // Both letters start words in both texts. The b stands at 2 in one and at 11 in the other, so
    // the gap alone, 1 character against 10, has to make the difference.
    QTest::newRow("shorter gap between the letters") << "ab" << "a b" << "a xxxxxxxx b";
}

void TestFuzzyMatch::betterMatchScoresHigher()
{
    QFETCH(QString, typed);
    QFETCH(QString, better);
    QFETCH(QString, worse);
    const int high = score(typed, better);
    const int low = score(typed, worse);
    // Without this check a text that does not match at all would count as the worse one, and the
    // row would pass without comparing two matches. The better text needs no such check, since it
    // has to beat this score.
    QVERIFY2(low != tvk::FuzzyPattern::noMatch, "both must match");
    QVERIFY2(high > low,
             qPrintable(QStringLiteral("%1 scores %2, %3 scores %4").arg(better).arg(high).arg(worse).arg(low)));
}

// Against every placement of the letters, tried one by one, on texts made
// of few letters so that there are many placements.
void TestFuzzyMatch::bestPlacementIsFound()
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(24);
    // The capitals can form humps after small letters, and the space and underscore make word
    // starts. Folding leaves just a and b as letters, so typed letters tend to have several
    // possible places.
    const QString alphabet = QStringLiteral("abAB _");
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // The upper bound of bounded() is left out, so a text has 1 to 23 characters.
        for (int i = random.bounded(1, 24); i > 0; --i)
            text.append(alphabet.at(random.bounded(alphabet.size())));
        QString typed;
        // One to four letters, drawn from the first four characters of the alphabet, so no
        // separator is typed. At the worst, four equal letters in 23 equal characters, there are
        // 8855 placements, which keeps trying them all affordable.
        for (int i = random.bounded(1, 5); i > 0; --i)
            typed.append(alphabet.at(random.bounded(4)));
        const tvk::FuzzyPattern pattern(typed);
        const tvk::FoldedText folded(text);
        const int best = bestPlacement(pattern, folded);
        // Texts without the letters are not skipped. Both sides must then be noMatch, so the
        // rounds also check that the pattern does not claim a match that is not there.
        QVERIFY2(pattern.score(folded) == best, qPrintable(QStringLiteral("\"%1\" in \"%2\": %3, best %4")
                                                                .arg(typed, text)
                                                                .arg(pattern.score(folded))
                                                                .arg(best)));
    }
}

// Texts are passed over by the characters they hold before their letters are
// looked at: none that holds the typed letters may be passed over, whatever
// kind of character they are, and one typed letter scores as its best place.
void TestFuzzyMatch::charactersOfEveryKindAreFound_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The first h, at 1, is inside a word, and the one at 5 starts a word. Stopping at the first
    // hit would give a lower score than the best placement.
    QTest::newRow("one letter, best place later") << "h" << "show Home";
    QTest::newRow("one digit") << "7" << "tool 7";
    QTest::newRow("digits and letters") << "m2025" << "Maya 2025 tools";
    QTest::newRow("white space typed, none in the text") << "o h" << "openHome";
    QTest::newRow("capitals and accents folded in the text") << "cafe" << QStringLiteral("CAFÉ");
    QTest::newRow("punctuation") << "_.-" << "a_b.c-d";
    // The digit in the typed text is found right after the sign, so both letters have to be seen
    // for this row to pass.
    QTest::newRow("the last shared bit") << QStringLiteral("§2") << QStringLiteral("Chapter §2"); // 167 % 28 == 27
    QTest::newRow("letters without a base letter") << QStringLiteral("øß") << QStringLiteral("Smørrebrød straße");
    QTest::newRow("one letter beyond Latin") << QStringLiteral("д") << QStringLiteral("ВОДА");
    QTest::newRow("ideographs") << QStringLiteral("東タ") << QStringLiteral("東京タワー");
    // In UTF-16 such a letter is a surrogate pair, and the placements are made of single code
    // units. The two halves are therefore placed one after the other, and the typed letter and x
    // take three places. Folding must treat the pair as one character to turn the capital into the
    // small letter.
    QTest::newRow("letters beyond the basic plane")
        << QStringLiteral("\U00010428x") << QStringLiteral("\U00010400 box"); // Deseret
    QTest::newRow("a picture character") << QStringLiteral("\U0001F600") << QStringLiteral("smile \U0001F600");
}

void TestFuzzyMatch::charactersOfEveryKindAreFound()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    const tvk::FuzzyPattern pattern(typed);
    const tvk::FoldedText folded(text);
    const int best = bestPlacement(pattern, folded);
    // Guards the table itself. If a row's letters were not in its text, both scores would be
    // noMatch and the comparison below would pass without testing anything.
    QVERIFY2(best != tvk::FuzzyPattern::noMatch, "the letters are in the text");
    QCOMPARE(pattern.score(folded), best);
    // The name is empty, so this match can come from the description alone. It shows that the
    // passing over by characters does not lose a text in that role either.
    QVERIFY(pattern.itemScore(tvk::FoldedText(), folded) != tvk::FuzzyPattern::noMatch);
}

// The first argument of itemScore is the name and the second the description. "Scene tools" has no
// x, so "exp" can be found just in its description, at the very start of "Export".
void TestFuzzyMatch::descriptionIsAWeakerMatch()
{
    const tvk::FuzzyPattern typed(QStringLiteral("exp"));
    const tvk::FoldedText describedOnly(QStringLiteral("Scene tools"));
    const tvk::FoldedText description(QStringLiteral("Export the scene"));
    const int byDescription = typed.itemScore(describedOnly, description);
    const int byName = typed.itemScore(tvk::FoldedText(QStringLiteral("mesh box exploder")), tvk::FoldedText());
    QVERIFY(byDescription != tvk::FuzzyPattern::noMatch);
    // The name matches in its third word and the description from its first letter, yet the name
    // wins. Which of the two texts matched weighs more than how well it did.
    QVERIFY(byName > byDescription);
    // Even a poor match of the name beats the best of a description.
    QVERIFY(typed.itemScore(tvk::FoldedText(QStringLiteral("zzzzzzzzzzzzzezzzzzzzxzzzzzp")), tvk::FoldedText())
            > typed.itemScore(tvk::FoldedText(QStringLiteral("Tools")), tvk::FoldedText(QStringLiteral("Exp"))));
    // Neither text holds an x, so having two texts to look in must not turn two failures into a
    // match.
    QCOMPARE(typed.itemScore(describedOnly, tvk::FoldedText(QStringLiteral("nothing here"))),
             tvk::FuzzyPattern::noMatch);
}

// Folding is applied to both sides, so an accent or a capital may stand in the typed letters, in
// the text or in both.
void TestFuzzyMatch::foldsCaseAndAccents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("accent not typed") << "cafe" << QStringLiteral("Café tools") << true;
    QTest::newRow("accent typed, none in the text") << QStringLiteral("café") << "Cafe tools" << true;
    // Here the accent is a character of its own after the e. Folding has to drop it, not just
    // replace precomposed letters.
    QTest::newRow("accent as a combining mark") << "cafe" << QStringLiteral("Cafe\u0301 tools") << true;
    QTest::newRow("upper-case umlaut") << "uber" << QStringLiteral("ÜBERSICHT") << true;
    // This letter decomposes into ü and a macron, and ü again into u and a diaeresis. Taking off
    // one accent would leave ü, which the typed u does not match.
    QTest::newRow("two accents stacked") << "u" << QStringLiteral("\u01D6") << true; // ǖ
    QTest::newRow("Kelvin sign as K") << "kelvin" << QStringLiteral("\u212Aelvin scale") << true;
    // The typed word ends in the final form ς. Lower-casing the capital gives σ, which is a
    // different character; case folding brings both to σ, so the words meet.
    QTest::newRow("Greek capital sigma as final sigma") << QStringLiteral("οδος") << QStringLiteral("ΟΔΟΣ") << true;
    QTest::newRow("Cyrillic, any case") << QStringLiteral("ЭКСПОРТ") << QStringLiteral("экспорт сцены") << true;
    QTest::newRow("letters beyond the basic plane")
        << QStringLiteral("\U00010428") << QStringLiteral("\U00010400 tool") << true; // Deseret
    // Unicode gives ø no decomposition into o and a mark, so it stays a letter of its own and a
    // typed o does not find it.
    QTest::newRow("a different letter is not an accent") << "o" << QStringLiteral("ø") << false;
}

void TestFuzzyMatch::foldsCaseAndAccents()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(score(typed, text) != tvk::FuzzyPattern::noMatch, matches);
}

void TestFuzzyMatch::wordStartsAreMarked()
{
    const tvk::FoldedText text(QStringLiteral("Open homeFolder 2x_café"));
    QCOMPARE(text.text(), QStringLiteral("open homefolder 2x_cafe"));
    // There is one mark for each character of the folded text, separators included. The accented é
    // becomes a single e, so here positions in the folded text are the same as in the original.
    QByteArray expected(text.text().size(), tvk::FoldedText::Inner);
    // The start of the text, the letter after each space and the c after the underscore. The x
    // after the digit 2 stays Inner, so going from a digit to a letter does not begin a word.
    for (int at : {0, 5, 16, 19})
        expected[at] = tvk::FoldedText::WordStart;
    expected[9] = tvk::FoldedText::Hump; // F after e
    QCOMPARE(text.starts(), expected);
}

void TestFuzzyMatch::typingOnAndBackKeepsTheAnswers()
{
    const QList<tvk::FoldedItem> items{{tvk::FoldedText(QStringLiteral("Export")), {}},
                                       {tvk::FoldedText(QStringLiteral("Expand")), {}},
                                       {tvk::FoldedText(QStringLiteral("Render")), {}}};
    // Counts how often a row's texts are fetched. The rows found would be the same without any
    // reuse of earlier answers, so this count is what shows the reuse.
    int asked = 0;
    // The return type is spelled out because a lambda would otherwise return the item by value and
    // copy it for each call.
    const auto texts = [&](int row) -> const tvk::FoldedItem& {
        ++asked;
        return items.at(row);
    };
    tvk::FuzzyMatches matches;
    const auto rowsOf = [](const QList<tvk::ScoredRow>& found) {
        QList<int> rows;
        for (const tvk::ScoredRow& r : found)
            rows.append(r.row);
        return rows;
    };
    QCOMPARE(rowsOf(matches.find(tvk::FuzzyPattern(QStringLiteral("e")), 3, texts)), (QList<int>{0, 1, 2}));
    QCOMPARE(asked, 3);
    // "ex" goes on from "e", so a row that failed "e" cannot match it and the earlier answer is
    // enough to start from. All three rows matched "e", which brings the count from 3 to 6.
    QCOMPARE(rowsOf(matches.find(tvk::FuzzyPattern(QStringLiteral("ex")), 3, texts)), (QList<int>{0, 1}));
    QCOMPARE(asked, 6); // only the three that matched "e"
    // Now the narrowing shows: "Render" dropped out at "ex", so two rows are asked and the count
    // goes from 6 to 8.
    QCOMPARE(rowsOf(matches.find(tvk::FuzzyPattern(QStringLiteral("exp")), 3, texts)), (QList<int>{0, 1}));
    QCOMPARE(asked, 8);
    // Back to "ex": the answer kept, nothing asked.
    QCOMPARE(rowsOf(matches.find(tvk::FuzzyPattern(QStringLiteral("ex")), 3, texts)), (QList<int>{0, 1}));
    QCOMPARE(asked, 8);
    // Another word: everything asked again.
    QCOMPARE(rowsOf(matches.find(tvk::FuzzyPattern(QStringLiteral("r")), 3, texts)), (QList<int>{0, 2}));
    QCOMPARE(asked, 11);
    // Asking for "r" twice would be answered from what was kept. After forgetting, the same letter
    // has to fetch all three rows again, from 11 to 14.
    matches.forget();
    matches.find(tvk::FuzzyPattern(QStringLiteral("r")), 3, texts);
    QCOMPARE(asked, 14);
}

void TestFuzzyMatch::rankingOrder()
{
    // Each entry is a row and its score. Row 1 leads with 70 although it has no standing; of the
    // rows with 50, row 3 is pinned, row 2 has 3.0 of use against 1.0 for row 4, and row 0 has
    // neither and comes last.
    const QList<tvk::ScoredRow> rows{{0, 50}, {1, 70}, {2, 50}, {3, 50}, {4, 50}};
    QHash<int, tvk::Standing> standing{{2, {false, 3.0}}, {3, {true, 0.0}}, {4, {false, 1.0}}};
    // Score first; among equal scores pinned, then more used, then the own order.
    QCOMPARE(tvk::rankRows(rows, [&](int row) { return standing.value(row); }), (QList<int>{1, 3, 2, 4, 0}));
    QCOMPARE(tvk::rankRows(rows), (QList<int>{1, 0, 2, 3, 4}));
    // Rows beyond what fits the packed keys are ranked the same way.
    const QList<tvk::ScoredRow> many{{2000000, 50}, {5, 50}, {7, 60}};
    // Row 7 leads by score. The other two are equal, so the lower row number goes first even
    // though the larger one was listed before it.
    QCOMPARE(tvk::rankRows(many), (QList<int>{7, 5, 2000000}));
    // The pairwise comparison has to agree with the sorted list for all pairs, also for a row and
    // itself. There the expected answer is false, so ranksBefore must be a strict order.
    for (int a = 0; a < rows.size(); ++a) {
        for (int b = 0; b < rows.size(); ++b) {
            const QList<int> ranked = tvk::rankRows(rows, [&](int row) { return standing.value(row); });
            const bool before = ranked.indexOf(rows[a].row) < ranked.indexOf(rows[b].row);
            QCOMPARE(tvk::ranksBefore(rows[a], standing.value(rows[a].row), rows[b], standing.value(rows[b].row)),
                     before);
        }
    }
}

void TestFuzzyMatch::rankedProxyFollowsTheModel_data()
{
    // Each change runs on the model while "ex" is already set. Equal matches keep the model's
    // order, and "Index" comes last among the names because its letters are inside the word.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("expected");
    // Typed "ex"; the model starts as Alpha, Export, Extra, Index, Expand.
    QTest::newRow("a match appended: after the equal ones")
        << Change([](QStandardItemModel& m) { m.appendRow(item(QStringLiteral("Exit"))); })
        << QStringList{"Export", "Extra", "Expand", "Exit", "Index"};
    QTest::newRow("a better match appended")
        << Change([](QStandardItemModel& m) { m.appendRow(item(QStringLiteral("E x"))); })
        << QStringList{"E x", "Export", "Extra", "Expand", "Index"};
    QTest::newRow("a match inserted at the top")
        << Change([](QStandardItemModel& m) { m.insertRow(0, item(QStringLiteral("Exit"))); })
        << QStringList{"Exit", "Export", "Extra", "Expand", "Index"};
    QTest::newRow("a row that does not match")
        << Change([](QStandardItemModel& m) { m.appendRow(item(QStringLiteral("Zoom"))); })
        << QStringList{"Export", "Extra", "Expand", "Index"};
    QTest::newRow("a shown row removed")
        << Change([](QStandardItemModel& m) { m.removeRow(1); }) << QStringList{"Extra", "Expand", "Index"};
    // "Alpha" is not shown, so the visible list stays as it was, but the source rows behind it all
    // move up by one. A mapping left as it was would now show the wrong items.
    QTest::newRow("rows removed above the shown ones")
        << Change([](QStandardItemModel& m) { m.removeRow(0); }) << QStringList{"Export", "Extra", "Expand", "Index"};
    // The item keeps source row 3 and now scores like the others, so it lands between "Extra" at
    // row 2 and "Expand" at row 4.
    QTest::newRow("renamed to match better")
        << Change([](QStandardItemModel& m) { m.item(3)->setData(QStringLiteral("Ex index"), roles::name_role); })
        << QStringList{"Export", "Extra", "Ex index", "Expand"};
    QTest::newRow("renamed to no match")
        << Change([](QStandardItemModel& m) { m.item(1)->setData(QStringLiteral("Import"), roles::name_role); })
        << QStringList{"Extra", "Expand", "Index"};
    QTest::newRow("described to match")
        << Change([](QStandardItemModel& m) {
               m.item(0)->setData(QStringLiteral("extra things"), roles::description_role);
           })
        << QStringList{"Export", "Extra", "Expand", "Index", "Alpha"};
    // The 41 rows arrive as one insertion, and just the last of them matches. It has to be ranked
    // into the middle, after its equals and before "Index".
    QTest::newRow("many rows at once") << Change([](QStandardItemModel& m) {
        QList<QStandardItem*> rows;
        for (int i = 0; i < 40; ++i)
            rows.append(item(QStringLiteral("Zz%1").arg(i)));
        rows.append(item(QStringLiteral("Exa")));
        m.invisibleRootItem()->appendRows(rows);
    }) << QStringList{"Export", "Extra", "Expand", "Exa", "Index"};
    QTest::newRow("sorted") << Change([](QStandardItemModel& m) {
        // The items carry no display role, which a standard model would sort by otherwise. Sorting
        // reports a layout change and not inserted or removed rows, so it takes another path
        // through the proxy. "Index" becomes the first source row and still ranks last.
        m.setSortRole(roles::name_role);
        m.sort(0, Qt::DescendingOrder);
    }) << QStringList{"Extra", "Export", "Expand", "Index"};
    QTest::newRow("emptied") << Change([](QStandardItemModel& m) { m.removeRows(0, m.rowCount()); })
                             << QStringList{};
}

void TestFuzzyMatch::rankedProxyFollowsTheModel()
{
    QFETCH(Change, change);
    QFETCH(QStringList, expected);
    QStandardItemModel model;
    for (const char* name : {"Alpha", "Export", "Extra", "Index", "Expand"})
        model.appendRow(item(QString::fromUtf8(name)));
    tvk::ItemFilterProxy proxy;
    proxy.setFilterRole(roles::name_role);
    proxy.setSecondaryRole(roles::description_role);
    proxy.setSourceModel(&model);
    // Attached before the mode and pattern are set, so the signals of the first ranking are
    // checked for consistency as well as those of the change. A breach is reported as a test
    // failure.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setMatchMode(tvk::MatchMode::Fuzzy);
    proxy.setFilterPattern(QStringLiteral("ex"));
    QCOMPARE(shown(proxy), (QStringList{"Export", "Extra", "Expand", "Index"}));
    change(model);
    QCOMPARE(shown(proxy), expected);
    // The same as ranking from scratch.
    proxy.setFilterPattern(QString());
    proxy.setFilterPattern(QStringLiteral("ex"));
    QCOMPARE(shown(proxy), expected);
}

void TestFuzzyMatch::rankedProxyKeepsTheCurrentItem()
{
    QStandardItemModel model;
    for (const char* name : {"Alpha", "Export", "Extra", "Index", "Expand"})
        model.appendRow(item(QString::fromUtf8(name)));
    tvk::ItemFilterProxy proxy;
    proxy.setFilterRole(roles::name_role);
    proxy.setSourceModel(&model);
    proxy.setMatchMode(tvk::MatchMode::Fuzzy);
    TableStanding standing;
    proxy.setStanding(&standing);
    proxy.setFilterPattern(QStringLiteral("e"));
    // The row is picked by place and its name read from it, so the test does not depend on which
    // item stands there. All names here that match "e" also match "ex", so the item is not
    // filtered out by the next pattern.
    const QPersistentModelIndex current = proxy.index(2, 0);
    const QString currentName = current.data(roles::name_role).toString();
    proxy.setFilterPattern(QStringLiteral("ex"));
    QCOMPARE(current.data(roles::name_role).toString(), currentName);
    // A standing that changed counts at the next ranking.
    standing.byName.insert(QStringLiteral("Expand"), {true, 0});
    ++standing.changes;
    // The raised revision alone moves nothing: the pinned "Expand" stays where it was until
    // rankAgain() is called.
    QCOMPARE(shown(proxy).first(), QStringLiteral("Export"));
    proxy.rankAgain();
    QCOMPARE(shown(proxy), (QStringList{"Expand", "Export", "Extra", "Index"}));
    standing.byName.insert(QStringLiteral("Extra"), {true, 0});
    // Pinned and with the most use of all, to show that standing does not lift an item past a
    // better score.
    standing.byName.insert(QStringLiteral("Index"), {true, 9});
    standing.byName.insert(QStringLiteral("Export"), {false, 5});
    ++standing.changes;
    proxy.rankAgain();
    // Pinned first among equal scores only ("Index" matches less well), then
    // the more used, then the own order.
    QCOMPARE(shown(proxy), (QStringList{"Extra", "Expand", "Export", "Index"}));
    QCOMPARE(current.data(roles::name_role).toString(), currentName);
    // The standing was declared after the proxy and is destroyed before it, so the proxy has to
    // let go of the pointer first.
    proxy.setStanding(nullptr);
}

void TestFuzzyMatch::regexAndEmptyFuzzyKeepTheModelOrder()
{
    QStandardItemModel model;
    for (const char* name : {"Zeta export", "Export", "Alpha", "ex"})
        model.appendRow(item(QString::fromUtf8(name)));
    tvk::ItemFilterProxy proxy;
    proxy.setFilterRole(roles::name_role);
    proxy.setSecondaryRole(roles::description_role);
    proxy.setSourceModel(&model);
    // No mode has been set yet, so this also fixes the default: the pattern works as a regular
    // expression, ignoring case, and the rows keep the model's order.
    proxy.setFilterPattern(QStringLiteral("ex"));
    QCOMPARE(shown(proxy), (QStringList{"Zeta export", "Export", "ex"}));
    proxy.setMatchMode(tvk::MatchMode::Fuzzy);
    QVERIFY(proxy.isRanked());
    // Changing the mode ranks again with the pattern already set. "Export" and "ex" are equal and
    // keep their order, and "Zeta export" matches later and goes last.
    QCOMPARE(shown(proxy), (QStringList{"Export", "ex", "Zeta export"}));
    proxy.setFilterPattern(QString());
    QCOMPARE(shown(proxy), (QStringList{"Zeta export", "Export", "Alpha", "ex"}));
    proxy.setFilterPattern(QStringLiteral("  "));
    // White space is left out of the typed letters, so two spaces leave an empty pattern: nothing
    // is filtered out and nothing is ranked.
    QVERIFY(!proxy.isRanked());
    QCOMPARE(shown(proxy), (QStringList{"Zeta export", "Export", "Alpha", "ex"}));
    proxy.setFilterPattern(QStringLiteral("ex"));
    proxy.setMatchMode(tvk::MatchMode::Regex);
    QCOMPARE(shown(proxy), (QStringList{"Zeta export", "Export", "ex"}));
    // Texts changed while regular expressions filter are read again for the
    // next fuzzy key.
    model.item(2)->setData(QStringLiteral("Alpha extra"), roles::description_role);
    model.item(3)->setData(QStringLiteral("Zip"), roles::name_role);
    model.insertRow(0, item(QStringLiteral("Exit")));
    // "Alpha" now has "ex" in its description and is still left out, because the expression looks
    // at the filter role alone. In fuzzy mode below, the same item does appear, behind the name
    // matches.
    QCOMPARE(shown(proxy), (QStringList{"Exit", "Zeta export", "Export"}));
    proxy.setMatchMode(tvk::MatchMode::Fuzzy);
    QCOMPARE(shown(proxy), (QStringList{"Exit", "Export", "Zeta export", "Alpha"}));
}

// The class with Q_OBJECT is defined in a source file, so its generated code has to be included
// here, after the class.
QTEST_MAIN(TestFuzzyMatch)
#include "tst_fuzzymatch.moc"
