// The preset search path without a window: which layers a search path gives,
// their names, which presets they show and hide, and the selector's entries
// made from them.

#include "FolderSnapshot.h"
#include "TestEnvironment.h"
#include "common/HostMode.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSelector.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using tvk::PresetEntry;
using tvk::PresetLibrary;
namespace presetselector = tvk::presetselector;
using Kind = presetselector::Entry::Kind;

namespace {

// A list of paths is parted by ';' on Windows and ':' elsewhere, so the test data asks Qt for the
// character. Wrapping the QChar in a QString lets the rows below join it to plain string literals
// with +.
QString sep()
{
    return QString(QDir::listSeparator());
}

// Personal, show and studio roots: each layer holds a few presets of its
// own and some that others hold too.
struct ThreeRoots {
    // The personal root is the temporary folder itself, whose name is random. The other two roots
    // are subfolders with fixed names, "show" and "share", because a layer without a description
    // is named after its folder and the tests compare those names. The folders go when this object
    // does, so it has to outlive each use of a library made from it.
    QTemporaryDir personal;
    QTemporaryDir show;
    QTemporaryDir studio;

    // Roots as a user types them: with the platform's own separators.
    QString personalRoot() const { return QDir::toNativeSeparators(personal.path()); }
    QString showRoot() const { return QDir::toNativeSeparators(show.filePath(QStringLiteral("show"))); }
    QString studioRoot() const { return QDir::toNativeSeparators(studio.filePath(QStringLiteral("share"))); }
    // "Standalone" is the folder of the host mode these tests run in; layersUseTheHostModeFolder
    // switches the mode and expects another one. The result joins with '/', so comparisons with
    // paths from the library pass it through toNativeSeparators first.
    QString folder(const QString& root) const { return QDir(root).filePath(QStringLiteral("Standalone")); }

    // The one item in each preset is named after the root's folder and the preset, for example
    // "show comp" or "share comp", so presets of the same name in different layers still differ in
    // content.
    void write(const QString& root, const QString& name) const
    {
        testenv::writePreset(QDir(folder(root)).filePath(name + QStringLiteral(".tvk")),
                             {testenv::record(QFileInfo(root).fileName() + QLatin1Char(' ') + name)});
    }

    // Nine files make six visible presets: "comp" is in all three layers and "lighting" in show
    // and studio, while the other names occur once. The names are written out of order, so a
    // sorted result has to come from the library. Tests that count entries or use fixed indexes
    // depend on these exact names.
    ThreeRoots()
    {
        for (const char* name : {"comp", "Beta"})
            write(personalRoot(), QString::fromLatin1(name));
        for (const char* name : {"lighting", "comp", "alpha"})
            write(showRoot(), QString::fromLatin1(name));
        for (const char* name : {"tools", "lighting", "comp", "render"})
            write(studioRoot(), QString::fromLatin1(name));
        // The studio layer gets a name unlike its folder "share", while show gets no description.
        // One fixture thus covers both sources of a layer name.
        testenv::writeFile(QDir(studioRoot()).filePath(QStringLiteral("tarvisk-layer.ini")),
                           "[General]\nname=Studio Tools\n");
    }

