// The filter's matching modes and scopes on the real window, offscreen, with
// real key and mouse events: fuzzy matching and its ranking by use (on a
// clock the test sets), pins, the search over every preset, Ctrl+1..9, the
// remembered choices and the result count told to assistive technology.
// Items append "<preset>/<name>" to a file when they run.

#include "DroppableListView.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "items/ItemFilterProxy.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "roles.h"
#include "search/PaletteSearch.h"
#include "search/PresetIndex.h"
#include "search/SearchResults.h"
#include "usage/UsageStore.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvk::roles::name_role;

namespace {

constexpr qint64 day = 24LL * 60 * 60 * 1000;
const qint64 today = 1'800'000'000'000LL;

const QStringList toolNames{QStringLiteral("Open home folder"), QStringLiteral("Show hidden files"),
                            QStringLiteral("System info"),      QStringLiteral("Assign fields"),
                            QStringLiteral("Build"),            QStringLiteral("rebuild"),
                            QStringLiteral("Café tools"),       QStringLiteral("ÜBERSICHT"),
                            QStringLiteral("Render view"),      QStringLiteral("Export scene"),
                            QStringLiteral("Export mesh"),      QStringLiteral("Export rig")};
const QStringList otherNames{QStringLiteral("Deploy shots"), QStringLiteral("Render farm"),
                             QStringLiteral("Export cache")};

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void regexIsTheDefault();
    void modeSwitchedByKeyButtonAndMenu();
    void acronymsAndSubsequences_data();
    void acronymsAndSubsequences();
    void regexModeAndEmptyFilterKeepThePresetsOrder();
    void rankedByRecordedRuns();
    void pinnedFirstAmongEqualMatches();
    void usageIsKeptOutsideThePreset();
    void controlDigitsRunTheShownItems();
    void everyPresetScope();
    void resultRunsAsAClickInItsPreset();
    void controlEnterOpensTheResultsPreset();
    void resultMenuActsOnTheOpenPreset();
    void emptyFilterOverEveryPresetShowsFavouritesAndMostUsed();
    void choicesRememberedAcrossARestart();
    void presetChangedOnDiskIsFoundAsItIsNow();
    void everyPresetExpressionKeysFindWhatTheEngineFinds_data();
    void everyPresetExpressionKeysFindWhatTheEngineFinds();
    void newIndexShowsTheTextTypedNow();
    void everyLayerOfThePresetPathIsSearched();
    void resultCountIsAnnounced();

private:
    tvk::tarvisk& w() const { return *m_shown->window; }
    tvk::DroppableListView* list() const { return w().widgets().itemList; }
    QLineEdit* filter() const { return w().widgets().filter; }
    QString marker() const { return m_dir.filePath(QStringLiteral("runs.txt")); }
    QString presetPath(const QString& name) const { return m_shown->presetFolder() + QLatin1Char('/') + name + ".tvk"; }

    QList<tvk::ItemRecord> records(const QString& preset, const QStringList& names) const;
    void startWindow();
    void openPreset(const QString& name);
    QStringList runs() const;
    QStringList shownNames() const;
    QStringList shownPresets() const;
    QString currentName() const;
    void type(const QString& text);
    void clearFilter();
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void everyPresetIndexRead();
    void filterMenu();
    QStringList lastMenuEntries() const;
    // "<preset>/<name>" of every indexed item whose name the filter's
    // expression for `pattern` matches, in the presets' order.
    QStringList engineFinds(const QString& pattern) const;
    QStringList shownItems() const;

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    qint64 m_now = today;
};

QList<tvk::ItemRecord> TestSearch::records(const QString& preset, const QStringList& names) const
{
    QList<tvk::ItemRecord> list;
    for (const QString& name : names) {
        tvk::ItemRecord r = testenv::record(name);
        r.program_code =
            QStringLiteral("open(r'%1', 'a', encoding='utf-8').write('%2/%3\\n')").arg(marker(), preset, name);
        list.append(r);
    }
    return list;
}

void TestSearch::init()
{
    QFile::remove(marker());
    m_now = today;
    m_dialogs = std::make_unique<RecordingDialogs>();
    startWindow();
}

