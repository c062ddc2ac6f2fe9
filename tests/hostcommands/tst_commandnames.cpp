// The names that items get as host commands: valid in Maya and 3ds Max, and
// the same for as long as the preset and item names are, so that a hotkey on
// one keeps working.

#include "hostcommands/CommandNames.h"

#include <QRegularExpression>
#include <QTest>

using tvk::commandnames::ItemName;

// Checks how preset and item names are turned into host command names. Single pairs go through
// plainName and whole lists through names, with table rows that pin the exact text, hash suffixes
// included. The later tests check properties instead: a name is independent of list order and of
// items it does not clash with, and names are valid and distinct even when letter case is ignored.
// The metatype declared here lets a list of ItemName travel through a QTest data column.
Q_DECLARE_METATYPE(QList<ItemName>)

namespace {

bool isValidName(const QString& name)
{
    // A digit may not come first. Item names such as 3D_export still pass because the tarvisk_
    // prefix puts a letter in front.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return valid.match(name).hasMatch();
}

} // namespace

class TestCommandNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainNameOfPresetAndItem_data();
    void plainNameOfPresetAndItem();
    void namesOfItems_data();
    void namesOfItems();
    void nameDoesNotDependOnOtherItemsOrTheirOrder();
    void namesStayValidAndDistinctWhateverTheText();
};

void TestCommandNames::plainNameOfPresetAndItem_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::newRow("letters") << "sample" << "Hello MEL" << "tarvisk_sample_Hello_MEL";
    // The two spaces in the preset become one underscore, as do the five characters between Sphere
    // and big. The opening bracket and the exclamation mark stand at the ends and vanish.
    QTest::newRow("runs of others are one underscore, none at the ends")
        << "my  tools" << "(Sphere) -- big!" << "tarvisk_my_tools_Sphere_big";
    QTest::newRow("digits and underscores stay") << "v2_tools" << "3D_export" << "tarvisk_v2_tools_3D_export";
    // The accented letter is a single character, so it leaves a single underscore: Sph_re.
    QTest::newRow("letters outside ASCII are no name characters") << "Outils" << "Sphère" << "tarvisk_Outils_Sph_re";
    // Both parts come out empty and only the fixed pieces remain: tarvisk, an underscore, nothing,
    // an underscore, nothing.
    QTest::newRow("nothing left of a name") << "工具" << "…" << "tarvisk__";
}

void TestCommandNames::plainNameOfPresetAndItem()
{
    QFETCH(QString, preset);
    QFETCH(QString, item);
    QFETCH(QString, name);
    QCOMPARE(tvk::commandnames::plainName({preset, item}), name);
    QVERIFY(isValidName(name));
}

void TestCommandNames::namesOfItems_data()
{
    QTest::addColumn<QList<ItemName>>("items");
    // Names that other commands already hold; an item whose plain name is among them has to give
    // way.
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("names");
    const QString tools = QStringLiteral("my tools");
    // The item One appears in two presets without a clash, since the preset is part of the name.
    QTest::newRow("no clash: plain names")
        << QList<ItemName>{{"sample", "One"}, {"sample", "Two"}, {"other", "One"}} << QStringList{}
        << QStringList{"tarvisk_sample_One", "tarvisk_sample_Two", "tarvisk_other_One"};
    // The hash is of the exact names, so each keeps its own, always the same.
    QTest::newRow("two that would clash both get their hash, the rest stay plain")
        << QList<ItemName>{{tools, "my tool"}, {tools, "other"}, {tools, "my-tool"}} << QStringList{}
        << QStringList{"tarvisk_my_tools_my_tool_ff58e2", "tarvisk_my_tools_other", "tarvisk_my_tools_my_tool_b7c478"};
    QTest::newRow("letter case alone is a clash (3ds Max ignores it)")
        << QList<ItemName>{{"p", "Tool"}, {"p", "tool"}} << QStringList{}
        << QStringList{"tarvisk_p_Tool_13e6c1", "tarvisk_p_tool_afb518"};
    // The taken name differs from the plain one in letter case only, and that is enough: Make file
    // gets its hash while Other stays plain.
    QTest::newRow("a name someone else's command has")
        << QList<ItemName>{{"sample", "Make file"}, {"sample", "Other"}} << QStringList{"TARVISK_sample_make_file"}
        << QStringList{"tarvisk_sample_Make_file_5fbdeb", "tarvisk_sample_Other"};
}

void TestCommandNames::namesOfItems()
{
    QFETCH(QList<ItemName>, items);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, names);
    QCOMPARE(tvk::commandnames::names(items, taken), names);
}

void TestCommandNames::nameDoesNotDependOnOtherItemsOrTheirOrder()
{
    // The first two both reduce to tarvisk_a_x_y, so hashed names are covered here as well as
    // plain ones.
    const QList<ItemName> all{{"a", "x y"}, {"a", "x-y"}, {"b", "z"}, {"c", "w"}};
    const QStringList names = tvk::commandnames::names(all);
    // The two ends are swapped, and the expected list is permuted in the same way: a name follows
    // its item, not its position.
    const QStringList reordered = tvk::commandnames::names({all[3], all[1], all[2], all[0]});
    QCOMPARE(reordered, (QStringList{names[3], names[1], names[2], names[0]}));
    // Items coming and going that do not clash with it leave a name alone.
    QCOMPARE(tvk::commandnames::names({all[2]}), QStringList{names[2]});
    QCOMPARE(tvk::commandnames::names({all[0], all[1]}), (QStringList{names[0], names[1]}));
}

void TestCommandNames::namesStayValidAndDistinctWhateverTheText()
{
    QList<ItemName> items;
    // Chosen to collide: the empty text, the blank and the umlaut leave nothing, three spellings
    // reduce to a_b, and others differ in case alone. With presets p q and p-q also reducing
    // alike, the 13 texts and 3 presets give 39 items.
    const QStringList texts{"", " ", "a", "A", "a b", "a-b", "a_b", "ä", "b", "_", "tool", "Tool", "TOOL"};
    for (const QString& preset : {QStringLiteral("p"), QStringLiteral("p q"), QStringLiteral("p-q")}) {
        for (const QString& item : texts)
            items.append({preset, item});
    }
    const QStringList names = tvk::commandnames::names(items);
    QSet<QString> seen;
    for (const QString& name : names) {
        QVERIFY2(isValidName(name), qPrintable(name));
        // Compared in lower case because a host that ignores case would take Tool and tool for one
        // command.
        QVERIFY2(!seen.contains(name.toLower()), qPrintable(name));
        seen.insert(name.toLower());
    }
}

// No application object is made; the functions under test work on strings alone.
QTEST_APPLESS_MAIN(TestCommandNames)
#include "tst_commandnames.moc"