    PresetLibrary library() const { return PresetLibrary::forRoots(personalRoot(), {showRoot(), studioRoot()}); }
};

// Reduces entries to name and layer number, which is enough to check order and hiding. The file
// paths lie in temporary folders that differ from run to run and are compared separately where
// they matter.
QList<QPair<QString, int>> namesAndLayers(const QList<PresetEntry>& entries)
{
    QList<QPair<QString, int>> list;
    for (const PresetEntry& entry : entries)
        list.append({entry.name, entry.layer});
    return list;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the slot without that ending. Tests that need the three layers build their
// own ThreeRoots, so files one test adds are not seen by the next.
class TestPresetLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchPathSplitsAtTheListSeparator_data();
    void searchPathSplitsAtTheListSeparator();
    void forRootReadsTheSearchPath();
    void layerNames_data();
    void layerNames();
    void aRootGivenTwiceIsOneLayer();
    void presetsHideByNameInLayerOrder();
    void filesKnowTheirLayer();
    void layersUseTheHostModeFolder();
    void readingLayersWritesNothing();

    void listingGroupsUnderHeadingsAndNamesWhatIsHidden();
    void listingKeepsTheOpenPresetEvenWhenHidden();
    void headingsCannotBeChosen();
    void refillKeepsTheCurrentPresetOfItsLayer();
};

void TestPresetLibrary::searchPathSplitsAtTheListSeparator_data()
{
    // The optional separates a variable that is not set (no value) from one set to an empty
    // string. Both are expected to give no roots.
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<QStringList>("roots");
    QTest::newRow("unset") << std::optional<QString>() << QStringList();
    QTest::newRow("empty") << std::optional<QString>(QString()) << QStringList();
    QTest::newRow("only separators") << std::optional<QString>(sep() + sep()) << QStringList();
    QTest::newRow("one") << std::optional<QString>("/mnt/studio") << QStringList{"/mnt/studio"};
    QTest::newRow("two, in order") << std::optional<QString>("/mnt/show" + sep() + "/mnt/studio")
                                   << QStringList{"/mnt/show", "/mnt/studio"};
    // With ':' as separator the value is ":/a b::c:", which splits into "", "/a b", "", "c" and
    // "". The three empty parts drop out, the space inside a path stays, and the relative "c" is
    // passed on as written.
    QTest::newRow("empty entries left out")
        << std::optional<QString>(sep() + "/a b" + sep() + sep() + "c" + sep()) << QStringList{"/a b", "c"};
}

void TestPresetLibrary::searchPathSplitsAtTheListSeparator()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(QStringList, roots);
    const ScopedEnv path("TARVISK_PRESET_PATH", value);
    QCOMPARE(PresetLibrary::searchPath(), roots);
}

void TestPresetLibrary::forRootReadsTheSearchPath()
{
    const ThreeRoots roots;
    {
        // The block limits how long the variable holds this value. The library has to be made
        // inside it, since forRoot takes the shared roots from the environment and is given just
        // the personal one.
        const ScopedEnv path("TARVISK_PRESET_PATH", roots.showRoot() + sep() + roots.studioRoot());
        const PresetLibrary library = PresetLibrary::forRoot(roots.personalRoot());
        QCOMPARE(library.layers().size(), 3);
        QCOMPARE(library.personalFolder(), QDir::toNativeSeparators(roots.folder(roots.personalRoot())));
        // The root comes back exactly as it was typed, which is why the fixture hands out roots
        // with native separators. The folder below it is checked in native form as well.
        QCOMPARE(library.layers()[1].root, roots.showRoot());
        QCOMPARE(library.layers()[2].folder, QDir::toNativeSeparators(roots.folder(roots.studioRoot())));
        // Layer 0 is the personal one and can be written; the layers from the search path are
        // read-only. Code that saves or removes presets can rely on the index order personal,
        // show, studio.
        QVERIFY(!library.layers()[0].readOnly);
        QVERIFY(library.layers()[1].readOnly);
        QVERIFY(library.layers()[2].readOnly);
        QVERIFY(library.hasReadOnlyLayers());
    }
    // Without the variable just the personal layer is left, so its "comp" has nothing to hide and
    // no layer is read-only.
    const ScopedEnv unset("TARVISK_PRESET_PATH", std::nullopt);
    const PresetLibrary alone = PresetLibrary::forRoot(roots.personalRoot());
    QCOMPARE(alone.layers().size(), 1);
    QVERIFY(!alone.hasReadOnlyLayers());
    QCOMPARE(namesAndLayers(alone.presets()), (QList<QPair<QString, int>>{{"Beta", 0}, {"comp", 0}}));
}