// A window on a fresh preset root holding "tools" (open) and "other".
void TestSearch::startWindow()
{
    m_shown = testenv::showWindow();
    // Each test starts with no usage data and its own clock.
    QFile::remove(w().usage().file());
    w().usage().setClock([this] { return m_now; });
    testenv::writePreset(presetPath(QStringLiteral("tools")), records(QStringLiteral("tools"), toolNames));
    testenv::writePreset(presetPath(QStringLiteral("other")), records(QStringLiteral("other"), otherNames));
    w().buildPresetList();
    openPreset(QStringLiteral("tools"));
    QVERIFY(QTest::qWaitForWindowActive(w().ui));
    filter()->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
}

void TestSearch::cleanup()
{
    m_shown.reset();
    m_dialogs.reset();
}

void TestSearch::openPreset(const QString& name)
{
    QComboBox* presets = w().widgets().presets;
    presets->setCurrentIndex(presets->findText(name));
    QCOMPARE(w().preset, std::optional<QString>(presetPath(name)));
}

QStringList TestSearch::runs() const
{
    return QString::fromUtf8(testenv::readFile(marker())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TestSearch::shownNames() const
{
    QStringList names;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data(name_role).toString());
    return names;
}

QStringList TestSearch::shownItems() const
{
    QStringList items;
    const QStringList names = shownNames();
    const QStringList presets = shownPresets();
    for (int i = 0; i < names.size(); ++i)
        items.append(presets.value(i) + QLatin1Char('/') + names.at(i));
    return items;
}

QStringList TestSearch::engineFinds(const QString& pattern) const
{
    // The filter's expression as the regular-expression mode has always
    // made it, spelt out here.
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption
                                                     | QRegularExpression::UseUnicodePropertiesOption
                                                     | QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    if (!expression.isValid())
        return found; // matches nothing
    const auto snapshot = w().search().index().snapshot();
    for (const tvk::IndexedItem& item : snapshot->items) {
        if (expression.match(item.name).hasMatch())
            found.append(snapshot->presets.at(item.preset).name + QLatin1Char('/') + item.name);
    }
    return found;
}

QStringList TestSearch::shownPresets() const
{
    QStringList presets;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        presets.append(model->index(row, 0).data(tvk::roles::preset_name_role).toString());
    return presets;
}

QString TestSearch::currentName() const
{
    return list()->currentIndex().data(name_role).toString();
}

void TestSearch::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void TestSearch::type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
}

void TestSearch::clearFilter()
{
    filter()->setFocus();
    press(Qt::Key_Escape);
    QVERIFY(filter()->text().isEmpty());
}

// The index is read away from the interface thread; the test waits for it
// as the user would, with the window going on.
void TestSearch::everyPresetIndexRead()
{
    tvk::PresetIndex& index = w().search().index();
    QTRY_VERIFY(index.snapshot() && !index.isReading());
}

// The filter field's own menu, opened with the mouse's right button.
void TestSearch::filterMenu()
{
    const QPoint at = filter()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, filter()->mapToGlobal(at));
    QApplication::sendEvent(filter(), &event);
}

QStringList TestSearch::lastMenuEntries() const
{
    const QList<RecordingDialogs::Shown> menus = m_dialogs->ofKind(QStringLiteral("menu"));
    return menus.isEmpty() ? QStringList() : menus.constLast().menuEntries;
}

// ---- the matching mode --------------------------------------------------------

void TestSearch::regexIsTheDefault()
{
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Regex);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Filter (regular expression)"));
    QAbstractButton* button = w().widgets().matchModeBtn;
    QVERIFY(button->isVisible());
    QVERIFY(button->isChecked());
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
             QStringLiteral("Regular expression"));
    // A regular expression, as always: "^b" is no fuzzy letter.
    type(QStringLiteral("^b.*d$"));
    QCOMPARE(shownNames(), (QStringList{"Build"}));
}

