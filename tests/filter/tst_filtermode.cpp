// The name filter, on the proxy alone and through the window's filter
// field, and the two display-mode buttons of the window.

#include "DragSimulation.h"
#include "DroppableListView.h"
#include "TestEnvironment.h"
#include "items/ItemFilterProxy.h"
#include "mainwindow/tarvisk.h"
#include "search/PaletteSearch.h"
#include "roles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace roles = tvk::roles;

namespace {

// The names the filter is tried on, in model order, and one item whose
// description matches the usual patterns while its name does not.
const QStringList names = {QStringLiteral("Build"), QStringLiteral("rebuild"), QStringLiteral("BUILD"),
                           QStringLiteral("Clean"), QStringLiteral("bad"),     QStringLiteral("Bat"),
                           QStringLiteral("Archive")};
// Holds "build", "bad" and "bu" so that a filter reading descriptions would wrongly show Archive
// and break the expected lists.
const QString archiveDescription = QStringLiteral("build and bad things, bu");

// Gives an item a name, a description and a path such as "build.bat", so a test can tell which of
// the three the filter reads. The item belongs to the caller until a model takes it through
// appendRow.
QStandardItem* makeItem(const QString& name, const QString& description)
{
    auto* item = new QStandardItem;
    item->setData(name, roles::name_role);
    item->setData(description, roles::description_role);
    item->setData(name.toLower() + QStringLiteral(".bat"), roles::program_path_role);
    return item;
}

// Reads the names through the model it is given, so a proxy yields just the rows that pass its
// filter, in the order shown.
QStringList shownNames(const QAbstractItemModel& model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, 0).data(roles::name_role).toString());
    return shown;
}

// The same names and the same Archive description as preset records, so the window tests can share
// the expected lists of the proxy tests.
QList<tvk::ItemRecord> records()
{
    QList<tvk::ItemRecord> list;
    for (const QString& name : names) {
        tvk::ItemRecord record = testenv::record(name);
        if (name == QLatin1String("Archive"))
            record.description = archiveDescription;
        list.append(record);
    }
    return list;
}

} // namespace

class TestFilterMode : public QObject {
    Q_OBJECT

private:
    // Used by the tests on the proxy alone; the window tests bring their own models. The proxy is
    // declared after the model it points to, so it is also destroyed before it.
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<tvk::ItemFilterProxy> proxy;

    // Runs after init() has joined proxy and model, so the rows reach the proxy as insertions and
    // not as part of a new source model.
    void fillModel(const QStringList& itemNames)
    {
        for (const QString& name : itemNames)
            model->appendRow(makeItem(name, name == QLatin1String("Archive") ? archiveDescription : QString()));
    }

    // A shown window with the names above as its open preset.
    std::unique_ptr<testenv::ShownWindow> windowWithPreset()
    {
        // The preset file has to be written before it is opened, and it lies in the preset folder
        // of this very window.
        auto shown = testenv::showWindow();
        const QString path = shown->presetFolder() + QStringLiteral("/filtering.tvk");
        testenv::writePreset(path, records());
        shown->window->openPreset(path);
        return shown;
    }

    // Replaces the field's text with key events, as a user would, so the field passes through each
    // prefix of the text. With an empty text no key follows the Backspace, and the call simply
    // clears the field.
    static void typeFilter(tvk::tarvisk& window, const QString& text)
    {
        QLineEdit* filter = window.widgets().filter;
        // Selecting everything lets a single Backspace remove an earlier pattern of whatever
        // length.
        filter->selectAll();
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClicks(filter, text);
    }

private Q_SLOTS:
    // Qt Test calls this before each test and before each row of a table, so no pattern or item
    // carries over to the next.
    void init()
    {
        model = std::make_unique<QStandardItemModel>();
        proxy = std::make_unique<tvk::ItemFilterProxy>();
        // Makes the proxy judge rows again when their data changes, which dynamicFiltering()
        // depends on.
        proxy->setDynamicSortFilter(true);
        proxy->setFilterRole(roles::name_role);
        proxy->setSourceModel(model.get());
    }