void TestPresetLibrary::layerNames_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<std::optional<QByteArray>>("description");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no description") << "show_2024" << std::optional<QByteArray>() << "show_2024";
    // A key before any section header counts as part of General, so this row and the next one,
    // which writes the header out, are both read. The next row also expects the spaces around the
    // value to be trimmed.
    QTest::newRow("its name") << "share" << std::optional<QByteArray>("name=Studio\n") << "Studio";
    QTest::newRow("in General") << "share" << std::optional<QByteArray>("[General]\nname = Show Nebula \n")
                                << "Show Nebula";
    // QSettings reads an unquoted comma in an ini value as a list separator. The expected name is
    // the whole text, so a name must not be cut at "Nebula" or come back empty.
    QTest::newRow("with a comma") << "share" << std::optional<QByteArray>("name=Nebula, season 2\n")
                                  << "Nebula, season 2";
    QTest::newRow("other text") << "share" << std::optional<QByteArray>("name=Ståhl Ünïcode\n")
                                << "Ståhl Ünïcode";
    // An empty name falls back to the folder's name, and so does a name key in a section other
    // than General, as in the next row.
    QTest::newRow("empty name") << "share" << std::optional<QByteArray>("name=\n") << "share";
    QTest::newRow("no name") << "share" << std::optional<QByteArray>("[Other]\nname=x\n") << "share";
    // The data equals that of a row with no description; layerNames recognises this row by the
    // start of its tag. Changing the tag's first words would silently turn it into a second "no
    // description" row.
    QTest::newRow("a folder, not a file") << "share" << std::optional<QByteArray>() << "share";
}

void TestPresetLibrary::layerNames()
{
    QFETCH(QString, folderName);
    QFETCH(std::optional<QByteArray>, description);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString root = dir.filePath(folderName);
    QVERIFY(QDir().mkpath(root));
    const QString ini = QDir(root).filePath(QStringLiteral("tarvisk-layer.ini"));
    // Three cases: a description is written as a file, the "a folder" row gets a directory where
    // the file would be, and otherwise nothing is made. In the last two the name has to fall back
    // to the folder's name.
    if (description)
        testenv::writeFile(ini, *description);
    else if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("a folder")))
        QVERIFY(QDir().mkpath(ini));
    QCOMPARE(PresetLibrary::layerName(root), expected);
    // A root written with a final separator is named the same.
    QCOMPARE(PresetLibrary::layerName(root + QLatin1Char('/')), expected);
}

void TestPresetLibrary::aRootGivenTwiceIsOneLayer()
{
    const ThreeRoots roots;
    // Six roots, three distinct folders. The personal root given again does not become a read-only
    // layer 1, "show/." is recognised as show although the text differs, and the last show does
    // not move that layer: the first mention decides the place, so show is 1 and studio is 2.
    const PresetLibrary library = PresetLibrary::forRoots(
        roots.personalRoot(), {roots.personalRoot(), roots.showRoot(), roots.showRoot() + QStringLiteral("/."),
                                roots.studioRoot(), roots.showRoot()});
    QCOMPARE(library.layers().size(), 3);
    QCOMPARE(library.layers()[1].name, QStringLiteral("show"));
    QCOMPARE(library.layers()[2].name, QStringLiteral("Studio Tools"));
}

void TestPresetLibrary::presetsHideByNameInLayerOrder()
{
    const ThreeRoots roots;
    const PresetLibrary library = roots.library();
    // Each layer sorted as the preset folder lists it; a name of a higher
    // layer hides it below.
    QCOMPARE(namesAndLayers(library.presets()), (QList<QPair<QString, int>>{{"Beta", 0},
                                                                           {"comp", 0},
                                                                           {"alpha", 1},
                                                                           {"lighting", 1},
                                                                           {"render", 2},
                                                                           {"tools", 2}}));
    // Opening a name reads the highest layer's file.
    QCOMPARE(library.find("comp")->file, QDir::toNativeSeparators(roots.folder(roots.personalRoot()) + "/comp.tvk"));
    // Without a layer number the search goes from layer 0 downwards. "lighting" is missing from
    // personal, so show's file in layer 1 is found before the studio's in layer 2.
    QCOMPARE(library.find("lighting")->layer, 1);
    QCOMPARE(library.find("tools")->file, QDir::toNativeSeparators(roots.folder(roots.studioRoot()) + "/tools.tvk"));
    // Names match by exact case, whatever the file system under the folder does. An empty name
    // finds nothing, which matters because the selector's first entry has empty text.
    QVERIFY(!library.find("COMP"));
    QVERIFY(!library.find("nothing"));
    QVERIFY(!library.find(QString()));
    // Each layer's own, hidden or not.
    QCOMPARE(library.find("comp", 2)->layer, 2);
    QCOMPARE(library.find("lighting", 2)->file,
             QDir::toNativeSeparators(roots.folder(roots.studioRoot()) + "/lighting.tvk"));
    // With a layer number the search stays in that layer: "tools" exists in layer 2 but is not
    // found through layer 1. Layer 3 is one past the last, and gives no entry rather than an
    // error.
    QVERIFY(!library.find("tools", 1));
    QVERIFY(!library.find("comp", 3));
    // The result lists lower layers from top to bottom and leaves out the entry asked about. The
    // tool tips of the selector name the layers in this same order.
    QCOMPARE(namesAndLayers(library.hiddenBy(*library.find("comp"))),
             (QList<QPair<QString, int>>{{"comp", 1}, {"comp", 2}}));
    QCOMPARE(namesAndLayers(library.hiddenBy(*library.find("lighting"))),
             (QList<QPair<QString, int>>{{"lighting", 2}}));
    QVERIFY(library.hiddenBy(*library.find("tools")).isEmpty());
}