void TestSearch::modeSwitchedByKeyButtonAndMenu()
{
    QAbstractButton* button = w().widgets().matchModeBtn;
    const QString ini = m_shown->presetFolder() + QStringLiteral("/tarvisk.ini");
    const auto remembered = [&ini] {
        return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Filter/matching")).toString();
    };
    type(QStringLiteral("oh"));
    QCOMPARE(shownNames(), QStringList());

    press(Qt::Key_R, Qt::AltModifier);
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Fuzzy);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Filter (fuzzy)"));
    QVERIFY(!button->isChecked());
    QCOMPARE(remembered(), QStringLiteral("fuzzy"));
    QCOMPARE(shownNames().value(0), QStringLiteral("Open home folder"));
    QCOMPARE(filter()->text(), QStringLiteral("oh"));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Regex);
    QCOMPARE(remembered(), QStringLiteral("regex"));
    QCOMPARE(shownNames(), QStringList());

    m_dialogs->menuChoices.enqueue(QStringLiteral("Fuzzy"));
    filterMenu();
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Fuzzy);
    const QStringList entries = lastMenuEntries();
    QVERIFY(entries.contains(QStringLiteral("Regular expression")));
    QVERIFY(entries.contains(QStringLiteral("Fuzzy")));
    QVERIFY(entries.contains(QStringLiteral("Search every preset")));
    // The field's own editing entries stay.
    QVERIFY(entries.indexOf(QStringLiteral("Regular expression")) > 0);
    const RecordingDialogs::Shown menu = m_dialogs->ofKind(QStringLiteral("menu")).constLast();
    QCOMPARE(menu.menuShortcuts.at(entries.indexOf(QStringLiteral("Regular expression"))),
             QKeySequence(Qt::ALT | Qt::Key_R).toString(QKeySequence::NativeText));
    QCOMPARE(menu.menuShortcuts.at(entries.indexOf(QStringLiteral("Search every preset"))),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F).toString(QKeySequence::NativeText));

    m_dialogs->menuChoices.enqueue(QStringLiteral("Regular expression"));
    filterMenu();
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Regex);
    QVERIFY(button->isChecked());
}

void TestSearch::acronymsAndSubsequences_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("firstShown");
    QTest::newRow("acronym") << "oh" << QStringList{"Open home folder"};
    QTest::newRow("acronym of three words' letters") << "sif" << QStringList{"System info"};
    QTest::newRow("letters inside a word") << "bld" << QStringList{"Build", "rebuild"};
    QTest::newRow("word start before inner letters") << "b" << QStringList{"Build"};
    QTest::newRow("accent left out") << "cafe" << QStringList{"Café tools"};
    QTest::newRow("other case, accent left out") << "uber" << QStringList{"ÜBERSICHT"};
    QTest::newRow("two word starts") << "rv" << QStringList{"Render view"};
    QTest::newRow("typed with a space") << "exp sc" << QStringList{"Export scene"};
    QTest::newRow("capitals") << "SHF" << QStringList{"Show hidden files"};
}

void TestSearch::acronymsAndSubsequences()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, firstShown);
    press(Qt::Key_R, Qt::AltModifier);
    type(typed);
    QCOMPARE(shownNames().mid(0, firstShown.size()), firstShown);
    // The first shown is current, and Enter runs it.
    QCOMPARE(currentName(), firstShown.first());
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{"tools/" + firstShown.first()});
}

void TestSearch::regexModeAndEmptyFilterKeepThePresetsOrder()
{
    w().usage().recordRun(w().search().usageKey({QStringLiteral("tools"), QStringLiteral("rebuild"), 0}));
    w().search().setPinned({{QStringLiteral("tools"), QStringLiteral("System info"), 0}, nullptr}, true);
    QCOMPARE(shownNames(), toolNames);
    type(QStringLiteral("i"));
    QStringList withI;
    for (const QString& name : toolNames) {
        if (name.contains(QLatin1Char('i'), Qt::CaseInsensitive))
            withI.append(name);
    }
    QCOMPARE(shownNames(), withI);
    press(Qt::Key_R, Qt::AltModifier);
    QVERIFY(shownNames() != withI);
    clearFilter();
    QCOMPARE(shownNames(), toolNames);
    type(QStringLiteral(" "));
    QCOMPARE(shownNames(), toolNames);
}

// ---- ranking by use and pins ----------------------------------------------