    void cleanup()
    {
        // The proxy goes first, while the model it refers to still exists.
        proxy.reset();
        model.reset();
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        const QString build = QStringLiteral("Build"), rebuild = QStringLiteral("rebuild"),
                      BUILD = QStringLiteral("BUILD"), clean = QStringLiteral("Clean"), bad = QStringLiteral("bad"),
                      bat = QStringLiteral("Bat");
        // "bu" sits at the start of "Build" and "BUILD" and at index 2 of "rebuild"; the other
        // four names lack it.
        QTest::newRow("bu: anywhere, any case") << QStringLiteral("bu") << QStringList{build, rebuild, BUILD};
        QTest::newRow("BU: the pattern's case does not matter")
            << QStringLiteral("BU") << QStringList{build, rebuild, BUILD};
        // Only the pattern's own "^" ties it to the start: "rebuild" drops out here, though a
        // plain "b" would find it.
        QTest::newRow("^b: own anchor") << QStringLiteral("^b") << QStringList{build, BUILD, bad, bat};
        QTest::newRow("b.*d") << QStringLiteral("b.*d") << QStringList{build, rebuild, BUILD, bad};
        QTest::newRow("d$") << QStringLiteral("d$") << QStringList{build, rebuild, BUILD, bad};
        QTest::newRow("^bat$") << QStringLiteral("^bat$") << QStringList{bat};
        // Each branch counts: "Clean" comes in through "lea", "bad" through "ad" and "Bat" through
        // "at".
        QTest::newRow("a[dt]|lea") << QStringLiteral("a[dt]|lea") << QStringList{clean, bad, bat};
        // A pattern that does not compile hides every row; it is neither ignored nor taken as
        // literal text.
        QTest::newRow("(: invalid, nothing") << QStringLiteral("(") << QStringList{};
        QTest::newRow("[: invalid, nothing") << QStringLiteral("[") << QStringList{};
        // A null string stands for no filter, so even Archive is listed.
        QTest::newRow("empty: everything in model order") << QString() << names;
        // The word occurs in Archive's description alone, so one shown row would mean that
        // descriptions are searched.
        QTest::newRow("description words never match") << QStringLiteral("things") << QStringList{};
        // Every item's path ends in ".bat", so a filter on paths would show all seven.
        QTest::newRow("paths never match") << QStringLiteral("\\.bat") << QStringList{};
    }

    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        fillModel(names);
        proxy->setFilterPattern(pattern);
        QCOMPARE(shownNames(*proxy), expected);
    }

    // Patterns as a user types them, one character at a time, ending with the
    // field cleared: the rows come back in model order.
    void typingAndClearing()
    {
        fillModel(names);
        QString typed;
        for (const QChar c : QStringLiteral("(bu")) {
            typed += c;
            proxy->setFilterPattern(typed);
            QCOMPARE(proxy->rowCount(), 0); // "(", "(b" and "(bu" are all invalid
        }
        proxy->setFilterPattern(QStringLiteral("bu"));
        // Valid again after three invalid patterns: the rows that were hidden meanwhile must be
        // found anew.
        QCOMPARE(proxy->rowCount(), 3);
        proxy->setFilterPattern(QStringLiteral("b"));
        // A wider pattern has to bring back rows that the narrower one rejected: "bad" and "Bat"
        // join the three from before.
        QCOMPARE(proxy->rowCount(), 5);
        proxy->setFilterPattern(QString());
        QCOMPARE(shownNames(*proxy), names);
    }

    // The filter holds for rows added or renamed later.
    void dynamicFiltering()
    {
        fillModel(names);
        proxy->setFilterPattern(QStringLiteral("bu"));
        // Only the description of this row matches, so it must stay hidden, while "Bundle" after
        // it must appear.
        model->appendRow(makeItem(QStringLiteral("zip"), QStringLiteral("bu")));
        model->appendRow(makeItem(QStringLiteral("Bundle"), QString()));
        QCOMPARE(shownNames(*proxy), (QStringList{QStringLiteral("Build"), QStringLiteral("rebuild"),
                                                  QStringLiteral("BUILD"), QStringLiteral("Bundle")}));
        // Row 3 was "Clean" and hidden, and now matches; row 0 was "Build" and shown, and now does
        // not. The newly shown row takes its place by source order, between "BUILD" and "Bundle",
        // and not at the end.
        model->item(3)->setData(QStringLiteral("Clean build"), roles::name_role);
        model->item(0)->setData(QStringLiteral("Make"), roles::name_role);
        QCOMPARE(shownNames(*proxy), (QStringList{QStringLiteral("rebuild"), QStringLiteral("BUILD"),
                                                  QStringLiteral("Clean build"), QStringLiteral("Bundle")}));
    }

    // Patterns mean what they meant with QRegExp: letter case folds beyond
    // ASCII, \w and \d take any letter or digit, the dot takes a line break.
    void engineDetails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("shown");
        // Case folding limited to ASCII would keep "É" and "é" apart and hide this row.
        QTest::newRow("accented capital folds") << QStringLiteral("Éclair") << QStringLiteral("écl") << true;
        QTest::newRow("accented small folds") << QStringLiteral("naïve") << QStringLiteral("NAÏVE") << true;
        QTest::newRow("\\w takes any letter") << QStringLiteral("Éclair") << QStringLiteral("^\\w+$") << true;
        QTest::newRow("\\W is no letter") << QStringLiteral("Éclair") << QStringLiteral("\\W") << false;
        // The name ends in an Arabic-Indic digit, which "\d" takes only when it covers Unicode
        // digits and not just 0 to 9.
        QTest::newRow("\\d takes any digit") << QStringLiteral("take \u0663") << QStringLiteral("\\d") << true;
        // If "é" were no word character, a word edge would lie between it and "fix", and the row
        // would be shown.
        QTest::newRow("\\b knows accented letters") << QStringLiteral("préfix") << QStringLiteral("\\bfix") << false;
        // By default the dot of QRegularExpression stops at a line break, so this row fails
        // without the option that lets it pass.
        QTest::newRow("dot takes a line break") << QStringLiteral("two\nlines") << QStringLiteral("two.lines")
                                                << true;
        // The "b" follows the letter "e", so no word edge lies before "build"; in the next row a
        // space makes one.
        QTest::newRow("\\b at word edges") << QStringLiteral("rebuild all") << QStringLiteral("\\bbuild") << false;
        QTest::newRow("\\b at word start") << QStringLiteral("re build") << QStringLiteral("\\bbuild") << true;
    }

    void engineDetails()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, shown);
        // The model holds this one item, so the row count alone tells whether it matched.
        fillModel({name});
        proxy->setFilterPattern(pattern);
        QCOMPARE(proxy->rowCount(), shown ? 1 : 0);
    }

    // Through the window: the field drives the list, and clearing it shows
    // every item again, in model order.
    void windowFilterField_data()
    {
        // Takes the same table, so the window must give what the bare proxy gives for each
        // pattern.
        patterns_data();
    }

    void windowFilterField()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        // Makes sure that the preset is fully loaded; otherwise an empty expected list could pass
        // with no items at all.
        QCOMPARE(testenv::itemNames(window), names);
        QAbstractItemModel* listed = window.widgets().itemList->model();
        // The view must sit on the window's filter proxy, or the rows read from it below would say
        // nothing about the filter.
        QCOMPARE(listed, static_cast<QAbstractItemModel*>(window.itemsProxyModel.get()));

        typeFilter(window, pattern);
        QCOMPARE(shownNames(*listed), expected);
        // Filtering changes what is shown and not the preset, so the window must not count it as
        // an edit.
        QVERIFY(!window.modified);
        typeFilter(window, QString());
        QCOMPARE(shownNames(*listed), names);
    }

    // Typed text brings the field's clear button; pressing it shows every
    // item again.
    void clearButtonEmptiesTheFilter()
    {
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        QLineEdit* filter = window.widgets().filter;
        typeFilter(window, QStringLiteral("bu"));
        QVERIFY(filter->isClearButtonEnabled());
        const QList<QToolButton*> buttons = filter->findChildren<QToolButton*>();
        // The test presses the first tool button it finds, so there must be no other one in the
        // field.
        QCOMPARE(buttons.size(), 1);
        QVERIFY(!buttons.first()->icon().isNull());
        buttons.first()->click();
        QVERIFY(filter->text().isEmpty());
        // Emptying the text is not enough: the button must also reach the proxy, which then lists
        // all names again.
        QCOMPARE(shownNames(*window.itemsProxyModel), names);
    }

    // The filter stays when another preset is opened, and an item dropped
    // while it hides the item is added to the preset all the same.
    // A pattern that is no regular expression says so in the count and in
    // the field, to assistive technology too; fuzzy letters are never
    // invalid.
    void invalidPatternIsMarked()
    {
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        QLineEdit* filter = window.widgets().filter;
        QLabel* count = window.widgets().resultCount;
        // The "b" alone is valid and shows rows; the "(" that follows makes the pattern invalid,
        // so the mark must appear while typing.
        typeFilter(window, QStringLiteral("b("));
        QCOMPARE(window.itemsProxyModel->rowCount(), 0);
        QCOMPARE(count->text(), QStringLiteral("invalid pattern"));
        QVERIFY(filter->property("invalidPattern").toBool());
        QVERIFY2(filter->accessibleDescription().startsWith(QStringLiteral("Invalid pattern")),
                 qPrintable(filter->accessibleDescription()));
        // The style sheet marks the field: its background is no longer white.
        const QColor marked = filter->grab().toImage().pixelColor(filter->width() / 2, 3);
        // The pixel is taken at half the field's width, three rows from the top, clear of the two
        // characters typed at its start.
        QVERIFY2(marked != QColor(Qt::white), qPrintable(marked.name()));

        // Completes the pattern to "b()". The empty group adds no condition, so the five names
        // with a "b" return and every mark has to go.
        QTest::keyClicks(filter, QStringLiteral(")"));
        QCOMPARE(window.itemsProxyModel->rowCount(), 5);
        QVERIFY(!filter->property("invalidPattern").toBool());
        QVERIFY(!filter->accessibleDescription().contains(QStringLiteral("Invalid")));
        QVERIFY(count->text() != QStringLiteral("invalid pattern"));

        typeFilter(window, QStringLiteral("["));
        QVERIFY(filter->property("invalidPattern").toBool());
        // The text is still "[", and only the way of matching changes. The mark must go without
        // another key press.
        window.search().setMatchMode(tvk::MatchMode::Fuzzy);
        QVERIFY(!filter->property("invalidPattern").toBool());
        QVERIFY(count->text() != QStringLiteral("invalid pattern"));
    }

    void windowFilterOutlivesPresetAndHidesDroppedItem()
    {
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        // Typed before the other preset is opened and never again in this test, so later results
        // rest on the filter having stayed.
        typeFilter(window, QStringLiteral("bu"));

        const QString other = shown->presetFolder() + QStringLiteral("/other.tvk");
        testenv::writePreset(other, {testenv::record(QStringLiteral("Budget")), testenv::record(QStringLiteral("x"))});
        window.openPreset(other);
        QCOMPARE(shownNames(*window.itemsProxyModel), QStringList{QStringLiteral("Budget")});

        const QString tool = shown->root.filePath(QStringLiteral("zeta.bat"));
        testenv::writeFile(tool, "@echo off\n");
        // Sends the list's drop signal directly, with the kind and path of one file, so no drag
        // has to be simulated.
        Q_EMIT window.widgets().itemList->itemDropped({{QStringLiteral("file"), tool}});
        // Counts the preset's items and not the shown rows: two from the file and the dropped one,
        // named after its file without the suffix.
        QCOMPARE(testenv::itemNames(window).size(), 3);
        QCOMPARE(testenv::itemNames(window).last(), QStringLiteral("zeta"));
        QVERIFY(window.modified);
        // "zeta" has no "bu", so the shown list is the same as before the drop.
        QCOMPARE(shownNames(*window.itemsProxyModel), QStringList{QStringLiteral("Budget")});
    }

    void displayButtons()
    {
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        QAbstractButton* listBtn = window.widgets().displayListBtn;
        QAbstractButton* iconBtn = window.widgets().displayIconBtn;
        tvk::DroppableListView* list = window.widgets().itemList;
        // The later steps tell a change from this starting state: rows, with the list button
        // checked.
        QVERIFY(listBtn->isChecked());
        QVERIFY(!iconBtn->isChecked());
        QCOMPARE(list->viewMode(), QListView::ListMode);

        QTest::mouseClick(iconBtn, Qt::LeftButton);
        QVERIFY(iconBtn->isChecked());
        QVERIFY(!listBtn->isChecked());
        QCOMPARE(list->viewMode(), QListView::IconMode);

        // Pressing the checked button changes nothing.
        QSignalSpy iconToggled(iconBtn, &QAbstractButton::toggled);
        // Both spies are set up after the first switch, so they count only what the second press
        // of the icon button causes.
        QSignalSpy listToggled(listBtn, &QAbstractButton::toggled);
        QTest::mouseClick(iconBtn, Qt::LeftButton);
        QVERIFY(iconBtn->isChecked());
        QVERIFY(!listBtn->isChecked());
        QCOMPARE(list->viewMode(), QListView::IconMode);
        // A button that went off and on again would end up checked too; only the absence of
        // signals shows that nothing happened.
        QCOMPARE(iconToggled.size() + listToggled.size(), 0);

        QTest::mouseClick(listBtn, Qt::LeftButton);
        QVERIFY(listBtn->isChecked());
        QVERIFY(!iconBtn->isChecked());
        QCOMPARE(list->viewMode(), QListView::ListMode);
        QTest::mouseClick(listBtn, Qt::LeftButton);
        QVERIFY(listBtn->isChecked());
        QCOMPARE(list->viewMode(), QListView::ListMode);
    }

    // Rows to tiles and back with the buttons: files still drop onto the list
    // of the window, and the mode switch does not touch the filter.
    void dropAfterModeSwitches()
    {
        auto shown = windowWithPreset();
        tvk::tarvisk& window = *shown->window;
        typeFilter(window, QStringLiteral("^b"));
        // An even number of switches ends in list mode, so the drop below meets a view that has
        // been through both modes twice.
        for (QAbstractButton* button : {window.widgets().displayIconBtn, window.widgets().displayListBtn,
                                        window.widgets().displayIconBtn, window.widgets().displayListBtn})
            QTest::mouseClick(button, Qt::LeftButton);
        // "^b" leaves "Build", "BUILD", "bad" and "Bat".
        QCOMPARE(shownNames(*window.itemsProxyModel).size(), 4);

        const QString tool = shown->root.filePath(QStringLiteral("bolt.bat"));
        testenv::writeFile(tool, "@echo off\n");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(tool)});
        tvk::DroppableListView* list = window.widgets().itemList;
        // The drag is played on the window's top widget, so the middle of the list's viewport is
        // converted to that widget's coordinates.
        const QPoint pos = list->viewport()->mapTo(window.ui.data(), list->viewport()->rect().center());
        const dragsim::Result result = dragsim::dragAndDrop(window.ui.data(), pos, &mime);
        // Which of the two receives the event is left open; what matters is that no other widget
        // on top takes the drop.
        QVERIFY(result.target == list || result.target == list->viewport());
        QVERIFY(result.enterAccepted);
        QCOMPARE(testenv::itemNames(window).last(), QStringLiteral("bolt"));
        // "bolt" starts with a "b", so unlike a name that fails the pattern it is shown at once,
        // as the fifth row.
        QCOMPARE(shownNames(*window.itemsProxyModel).size(), 5);
    }
};

QTEST_MAIN(TestFilterMode)
#include "tst_filtermode.moc"