void TestPresetLibrary::filesKnowTheirLayer()
{
    const ThreeRoots roots;
    const PresetLibrary library = roots.library();
    const QString studioFile = roots.folder(roots.studioRoot()) + "/tools.tvk";
    // The answer comes from the folder part of the path, not from the file: new.tvk, asked for
    // next, is never written and still belongs to layer 2. That allows asking about a target
    // before saving to it.
    QCOMPARE(library.layerOfFile(studioFile), std::optional<int>(2));
    QVERIFY(library.isReadOnly(studioFile));
    // Written another way, the same folder.
    QCOMPARE(library.layerOfFile(roots.studioRoot() + "/./Standalone/new.tvk"), std::optional<int>(2));
    QCOMPARE(library.layerOfFile(roots.folder(roots.personalRoot()) + "/comp.tvk"), std::optional<int>(0));
    QVERIFY(!library.isReadOnly(roots.folder(roots.personalRoot()) + "/comp.tvk"));
    // Not in a layer's folder itself: in none.
    QVERIFY(!library.layerOfFile(roots.studioRoot() + "/tools.tvk"));
    // A file one folder deeper belongs to no layer either, since presets are taken directly from
    // the layer's folder. A path in no layer does not count as read-only.
    QVERIFY(!library.layerOfFile(roots.folder(roots.studioRoot()) + "/sub/tools.tvk"));
    QVERIFY(!library.isReadOnly(roots.studioRoot() + "/tools.tvk"));
    QCOMPARE(library.readOnlyLayerNamed("Studio Tools"), std::optional<int>(2));
    QVERIFY(!library.readOnlyLayerNamed("personal"));
    // The studio's folder is called "share", but its description replaced that name with "Studio
    // Tools", so a lookup by the folder's name finds nothing.
    QVERIFY(!library.readOnlyLayerNamed("share"));
}

void TestPresetLibrary::layersUseTheHostModeFolder()
{
    const ThreeRoots roots;
    // Only the studio gets a maya folder. The other layers then have nothing to show, and the
    // presets under Standalone must not appear in their place.
    testenv::writePreset(roots.studioRoot() + "/maya/shelf.tvk", {testenv::record("mel")});
    // The mode is global. It is put back before the first comparison because a failing QCOMPARE
    // returns from the function at once, which would leave the tests after this one in maya mode.
    // The checks below still see the maya folder, so a library settles its folders when it is
    // made.
    const QString saved = tvk::_mode;
    tvk::_mode = QStringLiteral("maya");
    const PresetLibrary library = roots.library();
    tvk::_mode = saved;
    QCOMPARE(library.layers()[2].folder, QDir::toNativeSeparators(roots.studioRoot() + "/maya"));
    QCOMPARE(namesAndLayers(library.presets()), (QList<QPair<QString, int>>{{"shelf", 2}}));
}

void TestPresetLibrary::readingLayersWritesNothing()
{
    const ThreeRoots roots;
    // The snapshots are taken before the library exists, so that making it, listing it and filling
    // a selector are all covered. Just the two shared roots are compared, as those are the
    // read-only ones.
    const QStringList show = testenv::folderSnapshot(roots.showRoot());
    const QStringList studio = testenv::folderSnapshot(roots.studioRoot());
    const PresetLibrary library = roots.library();
    QCOMPARE(library.presets().size(), 6);
    QComboBox selector;
    presetselector::fill(&selector, presetselector::listing(library, library.find("render")));
    QCOMPARE(testenv::folderSnapshot(roots.showRoot()), show);
    QCOMPARE(testenv::folderSnapshot(roots.studioRoot()), studio);
}