void TestSearch::rankedByRecordedRuns()
{
    press(Qt::Key_R, Qt::AltModifier);
    // Three runs a month ago, typed and run with Enter as a user does.
    m_now = today - 30 * day;
    for (int i = 0; i < 3; ++i) {
        type(QStringLiteral("export rig"));
        QCOMPARE(currentName(), QStringLiteral("Export rig"));
        press(Qt::Key_Return);
        clearFilter();
    }
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().mid(0, 3), (QStringList{"Export rig", "Export scene", "Export mesh"}));
    // One run today outweighs three a month old.
    m_now = today;
    clearFilter();
    type(QStringLiteral("export mesh"));
    press(Qt::Key_Return);
    clearFilter();
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().mid(0, 3), (QStringList{"Export mesh", "Export rig", "Export scene"}));
    // The match comes first: a better match is not overtaken by use.
    clearFilter();
    type(QStringLiteral("exsc"));
    QCOMPARE(shownNames().value(0), QStringLiteral("Export scene"));
    QCOMPARE(runs(), (QStringList{"tools/Export rig", "tools/Export rig", "tools/Export rig", "tools/Export mesh"}));
    // Two months on, the three old runs have faded below today's one.
    m_now = today + 60 * day;
    w().usage().setClock([this] { return m_now; });
    clearFilter();
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().mid(0, 2), (QStringList{"Export mesh", "Export rig"}));
}

void TestSearch::pinnedFirstAmongEqualMatches()
{
    press(Qt::Key_R, Qt::AltModifier);
    type(QStringLiteral("export m"));
    QCOMPARE(currentName(), QStringLiteral("Export mesh"));
    press(Qt::Key_D, Qt::ControlModifier);
    clearFilter();
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().mid(0, 3), (QStringList{"Export mesh", "Export scene", "Export rig"}));
    // A pin does not lift a weaker match above a better one.
    clearFilter();
    type(QStringLiteral("exsc"));
    QCOMPARE(shownNames().value(0), QStringLiteral("Export scene"));

    // The item menu shows the pin, and takes it away.
    clearFilter();
    type(QStringLiteral("ex"));
    list()->setFocus();
    QCOMPARE(currentName(), QStringLiteral("Export mesh"));
    m_dialogs->menuChoices.enqueue(QStringLiteral("Pin"));
    press(Qt::Key_F10, Qt::ShiftModifier);
    const QStringList entries = lastMenuEntries();
    QCOMPARE(entries.mid(0, 4), (QStringList{"Add Item", "Remove Item", "Edit Item", "Pin"}));
    const RecordingDialogs::Shown menu = m_dialogs->ofKind(QStringLiteral("menu")).constLast();
    QCOMPARE(menu.menuShortcuts.at(3), QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText));
    clearFilter();
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().mid(0, 3), (QStringList{"Export scene", "Export mesh", "Export rig"}));
    // Pinned again from the menu of the row under the mouse.
    m_dialogs->menuChoices.enqueue(QStringLiteral("Pin"));
    const QModelIndex rig = list()->model()->index(2, 0);
    QCOMPARE(rig.data(name_role).toString(), QStringLiteral("Export rig"));
    const QPoint at = list()->visualRect(rig).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list()->viewport(), &event);
    clearFilter();
    type(QStringLiteral("ex"));
    QCOMPARE(shownNames().value(0), QStringLiteral("Export rig"));
}

void TestSearch::usageIsKeptOutsideThePreset()
{
    const QByteArray before = testenv::readFile(presetPath(QStringLiteral("tools")));
    press(Qt::Key_R, Qt::AltModifier);
    type(QStringLiteral("build"));
    press(Qt::Key_Return);
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(runs(), QStringList{"tools/Build"});
    QCOMPARE(testenv::readFile(presetPath(QStringLiteral("tools"))), before);
    QVERIFY(!w().modified);
    // In the user's data folder, not the preset folder.
    const QString usage = w().usage().file();
    QVERIFY(QFile::exists(usage));
    QVERIFY(!usage.startsWith(m_shown->presetFolder()));
    QVERIFY(testenv::readFile(usage).contains("Build"));
}

void TestSearch::controlDigitsRunTheShownItems()
{
    press(Qt::Key_R, Qt::AltModifier);
    type(QStringLiteral("ex"));
    const QStringList shown = shownNames();
    QCOMPARE(shown.size(), 3);
    press(Qt::Key_2, Qt::ControlModifier);
    press(Qt::Key_1, Qt::ControlModifier);
    press(Qt::Key_9, Qt::ControlModifier); // fewer than nine shown: nothing
    QCOMPARE(runs(), (QStringList{"tools/" + shown.at(1), "tools/" + shown.at(0)}));
    // From the list too, and with an empty filter in the preset's order.
    clearFilter();
    list()->setFocus();
    press(Qt::Key_9, Qt::ControlModifier);
    QCOMPARE(runs().constLast(), "tools/" + toolNames.at(8));
    // The focus on another widget of the window: the same.
    w().widgets().presets->setFocus();
    press(Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(runs().constLast(), "tools/" + toolNames.at(2));
}

// ---- every preset ---------------------------------------------------------

void TestSearch::everyPresetScope()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w().search().scope(), tvk::SearchScope::EveryPreset);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Search every preset (regular expression)"));
    everyPresetIndexRead();
    type(QStringLiteral("export"));
    QCOMPARE(shownNames(), (QStringList{"Export cache", "Export scene", "Export mesh", "Export rig"}));
    QCOMPARE(shownPresets(), (QStringList{"other", "tools", "tools", "tools"}));
    // The open preset stays open, its items as they were.
    QCOMPARE(w().preset, std::optional<QString>(presetPath(QStringLiteral("tools"))));
    QCOMPARE(testenv::itemNames(w()), toolNames);
    QVERIFY(list()->model() != w().itemsProxyModel.get());

    press(Qt::Key_R, Qt::AltModifier);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Search every preset (fuzzy)"));
    clearFilter();
    type(QStringLiteral("ren"));
    QCOMPARE(shownNames().mid(0, 2), (QStringList{"Render farm", "Render view"}));
    QCOMPARE(shownPresets().mid(0, 2), (QStringList{"other", "tools"}));

    // Back from the filter's menu.
    m_dialogs->menuChoices.enqueue(QStringLiteral("Search every preset"));
    filterMenu();
    QCOMPARE(w().search().scope(), tvk::SearchScope::OpenPreset);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Filter (fuzzy)"));
    QCOMPARE(list()->model(), static_cast<QAbstractItemModel*>(w().itemsProxyModel.get()));
    QCOMPARE(shownNames().value(0), QStringLiteral("Render view"));
    QVERIFY(!shownNames().contains(QStringLiteral("Render farm")));
}

void TestSearch::resultRunsAsAClickInItsPreset()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    type(QStringLiteral("deploy"));
    QCOMPARE(shownNames(), QStringList{"Deploy shots"});
    list()->doItemsLayout();
    const QPoint at = list()->visualRect(list()->model()->index(0, 0)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(runs(), QStringList{"other/Deploy shots"});
    // Enter too; and the run counts for the item of its own preset.
    press(Qt::Key_Return);
    QCOMPARE(runs().size(), 2);
    QCOMPARE(w().usage().runs(w().search().usageKey({QStringLiteral("other"), QStringLiteral("Deploy shots"), 0})),
             2);
    QCOMPARE(w().preset, std::optional<QString>(presetPath(QStringLiteral("tools"))));

    // An item that has gone from its preset since (before the window has
    // looked again): nothing runs.
    testenv::writePreset(presetPath(QStringLiteral("other")), records(QStringLiteral("other"), {"Render farm"}));
    QCOMPARE(currentName(), QStringLiteral("Deploy shots"));
    press(Qt::Key_Return);
    QCOMPARE(runs().size(), 2);
}

void TestSearch::controlEnterOpensTheResultsPreset()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    press(Qt::Key_R, Qt::AltModifier);
    type(QStringLiteral("farm"));
    QCOMPARE(currentName(), QStringLiteral("Render farm"));
    press(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(w().preset, std::optional<QString>(presetPath(QStringLiteral("other"))));
    QCOMPARE(w().widgets().presets->currentText(), QStringLiteral("other"));
    QCOMPARE(w().search().scope(), tvk::SearchScope::OpenPreset);
    QCOMPARE(list()->model(), static_cast<QAbstractItemModel*>(w().itemsProxyModel.get()));
    QCOMPARE(currentName(), QStringLiteral("Render farm"));
    QVERIFY(runs().isEmpty());
    // Enter now runs it as a click in its preset.
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{"other/Render farm"});
}