void TestPresetLibrary::listingGroupsUnderHeadingsAndNamesWhatIsHidden()
{
    const ThreeRoots roots;
    const QList<presetselector::Entry> entries = presetselector::listing(roots.library(), std::nullopt);
    // The personal layer comes first without a heading; each layer after it opens with one, which
    // carries that layer's number. A tool tip stands at the preset that hides others and names the
    // layers it hides them in.
    const QList<presetselector::Entry> expected{
        {Kind::Empty, "", 0, ""},
        {Kind::Preset, "Beta", 0, ""},
        {Kind::Preset, "comp", 0, "Hides \"comp\" of show, Studio Tools"},
        {Kind::Heading, "show", 1, ""},
        {Kind::Preset, "alpha", 1, ""},
        {Kind::Preset, "lighting", 1, "Hides \"lighting\" of Studio Tools"},
        {Kind::Heading, "Studio Tools", 2, ""},
        {Kind::Preset, "render", 2, ""},
        {Kind::Preset, "tools", 2, ""},
    };
    // The size goes first: a mismatch ends the test here, before the loop could index past the end
    // of the shorter list.
    QCOMPARE(entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(entries[i].kind, expected[i].kind);
        QCOMPARE(entries[i].text, expected[i].text);
        QCOMPARE(entries[i].layer, expected[i].layer);
        QCOMPARE(entries[i].toolTip, expected[i].toolTip);
    }
    // A layer that shows nothing has no heading.
    QTemporaryDir empty;
    // The empty folder takes layer 1 and show moves to layer 2. The six entries are the empty one,
    // "Beta", "comp", the heading "show", "alpha" and "lighting", so index 3 would be a heading
    // for the empty layer if it had one.
    const PresetLibrary withEmpty =
        PresetLibrary::forRoots(roots.personalRoot(), {empty.path(), roots.showRoot()});
    const QList<presetselector::Entry> fewer = presetselector::listing(withEmpty, std::nullopt);
    QCOMPARE(fewer[3].kind, Kind::Heading);
    QCOMPARE(fewer[3].text, QStringLiteral("show"));
    QCOMPARE(fewer.size(), 6);
}

void TestPresetLibrary::listingKeepsTheOpenPresetEvenWhenHidden()
{
    const ThreeRoots roots;
    const PresetLibrary library = roots.library();
    // The studio's "lighting", hidden by the show's, stays listed while open.
    const QList<presetselector::Entry> entries = presetselector::listing(library, library.find("lighting", 2));
    QStringList texts;
    for (const presetselector::Entry& entry : entries)
        texts.append(entry.text);
    QCOMPARE(texts, (QStringList{"", "Beta", "comp", "show", "alpha", "lighting", "Studio Tools", "lighting",
                                 "render", "tools"}));
    // Counting from 0, the show's "lighting" is at 5, the studio heading at 6 and the studio's
    // "lighting" at 7. The text is the same at 5 and 7, so the layer is what tells them apart.
    QCOMPARE(entries[7].layer, 2);
    QCOMPARE(entries[7].toolTip, QStringLiteral("Hidden by \"lighting\" of show; listed while it is open"));
    // An open personal preset whose file went keeps its place too.
    const PresetEntry gone{"Alpha", roots.folder(roots.personalRoot()) + "/Alpha.tvk", 0};
    const QList<presetselector::Entry> kept = presetselector::listing(library, gone);
    QCOMPARE(kept[1].text, QStringLiteral("Alpha"));
    QCOMPARE(kept[1].layer, 0);
}