void TestSearch::resultMenuActsOnTheOpenPreset()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    type(QStringLiteral("deploy"));
    list()->setFocus();
    m_dialogs->menuChoices.enqueue(QStringLiteral("Pin"));
    press(Qt::Key_F10, Qt::ShiftModifier);
    const QStringList entries = lastMenuEntries();
    // Nothing that would change another preset: no Remove Item, no Edit Item.
    QCOMPARE(entries.mid(0, 3), (QStringList{"Add Item", "Pin", "-"}));
    QVERIFY(w().usage().isPinned(w().search().usageKey({QStringLiteral("other"), QStringLiteral("Deploy shots"), 0})));
    // F2 and Delete do nothing to a row of another preset.
    press(Qt::Key_F2);
    press(Qt::Key_Delete);
    QVERIFY(m_dialogs->ofKind(QStringLiteral("question")).isEmpty());
    QCOMPARE(testenv::itemNames(w()), toolNames);
    QVERIFY(!w().modified);
}

void TestSearch::emptyFilterOverEveryPresetShowsFavouritesAndMostUsed()
{
    tvk::PaletteSearch& search = w().search();
    search.setPinned({{QStringLiteral("tools"), QStringLiteral("Build"), 0}, nullptr}, true);
    for (int i = 0; i < 2; ++i)
        w().usage().recordRun(search.usageKey({QStringLiteral("other"), QStringLiteral("Render farm"), 0}));
    w().usage().recordRun(search.usageKey({QStringLiteral("tools"), QStringLiteral("System info"), 0}));
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    QCOMPARE(shownNames(), (QStringList{"Build", "Render farm", "System info"}));
    QCOMPARE(shownPresets(), (QStringList{"tools", "other", "tools"}));
    QCOMPARE(w().widgets().resultCount->text(), QStringLiteral("3 items"));
    // Unpinned from here, it goes at once.
    QCOMPARE(currentName(), QStringLiteral("Build"));
    press(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(shownNames(), (QStringList{"Render farm", "System info"}));
}

void TestSearch::choicesRememberedAcrossARestart()
{
    press(Qt::Key_R, Qt::AltModifier);
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    const QString root = m_shown->root.path();
    w().ui->close();
    m_shown->window.reset();
    QSettings settings(root + QStringLiteral("/Standalone/tarvisk.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Filter/matching")).toString(), QStringLiteral("fuzzy"));
    QCOMPARE(settings.value(QStringLiteral("Filter/scope")).toString(), QStringLiteral("all"));

    m_shown->window = std::make_unique<tvk::tarvisk>(root);
    w().show();
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Fuzzy);
    QCOMPARE(w().search().scope(), tvk::SearchScope::EveryPreset);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Search every preset (fuzzy)"));
    QVERIFY(!w().widgets().matchModeBtn->isChecked());
    everyPresetIndexRead();
    type(QStringLiteral("dpsh"));
    QCOMPARE(shownNames().value(0), QStringLiteral("Deploy shots"));

    // And back to the defaults.
    press(Qt::Key_R, Qt::AltModifier);
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    w().ui->close();
    m_shown->window = std::make_unique<tvk::tarvisk>(root);
    w().show();
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Regex);
    QCOMPARE(w().search().scope(), tvk::SearchScope::OpenPreset);
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Filter (regular expression)"));
}

void TestSearch::presetChangedOnDiskIsFoundAsItIsNow()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    press(Qt::Key_R, Qt::AltModifier);
    type(QStringLiteral("zebra"));
    QCOMPARE(shownNames(), QStringList());
    // Someone else saves "other" (replacing the file, as saves do) with an
    // item renamed, and adds a preset.
    QStringList changed = otherNames;
    changed[0] = QStringLiteral("Zebra crossing");
    tvk::presetfile::write(presetPath(QStringLiteral("other")), records(QStringLiteral("other"), changed));
    testenv::writePreset(presetPath(QStringLiteral("zoo")), records(QStringLiteral("zoo"), {"Zebra stripes"}));
    QTRY_COMPARE(shownNames(), (QStringList{"Zebra crossing", "Zebra stripes"}));
    QCOMPARE(shownPresets(), (QStringList{"other", "zoo"}));
    clearFilter();
    type(QStringLiteral("deploy"));
    QCOMPARE(shownNames(), QStringList());
    // What runs is the item as its preset holds it now.
    clearFilter();
    type(QStringLiteral("zebra cr"));
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{"other/Zebra crossing"});
}

// A studio's root on the preset search path: its presets are searched with
// the personal ones, but not one that a personal preset of the same name
// hides; a result of a studio preset runs as a click in it would and opens
// the studio's file; the index follows the studio's folder too.
void TestSearch::everyLayerOfThePresetPathIsSearched()
{
    QTemporaryDir studio;
    const QString studioFolder = studio.filePath(QStringLiteral("Standalone"));
    testenv::writePreset(studioFolder + QStringLiteral("/tools.tvk"),
                         records(QStringLiteral("studio tools"), {"Hidden studio tool"}));
    testenv::writePreset(studioFolder + QStringLiteral("/lighting.tvk"),
                         records(QStringLiteral("lighting"), {"Studio light"}));
    const ScopedEnv path("TARVISK_PRESET_PATH", studio.path());
    m_shown.reset();
    startWindow();

    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    type(QStringLiteral("studio"));
    QCOMPARE(shownNames(), QStringList{"Studio light"});
    QCOMPARE(shownPresets(), QStringList{"lighting"});
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{"lighting/Studio light"});
    QCOMPARE(w().usage().runs(w().search().usageKey({QStringLiteral("lighting"), QStringLiteral("Studio light"), 0})),
             1);
    QCOMPARE(w().preset, std::optional<QString>(presetPath(QStringLiteral("tools"))));

    // A studio preset added while the window is open is found.
    testenv::writePreset(studioFolder + QStringLiteral("/grading.tvk"),
                         records(QStringLiteral("grading"), {"Studio grade"}));
    QTRY_COMPARE(shownNames(), (QStringList{"Studio grade", "Studio light"}));
    QCOMPARE(shownPresets(), (QStringList{"grading", "lighting"}));

    // Opened in its preset: the studio's file. (The current row stayed
    // with the item while the rows changed.)
    QCOMPARE(currentName(), QStringLiteral("Studio light"));
    press(Qt::Key_Return, Qt::ControlModifier);
    const QString studioLighting = QDir::toNativeSeparators(studioFolder + QStringLiteral("/lighting.tvk"));
    QCOMPARE(w().preset, std::optional<QString>(studioLighting));
    QCOMPARE(w().widgets().presets->currentText(), QStringLiteral("lighting"));
    QCOMPARE(currentName(), QStringLiteral("Studio light"));
    QCOMPARE(runs().size(), 1);
}

void TestSearch::everyPresetExpressionKeysFindWhatTheEngineFinds_data()
{
    // Keys typed one at a time ('<' is Backspace); after each one the rows
    // shown are compared with the engine's.
    QTest::addColumn<QString>("keys");
    QTest::newRow("typed on and back") << "expo<<<<e";
    QTest::newRow("other case") << "EXPoRT<<";
    QTest::newRow("word inside names") << "ort sc<<<";
    QTest::newRow("letters outside ASCII") << "übe<<<ÜBERS";
    QTest::newRow("accent typed") << "café<<e";
    QTest::newRow("Kelvin sign and long s") << "ok<<st";
    QTest::newRow("a dot, then taken back") << "ex.<p";
    QTest::newRow("star and group") << "ex*p(o)r<<<<";
    QTest::newRow("escaped dot") << "o\\.<<";
    QTest::newRow("invalid on the way") << "(r<<r";
    QTest::newRow("anchor") << "^r<<re";
    QTest::newRow("alternation widens") << "export|deploy<<<<<<<";
    QTest::newRow("space and digits") << "t 4< 1";
}