void TestPresetLibrary::headingsCannotBeChosen()
{
    const ThreeRoots roots;
    QComboBox selector;
    // The spy is connected before the fill to count what the fill itself sends. An empty QComboBox
    // stands at -1 and moves to 0 when it gets its entries.
    QSignalSpy changes(&selector, &QComboBox::currentIndexChanged);
    presetselector::fill(&selector, presetselector::listing(roots.library(), std::nullopt));
    // One insertion: one change, to the empty entry.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(selector.currentIndex(), 0);
    // A QComboBox uses a QStandardItemModel unless given another model. The flags and font of a
    // heading are set on the items of that model, so a different model would need another way to
    // disable headings.
    const auto* model = qobject_cast<QStandardItemModel*>(selector.model());
    QVERIFY(model);
    QVERIFY(!(model->item(3)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(model->item(3)->flags() & Qt::ItemIsSelectable));
    QVERIFY(model->item(3)->font().bold());
    QVERIFY(model->item(4)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(selector.itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("Hides \"comp\" of show, Studio Tools"));
    // The keys step over a heading, both ways.
    selector.setCurrentIndex(2);
    // QComboBox skips disabled items when moved by key, so Down goes from "comp" at 2 past the
    // heading at 3 to "alpha" at 4. Two more go to 5 and, past the heading at 6, to 7; two Up lead
    // back by 5 to 4.
    QTest::keyClick(&selector, Qt::Key_Down);
    QCOMPARE(selector.currentIndex(), 4);
    QTest::keyClick(&selector, Qt::Key_Down);
    QTest::keyClick(&selector, Qt::Key_Down);
    QCOMPARE(selector.currentIndex(), 7);
    QCOMPARE(selector.currentText(), QStringLiteral("render"));
    QTest::keyClick(&selector, Qt::Key_Up);
    QTest::keyClick(&selector, Qt::Key_Up);
    QCOMPARE(selector.currentIndex(), 4);
    QCOMPARE(presetselector::entryAt(&selector, 7)->layer, 2);
    QCOMPARE(presetselector::indexOf(&selector, "lighting", 1), 5);
    // The studio's "lighting" is hidden and not listed, so it has no index. A heading is not found
    // by its text and layer either, which keeps a preset called "show" from being confused with
    // it.
    QCOMPARE(presetselector::indexOf(&selector, "lighting", 2), -1);
    QCOMPARE(presetselector::indexOf(&selector, "show", 1), -1);
}

void TestPresetLibrary::refillKeepsTheCurrentPresetOfItsLayer()
{
    const ThreeRoots roots;
    const PresetLibrary library = roots.library();
    QComboBox selector;
    presetselector::fill(&selector, presetselector::listing(library, std::nullopt));
    selector.setCurrentIndex(presetselector::indexOf(&selector, "render", 2));
    // Connected after the selection, so the count at the end covers the refills alone.
    QSignalSpy changes(&selector, &QComboBox::currentIndexChanged);
    // False means that the entries were already the same and nothing was replaced.
    QVERIFY(!presetselector::refillEntries(&selector, presetselector::listing(library, std::nullopt)));
    // A personal "render" now hides the studio's: while it is open the
    // studio's keeps its entry, and stays current.
    roots.write(roots.personalRoot(), "render");
    // The library was made before the new file was written and still lists it, so presets are read
    // from disk when asked for and not kept from the start. The layer number in find is needed:
    // without it the new personal "render" would be returned.
    const QList<presetselector::Entry> open = presetselector::listing(library, library.find("render", 2));
    QVERIFY(presetselector::refillEntries(&selector, open));
    // The personal "render" enters at 3 and pushes the studio's from 7 to 8. The current entry
    // follows name and layer, not its old index.
    QCOMPARE(selector.currentIndex(), presetselector::indexOf(&selector, "render", 2));
    QVERIFY(presetselector::indexOf(&selector, "render", 0) >= 0);
    // Closed, it goes, and the selector falls back to the empty entry.
    QVERIFY(presetselector::refillEntries(&selector, presetselector::listing(library, std::nullopt)));
    // The personal "render" has the same name but is another preset, so it is not taken as a
    // replacement. The index went from 7 to 8 to 0 without a signal; in the window a changed index
    // opens a preset, which a refill must not do.
    QCOMPARE(selector.currentIndex(), 0);
    QCOMPARE(changes.count(), 0);
}

// Makes main() with an application object; in a build with Qt Widgets that is the QApplication a
// QComboBox needs. The moc output is included below because the class with Q_OBJECT is declared in
// a .cpp file.
QTEST_MAIN(TestPresetLibrary)
#include "tst_presetlibrary.moc"