void TestSearch::everyPresetExpressionKeysFindWhatTheEngineFinds()
{
    QFETCH(QString, keys);
    testenv::writePreset(presetPath(QStringLiteral("tricky")),
                         records(QStringLiteral("tricky"),
                                 {QStringLiteral("Bo") + QChar(0x212A) + QStringLiteral(" 41"),
                                  QStringLiteral("Po") + QChar(0x017F) + QStringLiteral("t"), QStringLiteral("Straße"),
                                  QStringLiteral("Übersicht 4"), QStringLiteral("Shot 010 42"),
                                  QStringLiteral("file.ext 1"), QStringLiteral("EXPORT ALL"),
                                  QStringLiteral("r(x) export"), QStringLiteral("\U0001F600 export")}));
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    QVERIFY(w().search().index().snapshot()->presetNamed(QStringLiteral("tricky")) >= 0);
    QCOMPARE(w().search().matchMode(), tvk::MatchMode::Regex);
    int compared = 0;
    for (const QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (key == QLatin1Char('<')) {
            press(Qt::Key_Backspace);
        } else if (key.unicode() < 0x80) {
            type(QString(key));
        } else {
            // A letter of a keyboard layout beyond ASCII: its text.
            QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, QString(key), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, QString(key), Qt::NoModifier);
        }
        if (filter()->text().isEmpty())
            continue;
        QCOMPARE(shownItems(), engineFinds(filter()->text()));
        compared += shownItems().isEmpty() ? 0 : 1;
    }
    // Not a row of nothing but empty answers.
    QVERIFY(compared > 0);
}

// The index read again while the text changed: the rows are those of the
// text typed now, never those of the text the new index was filtered for.
void TestSearch::newIndexShowsTheTextTypedNow()
{
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    type(QStringLiteral("export"));
    QCOMPARE(shownNames(), (QStringList{"Export cache", "Export scene", "Export mesh", "Export rig"}));
    tvk::PresetIndex& index = w().search().index();
    for (const QString& old : {QStringLiteral("export"), QStringLiteral("deploy")}) {
        // Someone saves "other"; the index is read for what was typed before
        // (here "export" itself, then another text).
        testenv::writePreset(presetPath(QStringLiteral("other")),
                             records(QStringLiteral("other"),
                                     {"Deploy shots", "Export " + old, "Export cache", "Render farm"}));
        auto query = std::make_shared<tvk::IndexQuery>();
        query->text = old;
        query->usageRevision = w().usage().revision();
        const quint64 before = index.snapshot()->generation;
        index.setQuery(query);
        index.refresh();
        QTRY_VERIFY(index.snapshot()->generation > before && !index.isReading());
        QCOMPARE(shownItems(), engineFinds(QStringLiteral("export")));
        QVERIFY(shownNames().contains("Export " + old));
        QVERIFY(!shownNames().contains(QStringLiteral("Deploy shots")));
    }
    // The next key goes on from there.
    type(QStringLiteral(" d"));
    QCOMPARE(shownItems(), QStringList{"other/Export deploy"});
}

void TestSearch::resultCountIsAnnounced()
{
    QLabel* count = w().widgets().resultCount;
    QSignalSpy announced(&w().search().resultCount(), &tvk::ResultCount::announced);
    // What a screen reader reads when told: a status whose name is the count.
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(count);
    QVERIFY(status);
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QVERIFY(count->text().isEmpty());
    type(QStringLiteral("e"));
    QCOMPARE(announced.count(), 1);
    type(QStringLiteral("xport"));
    QCOMPARE(count->text(), QStringLiteral("3 items"));
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("3 items"));
    QVERIFY(count->isVisible());
    // "ex" already counted three: "exp" ... "export" told nothing more.
    QCOMPARE(announced.count(), 2);
    announced.removeFirst();
    type(QStringLiteral(" m"));
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("1 item"));
    type(QStringLiteral("x"));
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("No items"));
    const auto told = [&announced] {
        QStringList texts;
        for (const QList<QVariant>& signal : std::as_const(announced))
            texts.append(signal.at(0).toString());
        return texts;
    };
    QCOMPARE(told(), (QStringList{"3 items", "1 item", "No items"}));
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    QCOMPARE(told(), (QStringList{"3 items", "1 item", "No items", "1 item", "3 items"}));
    // Unchanged counts are not told again.
    press(Qt::Key_Backspace);
    QCOMPARE(filter()->text(), QStringLiteral("export"));
    QCOMPARE(announced.count(), 5);
    // Over every preset, the count of what is shown there.
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    everyPresetIndexRead();
    QTRY_COMPARE(status->text(QAccessible::Name), QStringLiteral("4 items"));
    QCOMPARE(told().constLast(), QStringLiteral("4 items"));
    // An empty filter on the open preset shows everything: nothing to count.
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    clearFilter();
    QVERIFY(count->text().isEmpty());
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
