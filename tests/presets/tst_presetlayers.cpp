// The window on a preset search path of three real folders: the personal
// root, a show's root and a studio's root. The show and studio layers are
// read-only: after every operation their files, times and listings are
// checked from here to be exactly as they were.

#include "DroppableListView.h"
#include "EditorIcons.h"
#include "FolderSnapshot.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "common/FailureReport.h"
#include "items/ItemFilterProxy.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"
#include "presets/PersonalCopies.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "presets/PresetFolderWatcher.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSelector.h"
#include "roles.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace presetselector = tvk::presetselector;

namespace {

// init writes this name into the studio's layer file. Several expected titles, tooltips and
// messages spell it out, so a change here has to be made there too.
const QString studioName = QStringLiteral("Studio Tools");

QString sep()
{
    return QString(QDir::separator());
}

// Joins the roots in TARVISK_PRESET_PATH: ":" on Unix, ";" on Windows.
QString listSep()
{
    return QString(QDir::listSeparator());
}

tvk::ItemRecord item(const QString& name, const QString& iconPath = QString(), const QString& code = QString())
{
    tvk::ItemRecord r = testenv::record(name);
    r.icon_path = iconPath;
    // Without code of its own the item keeps whatever testenv::record gave it. The icon path is
    // set in either case.
    if (!code.isEmpty())
        r.program_code = code;
    return r;
}

// Written as a studio machine would, with a time of its own.
void writeElsewhere(const QString& path, const QList<tvk::ItemRecord>& records, int minutesAgo = 30)
{
    testenv::writePreset(path, records);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Tests that rewrite a layer's file pass 5 minutes where init used 30, so the new version
    // differs in time as well as in contents.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                             QFileDevice::FileModificationTime));
}

void writeImage(const QString& path, Qt::GlobalColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    // QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(image.save(path, "PNG"));
}

QColor centreOf(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    // The test pictures have one colour throughout, so the centre pixel tells which file was
    // loaded, at whatever size it is shown.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QStringList texts(const QComboBox* selector)
{
    return presetselector::entries(selector);
}

} // namespace

// init builds three folder trees and start opens a window on them. Layers are numbered in search
// order: 0 is the personal folder, 1 the show, 2 the studio, and selector entries are addressed by
// name and layer because a name can occur in several. A test that changes a layer on purpose has
// to call takeLayerSnapshots afterwards, or cleanup reports the change as the window's doing.
class TestPresetLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void selectorGroupsPresetsByLayer();
    void readOnlyPresetOpensRunsAndChangesInMemory();
    void saveMakesAPersonalCopy_data();
    void saveMakesAPersonalCopy();
    void removePresetIsRefused();
    void saveAsWritesToThePersonalLayer();
    void writesIntoAReadOnlyLayerAreRefused();
    void clipboardPictureGoesToThePersonalFolder();
    void iconsResolveAgainstThePresetsOwnFolder();
    void changesOnTheShareAreFollowed();
    void shareChangeWithUnsavedChangesKeepsThem();
    void missingLayerIsReportedOnce();
    void personalCopyTellsWhenItsSourceChanged_data();
    void personalCopyTellsWhenItsSourceChanged();
    void rememberedPresetKeepsItsLayer_data();
    void rememberedPresetKeepsItsLayer();
    void withoutASearchPathNothingChanges_data();
    void withoutASearchPathNothingChanges();

private:
    // Presets lie in a subfolder named after the host mode, and these tests run in "Standalone".
    // The helpers build paths and create nothing.
    QString personalFolder() const { return m_personal->path() + "/Standalone"; }
    QString showFolder() const { return m_showRoot + "/Standalone"; }
    QString studioFolder() const { return m_studioRoot + "/Standalone"; }
    QString personalFile(const QString& name) const { return personalFolder() + "/" + name + ".tvk"; }
    QString studioFile(const QString& name) const { return studioFolder() + "/" + name + ".tvk"; }
    QString showFile(const QString& name) const { return showFolder() + "/" + name + ".tvk"; }

    void start();
    // Closes the window as the user does (settings written) and starts
    // another on the same folders.
    void restart();
    void choose(const QString& name, int layer);
    QComboBox* selector() const { return w->widgets().presets; }
    // The read-only layers hold what they held before the window started,
    // or since the test itself last changed them.
    void checkLayersUntouched();
    // Makes the present state of both layers the one that later checks expect. It belongs after
    // the last deliberate change, since a write that follows it would count as a violation.
    void takeLayerSnapshots();
    void addItem(const QString& name);
    QStandardItem* itemNamed(const QString& name) const;
    QStringList noticeTexts() const;
    QString title() const { return w->ui->windowTitle(); }

    std::unique_ptr<QTemporaryDir> m_personal;
    std::unique_ptr<QTemporaryDir> m_show;
    std::unique_ptr<QTemporaryDir> m_studio;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_showRoot;
    QString m_studioRoot;
    std::unique_ptr<ScopedEnv> m_path;
    // Declared after the temporary folders and the path variable, so the window is destroyed
    // before them if cleanup has not already done so.
    std::unique_ptr<tvk::tarvisk> m_window;
    // A plain alias of m_window for shorter test code. It is null while no window exists, and
    // start sets it again.
    tvk::tarvisk* w = nullptr;
    QStringList m_showBefore;
    QStringList m_studioBefore;
};

void TestPresetLayers::init()
{
    m_personal = std::make_unique<QTemporaryDir>();
    m_show = std::make_unique<QTemporaryDir>();
    m_studio = std::make_unique<QTemporaryDir>();
    m_scratch = std::make_unique<QTemporaryDir>();
    // The roots are subfolders with fixed names because a layer without a settings file takes its
    // folder's name as heading, and the name of a temporary folder is random.
    m_showRoot = m_show->filePath("show");
    m_studioRoot = m_studio->filePath("share");

    writeElsewhere(personalFile("sample"), {item("s1")});
    // "comp" exists here and in the show, so the personal one hides the other. Its "badge.png" has
    // a namesake of another colour in the studio folder.
    writeElsewhere(personalFile("comp"), {item("my comp", ".\\badge.png")});
    writeImage(personalFolder() + "/badge.png", Qt::red);

    writeElsewhere(showFile("lighting"), {item("show light")});
    writeElsewhere(showFile("comp"), {item("show comp")});

    testenv::writeFile(m_studioRoot + "/tarvisk-layer.ini", "name=" + studioName.toUtf8() + "\n");
    // The hammer's code writes to this file, so a test can tell that the item ran. The raw string
    // in the code keeps the backslashes of a Windows path intact.
    const QString marker = m_scratch->filePath("ran.txt");
    writeElsewhere(studioFile("tools"),
                   {item("hammer", ".\\tool.png", QStringLiteral("open(r'%1', 'w').write('hammer')").arg(marker)),
                    item("saw")});
    writeElsewhere(studioFile("render"), {item("render it", ".\\badge.png")});
    // Also in the show's folder, which comes first in the path, so this one is hidden.
    writeElsewhere(studioFile("lighting"), {item("studio light")});
    // Named as the show's heading reads.
    writeElsewhere(studioFile("show"), {item("show item")});
    writeImage(studioFolder() + "/tool.png", Qt::green);
    writeImage(studioFolder() + "/badge.png", Qt::blue);
    // The studio's own settings file: never written by anyone's window.
    testenv::writeFile(studioFolder() + "/tarvisk.ini", "[MainWindow]\npreset=render\n");
    // Belongs to another host mode and has to stay out of every list in these tests.
    writeElsewhere(m_studioRoot + "/maya/mayatools.tvk", {item("mel")});

    // The order is the precedence: the show's presets hide studio presets of the same name. The
    // variable has to be set before start builds the window.
    m_path = std::make_unique<ScopedEnv>("TARVISK_PRESET_PATH", m_showRoot + listSep() + m_studioRoot);
    // Taken last, so that the set-up itself does not count as a change.
    takeLayerSnapshots();
}

void TestPresetLayers::cleanup()
{
    // Runs after each test, so tests need no closing check of their own. It is skipped after a
    // failure, where a second message would blur the first, and for a test that never called
    // start.
    if (m_window && !QTest::currentTestFailed())
        checkLayersUntouched();
    // Cleared before the window goes, so that w never points to a destroyed object.
    w = nullptr;
    m_window.reset();
    m_path.reset();
}

void TestPresetLayers::takeLayerSnapshots()
{
    m_showBefore = testenv::folderSnapshot(m_showRoot);
    m_studioBefore = testenv::folderSnapshot(m_studioRoot);
}

void TestPresetLayers::checkLayersUntouched()
{
    // The snapshots take in the whole roots, so a stray write to the layer file or to another
    // mode's folder is caught too.
    QCOMPARE(testenv::folderSnapshot(m_showRoot), m_showBefore);
    QCOMPARE(testenv::folderSnapshot(m_studioRoot), m_studioBefore);
}

void TestPresetLayers::start()
{
    // The root is passed as an argument, which wins over the environment and the profile folder,
    // so the user's own presets are not touched.
    m_window = std::make_unique<tvk::tarvisk>(m_personal->path());
    w = m_window.get();
    w->show();
    // The keyboard tests need an active window, or focus and key events would not reach the
    // widgets as they do for a user.
    QVERIFY(QTest::qWaitForWindowActive(w->ui));
}

void TestPresetLayers::restart()
{
    // Closing writes the settings that the next window reads to find its last preset.
    w->ui->close();
    w = nullptr;
    // Destroyed before start runs. Assigning a new window straight over the old one would
    // construct the second while the first still lives.
    m_window.reset();
    start();
}

void TestPresetLayers::choose(const QString& name, int layer)
{
    const int index = presetselector::indexOf(selector(), name, layer);
    // A missing entry gives -1, and setCurrentIndex(-1) would clear the selection without
    // complaint, so it is caught here.
    QVERIFY2(index >= 0, qPrintable(name));
    selector()->setCurrentIndex(index);
}

void TestPresetLayers::addItem(const QString& name)
{
    const tvk::ItemRecord r = testenv::record(name);
    w->itemsModel->appendRow(
        w->createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    // Appending straight to the model goes round the window's own operations, so the modified flag
    // is set by hand.
    w->setModified(true);
}

QStandardItem* TestPresetLayers::itemNamed(const QString& name) const
{
    for (int row = 0; row < w->itemsModel->rowCount(); ++row) {
        // Gives the first match, or null. The item belongs to the model and goes away when another
        // preset is loaded, so callers ask for it again and do not keep the pointer.
        if (w->itemsModel->item(row)->data(tvk::roles::name_role).toString() == name)
            return w->itemsModel->item(row);
    }
    return nullptr;
}

QStringList TestPresetLayers::noticeTexts() const
{
    QStringList list;
    for (const tvk::PostedNotice& posted : w->notices().current())
        list.append(posted.notice.text);
    return list;
}

void TestPresetLayers::selectorGroupsPresetsByLayer()
{
    start();
    // Personal first, then each layer under its heading: the show's root
    // folder name, the studio's name from its tarvisk-layer.ini. Names a
    // higher layer holds are hidden below; the Maya presets are not listed.
    QCOMPARE(texts(selector()), (QStringList{"", "comp", "sample", "show", "lighting", studioName, "render", "show",
                                             "tools"}));
    const auto* model = qobject_cast<QStandardItemModel*>(selector()->model());
    // Entries 3 and 5 are the headings. Entry 7 also reads "show" but is a studio preset, so the
    // kind has to tell them apart, not the text.
    for (int heading : {3, 5}) {
        QVERIFY(!(model->item(heading)->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
        QCOMPARE(presetselector::entryAt(selector(), heading)->kind, presetselector::Entry::Kind::Heading);
    }
    // A tooltip names the layer directly hidden: "comp" at 1 hides the show's, "lighting" at 4 the
    // studio's. "tools" at 8 hides nothing and has none.
    QCOMPARE(selector()->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Hides \"comp\" of show"));
    QCOMPARE(selector()->itemData(4, Qt::ToolTipRole).toString(),
             QStringLiteral("Hides \"lighting\" of Studio Tools"));
    QVERIFY(selector()->itemData(8, Qt::ToolTipRole).toString().isEmpty());

    // The remembered preset of a first start: the personal "sample".
    QCOMPARE(selector()->currentIndex(), 2);
    QCOMPARE(title(), QStringLiteral("tarvisk"));
    // The keys step over the headings and open what they land on.
    selector()->setFocus();
    // From 2 the key passes the heading at 3 and lands on 4; the next press goes from 4 past 5 to
    // 6. The preset is open as soon as the key is handled.
    QTest::keyClick(selector(), Qt::Key_Down);
    QCOMPARE(selector()->currentIndex(), 4);
    QCOMPARE(testenv::itemNames(*w), QStringList{"show light"});
    QCOMPARE(*w->preset, QDir::toNativeSeparators(showFile("lighting")));
    QCOMPARE(title(), QStringLiteral("tarvisk (show, read-only)"));
    QTest::keyClick(selector(), Qt::Key_Down);
    QCOMPARE(selector()->currentIndex(), 6);
    QCOMPARE(testenv::itemNames(*w), QStringList{"render it"});
    QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only)"));
    QTest::keyClick(selector(), Qt::Key_Down);
    QCOMPARE(testenv::itemNames(*w), QStringList{"show item"});
    QTest::keyClick(selector(), Qt::Key_Up);
    QTest::keyClick(selector(), Qt::Key_Up);
    // Two steps up from 7: first to 6, then past the heading to 4.
    QCOMPARE(selector()->currentIndex(), 4);
    QTest::keyClick(selector(), Qt::Key_Up);
    QCOMPARE(selector()->currentIndex(), 2);
    QCOMPARE(testenv::itemNames(*w), QStringList{"s1"});
    QCOMPARE(title(), QStringLiteral("tarvisk"));

    // The window's library is the one everyone lists and finds through.
    QCOMPARE(w->presetLibrary().find("lighting")->file, QDir::toNativeSeparators(showFile("lighting")));
    // Nine selector entries less the empty one and the two headings leave six. The hidden "comp"
    // and "lighting" are not counted.
    QCOMPARE(w->presetLibrary().presets().size(), 6);
}

void TestPresetLayers::readOnlyPresetOpensRunsAndChangesInMemory()
{
    start();
    choose("tools", 2);
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "saw"}));
    QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only)"));

    // A click runs its item.
    tvk::DroppableListView* list = w->widgets().itemList;
    // Forces the layout now, since item rectangles are not reliable before the view has been laid
    // out.
    list->doItemsLayout();
    const QRect hammer = list->visualRect(w->itemsProxyModel->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, hammer.center());
    // Read straight after the click, so the item's code has finished by the time the click
    // returns. Running an item does not mark the preset as modified.
    QCOMPARE(testenv::readFile(m_scratch->filePath("ran.txt")), QByteArray("hammer"));
    QVERIFY(!w->modified);

    // Drops, the editor and removal change it in memory only.
    const QString dropped = m_scratch->filePath("build.sh");
    testenv::writeFile(dropped, "#!/bin/sh\necho\n");
    // The new item's name is the file name without its extension: "build.sh" becomes "build".
    w->itemDropped({{QStringLiteral("file"), dropped}});
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "saw", "build"}));
    QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only) *"));
    checkLayersUntouched();

    // Set up before actionEdit, which stays inside its modal dialog until this handler has pressed
    // the button.
    onModalDialog([](QDialog* dialog) {
        childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("big saw"));
        clickButton(dialog, "okBtn");
    });
    w->actionEdit(itemNamed("saw"));
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "big saw", "build"}));
    checkLayersUntouched();

    RecordingDialogs dialogs;
    // Queued before the call that asks, since the dialog is answered inside it.
    dialogs.answers.enqueue(QMessageBox::Yes);
    QVERIFY(w->actionRemove(itemNamed("hammer")));
    QCOMPARE(testenv::itemNames(*w), (QStringList{"big saw", "build"}));
    QVERIFY(w->modified);
    checkLayersUntouched();

    // Another preset, and the changes go unsaved, as for any preset.
    dialogs.answers.enqueue(QMessageBox::No);
    choose("comp", 0);
    QCOMPARE(dialogs.shown.last().text, QStringLiteral("Current preset modified. Save now?"));
    QCOMPARE(title(), QStringLiteral("tarvisk"));
    // Answering No drops the changes: no personal copy is made on the way to the other preset.
    QVERIFY(!QFileInfo::exists(personalFile("tools")));
}

void TestPresetLayers::saveMakesAPersonalCopy_data()
{
    QTest::addColumn<QString>("how");
    // The answer to the question about the personal copy. The "close" rows ask "Save now?" first,
    // which is answered with Yes.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Save, Yes") << "save" << QMessageBox::Yes;
    QTest::newRow("Save, No") << "save" << QMessageBox::No;
    QTest::newRow("closing, Yes") << "close" << QMessageBox::Yes;
    QTest::newRow("keyboard, Yes") << "keys" << QMessageBox::Yes;
}

void TestPresetLayers::saveMakesAPersonalCopy()
{
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    start();
    choose("tools", 2);
    addItem("plane");
    RecordingDialogs dialogs;
    if (how == "close")
        dialogs.answers.enqueue(QMessageBox::Yes); // "Save now?"
    // Answers are used in the order in which they were queued, so for "close" this one goes to the
    // second question.
    dialogs.answers.enqueue(answer);
    if (how == "save") {
        w->actionSave();
    } else if (how == "close") {
        w->actionClose();
    } else {
        w->widgets().itemList->setFocus();
        QTest::keyClick(w->widgets().itemList, Qt::Key_S, Qt::ControlModifier);
    }

    // A reference into the list of shown dialogs, so it may be used only until the next dialog is
    // added.
    const RecordingDialogs::Shown& asked = dialogs.shown.last();
    QCOMPARE(dialogs.ofKind("question").size(), how == "close" ? 2 : 1);
    QCOMPARE(asked.title, QStringLiteral("Save Personal Copy"));
    QCOMPARE(asked.text, QStringLiteral("Save a personal copy of \"tools\"? The studio's preset stays as it is."));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.parent.data(), static_cast<QWidget*>(w->ui.data()));
    checkLayersUntouched();

    // Declining leaves everything as it was: the studio preset is open and still modified, and
    // neither a copy nor a record of sources has been written.
    if (answer == QMessageBox::No) {
        QVERIFY(!QFileInfo::exists(personalFile("tools")));
        QVERIFY(w->modified);
        QCOMPARE(*w->preset, QDir::toNativeSeparators(studioFile("tools")));
        QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only) *"));
        QVERIFY(!QFileInfo::exists(personalFolder() + "/" + tvk::PersonalCopies::fileName()));
        return;
    }
    const QList<tvk::ItemRecord> saved = tvk::presetfile::read(personalFile("tools"));
    QCOMPARE(saved.size(), 3);
    QCOMPARE(saved.last().name, QStringLiteral("plane"));
    // The copy is a preset as any other: its source is kept beside it.
    QCOMPARE(testenv::readFile(personalFile("tools")), tvk::presetfile::serialize(saved));
    const std::optional<tvk::PersonalCopies::Source> source =
        tvk::PersonalCopies(QDir::toNativeSeparators(personalFolder())).sourceOf("tools");
    QVERIFY(source);
    QCOMPARE(source->layer, studioName);
    QCOMPARE(source->file, QDir::toNativeSeparators(studioFile("tools")));
    QCOMPARE(tvk::PersonalCopies::lookAt(*source), tvk::PersonalCopies::Change::None);

    // The copy now hides the studio's preset and names it.
    QStringList expected{"", "comp", "sample", "tools", "show", "lighting", studioName, "render", "show"};
    QCOMPARE(texts(selector()), expected);
    QCOMPARE(selector()->itemData(3, Qt::ToolTipRole).toString(), QStringLiteral("Hides \"tools\" of Studio Tools"));
    QVERIFY(!w->modified);
    if (how == "close") {
        // After closing, the copy is saved and listed but no preset is open.
        QCOMPARE(selector()->currentIndex(), 0);
        QVERIFY(!w->preset);
        QCOMPARE(title(), QStringLiteral("tarvisk"));
        return;
    }
    QCOMPARE(selector()->currentIndex(), 3);
    QCOMPARE(*w->preset, QDir::toNativeSeparators(personalFile("tools")));
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "saw", "plane"}));
    QCOMPARE(title(), QStringLiteral("tarvisk"));

    // Saving the copy again is a personal save, with its usual question.
    addItem("glider");
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    // The copy is now an ordinary personal preset: the question is about overwriting, and the one
    // about a personal copy does not come again.
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Overwrite?"));
    QCOMPARE(tvk::presetfile::read(personalFile("tools")).size(), 4);
}

void TestPresetLayers::removePresetIsRefused()
{
    start();
    choose("render", 2);
    RecordingDialogs dialogs;
    dialogs.menuChoices.enqueue(QStringLiteral("Remove Preset"));
    // A Yes is at hand, so a question would be accepted. That none is shown means the refusal
    // comes before any asking.
    dialogs.answers.enqueue(QMessageBox::Yes);
    const QWidget* viewport = w->widgets().itemList->viewport();
    // A point near the lower edge, away from the preset's single item, so the menu is the one of
    // the empty area with the preset's own actions.
    w->itemContextMenu(QPoint(viewport->width() / 2, viewport->height() - 3));

    QCOMPARE(dialogs.ofKind("question").size(), 0);
    const QList<RecordingDialogs::Shown> boxes = dialogs.ofKind("critical");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Remove"));
    QCOMPARE(boxes[0].text, QStringLiteral("Preset \"render\" belongs to the read-only preset layer \"Studio Tools\": "
                                           "tarvisk never removes it. Only your personal presets can be removed "
                                           "here."));
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    QVERIFY(QFileInfo::exists(studioFile("render")));
    QCOMPARE(selector()->currentText(), QStringLiteral("render"));
    QCOMPARE(testenv::itemNames(*w), QStringList{"render it"});
    checkLayersUntouched();

    // A personal copy is the user's own to remove: the studio's comes back.
    dialogs.answers.enqueue(QMessageBox::Yes);
    // The preset is unmodified here, and saving still makes the personal copy.
    w->actionSave();
    QVERIFY(QFileInfo::exists(personalFile("render")));
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionRemovePreset();
    QCOMPARE(dialogs.shown.last().text, QStringLiteral("Remove current preset?"));
    QVERIFY(!QFileInfo::exists(personalFile("render")));
    // The record of the source goes with the copy. The studio's preset is no longer hidden and is
    // listed again, but it is not opened in its place.
    QVERIFY(!tvk::PersonalCopies(QDir::toNativeSeparators(personalFolder())).sourceOf("render"));
    QVERIFY(presetselector::indexOf(selector(), "render", 2) >= 0);
    QCOMPARE(selector()->currentIndex(), 0);
}

void TestPresetLayers::saveAsWritesToThePersonalLayer()
{
    start();
    choose("lighting", 1);
    addItem("key light");
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("my lighting"));
    w->actionSaveAs();
    // Asking for the name is the only dialog: Save As goes to the personal folder anyway, so there
    // is nothing to confirm about the studio's preset.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("getText"));
    QCOMPARE(tvk::presetfile::read(personalFile("my lighting")).size(), 2);
    QCOMPARE(selector()->currentIndex(), presetselector::indexOf(selector(), "my lighting", 0));
    QCOMPARE(title(), QStringLiteral("tarvisk"));
    // Under another name it hides nothing and has no source to follow.
    QVERIFY(!QFileInfo::exists(personalFolder() + "/" + tvk::PersonalCopies::fileName()));

    // Under the read-only preset's own name it is its personal copy.
    choose("render", 2);
    dialogs.texts.enqueue(QStringLiteral("render"));
    w->actionSaveAs();
    QVERIFY(QFileInfo::exists(personalFile("render")));
    // No overwrite question follows, since the name was taken in the studio layer only and the
    // personal file is new.
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("getText"));
    QVERIFY(tvk::PersonalCopies(QDir::toNativeSeparators(personalFolder())).sourceOf("render"));
    // Hidden by the copy and no longer open, the studio's entry is gone.
    QCOMPARE(presetselector::indexOf(selector(), "render", 2), -1);
}

void TestPresetLayers::writesIntoAReadOnlyLayerAreRefused()
{
    start();
    choose("render", 2);
    RecordingDialogs dialogs;
    // Through the window's own operations, as a script could call them.
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, w->savePreset(QDir::toNativeSeparators(studioFile("render"))));
    // A refused save does both: it shows the message and throws, so a calling script notices it
    // too.
    QCOMPARE(dialogs.ofKind("critical").size(), 1);
    QVERIFY(dialogs.shown[0].text.contains("read-only preset layer \"Studio Tools\""));
    // No such file exists: the refusal goes by the folder that would be written to, not by a
    // preset already there.
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, w->savePreset(QDir::toNativeSeparators(showFile("new"))));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, w->removePreset("render"));
    // "lighting" is in both layers. Removal finds the show's and refuses it like the studio's
    // "render".
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, w->removePreset("lighting"));
    QVERIFY(QFileInfo::exists(studioFile("render")));
    QVERIFY(QFileInfo::exists(showFile("lighting")));
    // A personal name that is not there still does nothing, quietly.
    w->removePreset("nothing");
    checkLayersUntouched();
    // Closing writes the personal settings only.
    w->ui->close();
    QVERIFY(QFileInfo::exists(personalFolder() + "/tarvisk.ini"));
    checkLayersUntouched();
}

void TestPresetLayers::clipboardPictureGoesToThePersonalFolder()
{
    start();
    choose("tools", 2);
    // The editor shows the studio's icon of a studio item.
    QCOMPARE(tvk::editoricons::shownPath(".\\tool.png", *w), QDir::toNativeSeparators(studioFolder() + "/tool.png"));
    // The picture gets a name that is not known beforehand, so it is found by comparing the
    // listings before and after.
    const QStringList before = QDir(personalFolder()).entryList({"*.png"}, QDir::Files);
    QImage clip(40, 40, QImage::Format_ARGB32);
    clip.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(clip);
    RecordingDialogs dialogs;
    onModalDialog([&dialogs](QDialog* dialog) {
        dialogs.menuChoices.enqueue(QStringLiteral("Use clipboard image as icon"));
        // Stands in for a right click on the icon button. The menu choice is queued first because
        // the menu is answered inside this signal.
        Q_EMIT childOf<QAbstractButton>(dialog, "iconBtn")->customContextMenuRequested(QPoint(4, 4));
        clickButton(dialog, "okBtn");
    });
    w->actionEdit(itemNamed("saw"));

    const QStringList after = QDir(personalFolder()).entryList({"*.png"}, QDir::Files);
    QCOMPARE(after.size(), before.size() + 1);
    QString written;
    for (const QString& name : after) {
        if (!before.contains(name))
            written = name;
    }
    QVERIFY2(written.startsWith("saw-"), qPrintable(written));
    QStandardItem* saw = itemNamed("saw");
    // The stored path is relative, as for a picture lying beside the preset, although the open
    // preset is in the studio's folder. The colour check below shows that it is still found.
    QCOMPARE(saw->data(tvk::roles::icon_path_role).toString(), "." + sep() + written);
    // Shown from the personal folder, though the preset lies in the studio's.
    QCOMPARE(centreOf(saw->data(tvk::roles::icon_role).value<QPixmap>()), QColor(Qt::magenta));
    QVERIFY(w->modified);
    checkLayersUntouched();
}

void TestPresetLayers::iconsResolveAgainstThePresetsOwnFolder()
{
    start();
    // "badge.png" lies in the personal and in the studio folder, in two
    // colours: each preset shows its own folder's, also as the list draws
    // it, from pictures decoded away from the window.
    const auto drawn = [this](const QString& name) {
        QStandardItem* row = itemNamed(name);
        // Null until the picture has been decoded in the background, so callers poll this role.
        // The row is looked up on each poll because opening a preset replaces the items.
        return row ? row->data(tvk::roles::icon_ready_role).value<QPixmap>() : QPixmap();
    };
    // Both presets store the same relative path. The second round runs with both pictures already
    // loaded once, so one remembered by its relative path alone would show the wrong colour.
    for (int round = 0; round < 2; ++round) {
        choose("comp", 0);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn("my comp").isNull(), 5000);
        QCOMPARE(centreOf(drawn("my comp")), QColor(Qt::red));
        choose("render", 2);
        QTRY_VERIFY_WITH_TIMEOUT(!drawn("render it").isNull(), 5000);
        QCOMPARE(centreOf(drawn("render it")), QColor(Qt::blue));
    }
    // The studio's own picture, missing from the personal folder, stays
    // shown in the personal copy.
    choose("tools", 2);
    // This role gives the picture at once, unlike the one polled above.
    QCOMPARE(centreOf(itemNamed("hammer")->data(tvk::roles::icon_role).value<QPixmap>()), QColor(Qt::green));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    QCOMPARE(*w->preset, QDir::toNativeSeparators(personalFile("tools")));
    QTRY_VERIFY_WITH_TIMEOUT(!drawn("hammer").isNull(), 5000);
    // The preset now lies in the personal folder, which has no "tool.png", so the picture is found
    // through the studio folder the copy came from.
    QCOMPARE(centreOf(drawn("hammer")), QColor(Qt::green));
    QCOMPARE(tvk::editoricons::shownPath(".\\tool.png", *w), QDir::toNativeSeparators(studioFolder() + "/tool.png"));
}

void TestPresetLayers::changesOnTheShareAreFollowed()
{
    start();
    choose("tools", 2);
    // Made after the preset was chosen, so it counts only what the changes on the share set off.
    QSignalSpy selections(selector(), &QComboBox::currentIndexChanged);
    // The look that activation brings is over before anything changes: what
    // follows a change is the folders' own notices.
    QTest::qWait(2 * tvk::PresetFolderWatcher::settleMs);

    // Added and removed on the share: followed through the folders' change
    // notices, nothing opened or closed.
    writeElsewhere(studioFile("new"), {item("fresh")});
    QVERIFY(QFile::remove(studioFile("render")));
    takeLayerSnapshots();
    QTRY_VERIFY_WITH_TIMEOUT(presetselector::indexOf(selector(), "new", 2) >= 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(presetselector::indexOf(selector(), "render", 2), -1, 5000);
    QCOMPARE(selector()->currentText(), QStringLiteral("tools"));
    // The selector was refilled twice or so without a signal, which would have reopened the
    // preset.
    QCOMPARE(selections.count(), 0);

    // The open studio preset changed there, nothing unsaved here: read again.
    writeElsewhere(studioFile("tools"), {item("hammer"), item("saw"), item("axe")}, 5);
    takeLayerSnapshots();
    QTRY_COMPARE_WITH_TIMEOUT(testenv::itemNames(*w), (QStringList{"hammer", "saw", "axe"}), 5000);
    QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only)"));

    // The show adds a "tools" of its own: it hides the studio's, which keeps
    // its entry while it stays open.
    writeElsewhere(showFile("tools"), {item("show tools")});
    takeLayerSnapshots();
    QTest::keyClick(selector(), Qt::Key_Shift); // the look before the list opens
    QCOMPARE(texts(selector()), (QStringList{"", "comp", "sample", "show", "lighting", "tools", studioName, "new",
                                             "show", "tools"}));
    // Two entries read "tools" now: the show's at 5 and the open studio one at 9. The selection
    // stays with the open file and does not jump to the one that hides it.
    QCOMPARE(selector()->currentIndex(), 9);
    QCOMPARE(selector()->itemData(9, Qt::ToolTipRole).toString(),
             QStringLiteral("Hidden by \"tools\" of show; listed while it is open"));
    choose("tools", 1);
    QCOMPARE(testenv::itemNames(*w), QStringList{"show tools"});
    QTest::keyClick(selector(), Qt::Key_Shift);
    // Once another preset is open, the next look drops the hidden entry.
    QCOMPARE(presetselector::indexOf(selector(), "tools", 2), -1);
    // The one signal is from choosing the show's "tools". All the refills before and after it were
    // silent.
    QCOMPARE(selections.count(), 1);
}

void TestPresetLayers::shareChangeWithUnsavedChangesKeepsThem()
{
    start();
    choose("tools", 2);
    addItem("plane");
    writeElsewhere(studioFile("tools"), {item("hammer")}, 5);
    takeLayerSnapshots();
    // Makes the window look at once, without waiting for the folder's notice.
    QTest::keyClick(selector(), Qt::Key_Shift);
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "saw", "plane"}));
    const QList<tvk::PostedNotice> notices = w->notices().current();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0].notice.text, QStringLiteral("Preset \"tools\" changed on disk."));
    QVERIFY2(notices[0].notice.details.contains("Save Preset saves your changes as a personal copy"),
             qPrintable(notices[0].notice.details));
    // Saving still makes the personal copy, remembering that it was made
    // from a version the studio has replaced since.
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Save Personal Copy"));
    // The three items are the old "hammer" and "saw" and the new "plane": the copy is made from
    // what was open, not from the newer file on the share.
    QCOMPARE(tvk::presetfile::read(personalFile("tools")).size(), 3);
    // The copy is recorded against the version that was opened. The source is therefore already
    // out of date, and this notice has taken the place of the one about the change on disk.
    QCOMPARE(noticeTexts(),
             QStringList{"Preset \"tools\" of Studio Tools has changed since your personal copy was made."});
}

void TestPresetLayers::missingLayerIsReportedOnce()
{
    QStringList written;
    // The collector refers to a local list, so the output is reset below before this function
    // ends.
    tvk::setErrorOutput([&written](const QString& text) {
        written.append(text);
        return true;
    });
    const QString missing = m_scratch->filePath("not mounted");
    // Covers the path set by init until the end of this test and leaves the show out of it.
    const ScopedEnv path("TARVISK_PRESET_PATH", missing + listSep() + m_studioRoot);
    start();
    // A second pass over the same missing folder. One message in the list shows that it is not
    // repeated.
    w->buildPresetList();
    tvk::setErrorOutput({});
    QCOMPARE(written, QStringList{QStringLiteral("tarvisk: preset layer %1 (TARVISK_PRESET_PATH) is not there; it "
                                                 "lists no presets until it is\n")
                                      .arg(missing)});
    // The others are listed all the same.
    QCOMPARE(texts(selector()), (QStringList{"", "comp", "sample", studioName, "lighting", "render", "show",
                                             "tools"}));
}

void TestPresetLayers::personalCopyTellsWhenItsSourceChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("told");
    QTest::newRow("changed") << "change" << true;
    QTest::newRow("touched, same bytes") << "touch" << false;
    // A source that is gone is not one that changed: there is no newer version to offer.
    QTest::newRow("removed from the share") << "remove" << false;
    QTest::newRow("unchanged") << "none" << false;
}

void TestPresetLayers::personalCopyTellsWhenItsSourceChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, told);
    start();
    choose("tools", 2);
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    QCOMPARE(*w->preset, QDir::toNativeSeparators(personalFile("tools")));
    QVERIFY(noticeTexts().isEmpty());

    if (change == "change") {
        writeElsewhere(studioFile("tools"), {item("hammer"), item("new saw")}, 5);
    } else if (change == "touch") {
        QFile file(studioFile("tools"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Changes the time but not the bytes, so the contents have to be compared before the user
        // is told.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    } else if (change == "remove") {
        QVERIFY(QFile::remove(studioFile("tools")));
    }
    takeLayerSnapshots();
    QTest::keyClick(selector(), Qt::Key_Shift);
    const QString text =
        QStringLiteral("Preset \"tools\" of Studio Tools has changed since your personal copy was made.");
    QCOMPARE(noticeTexts().contains(text), told);
    // Across a restart too: the record lies outside the preset file.
    restart();
    // Going away and back opens the copy afresh, so the notice has to come from the recorded
    // source and not from what the window remembers.
    choose("comp", 0);
    choose("tools", 0);
    QCOMPARE(noticeTexts().contains(text), told);
    if (!told)
        return;

    // Kept as a copy, because triggering its action takes the notice off the board.
    const tvk::PostedNotice notice = w->notices().current().constLast();
    QCOMPARE(notice.notice.actions.size(), 1);
    QCOMPARE(notice.notice.actions[0].text, QStringLiteral("Open Studio Tools's Version"));
    QVERIFY(w->notices().trigger(notice.id, 0));
    // The studio's version, read-only, listed under its heading while open.
    QCOMPARE(testenv::itemNames(*w), (QStringList{"hammer", "new saw"}));
    QCOMPARE(*w->preset, QDir::toNativeSeparators(studioFile("tools")));
    QCOMPARE(title(), QStringLiteral("tarvisk (Studio Tools, read-only)"));
    QCOMPARE(selector()->currentIndex(), presetselector::indexOf(selector(), "tools", 2));
    // Both are listed now: the personal copy, and the studio's version it hides, for as long as
    // that one is open.
    QVERIFY(presetselector::indexOf(selector(), "tools", 0) >= 0);
    QVERIFY(!noticeTexts().contains(text));
    // The personal copy stays as it was.
    QCOMPARE(tvk::presetfile::read(personalFile("tools")).size(), 2);
    QCOMPARE(tvk::presetfile::read(personalFile("tools"))[1].name, QStringLiteral("saw"));

    // Copied again from the new version: no more notice.
    dialogs.answers.enqueue(QMessageBox::Yes); // the personal copy
    // The order matters: first the question about making a copy, then the one about the file
    // already there.
    dialogs.answers.enqueue(QMessageBox::Yes); // over the old copy
    w->actionSave();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Overwrite?"));
    QCOMPARE(tvk::presetfile::read(personalFile("tools"))[1].name, QStringLiteral("new saw"));
    QCOMPARE(*w->preset, QDir::toNativeSeparators(personalFile("tools")));
    QVERIFY(!noticeTexts().contains(text));
}

void TestPresetLayers::rememberedPresetKeepsItsLayer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("layer");
    // "copy" adds a personal preset of the same name, "remove" deletes the show's file, "path"
    // takes the studio off the search path.
    QTest::addColumn<QString>("between"); // what changes while the window is closed
    QTest::addColumn<QStringList>("items"); // empty: nothing reopened
    QTest::newRow("studio, named as a heading") << "show" << 2 << "" << QStringList{"show item"};
    QTest::newRow("show") << "lighting" << 1 << "" << QStringList{"show light"};
    QTest::newRow("personal, hiding the show's") << "comp" << 0 << "" << QStringList{"my comp"};
    // The studio's preset as it was open, listed while it is open.
    QTest::newRow("hidden by a personal copy since") << "render" << 2 << "copy" << QStringList{"render it"};
    QTest::newRow("gone from its layer") << "lighting" << 1 << "remove" << QStringList();
    QTest::newRow("its layer gone from the path") << "render" << 2 << "path" << QStringList();
}

void TestPresetLayers::rememberedPresetKeepsItsLayer()
{
    QFETCH(QString, name);
    QFETCH(int, layer);
    QFETCH(QString, between);
    QFETCH(QStringList, items);
    start();
    choose(name, layer);
    w->ui->close();
    const QSettings settings(personalFolder() + "/tarvisk.ini", QSettings::IniFormat);
    QCOMPARE(settings.value("MainWindow/preset").toString(), name);
    // The layer is written only for a preset from a read-only layer, so personal users keep the
    // settings they know.
    QCOMPARE(settings.contains("MainWindow/preset_layer"), layer > 0);
    // Stored by name and not by number, so it still means the same layer if the path is put in
    // another order.
    if (layer > 0)
        QCOMPARE(settings.value("MainWindow/preset_layer").toString(), w->presetLibrary().layers()[layer].name);
    if (between == "copy")
        testenv::writePreset(personalFile(name), {item("mine")});
    if (between == "remove") {
        QVERIFY(QFile::remove(showFile(name)));
        takeLayerSnapshots();
    }
    // Filled for the "path" row alone, and declared out here so that the variable stays changed
    // while the second window runs.
    std::optional<ScopedEnv> showOnly;
    if (between == "path")
        showOnly.emplace("TARVISK_PRESET_PATH", m_showRoot);

    // restart is not used because it closes and reopens in one go, and the changes above have to
    // fall in between.
    w = nullptr;
    m_window.reset();
    start();
    QCOMPARE(testenv::itemNames(*w), items);
    if (items.isEmpty()) {
        // As for a remembered preset that is gone: no entry, nothing open.
        QCOMPARE(selector()->currentIndex(), -1);
        QVERIFY(!w->preset);
        return;
    }
    const std::optional<presetselector::Entry> current =
        presetselector::entryAt(selector(), selector()->currentIndex());
    QVERIFY(current);
    QCOMPARE(current->text, name);
    QCOMPARE(current->layer, layer);
    // Checks the file itself, since an entry of the right name could still have opened another
    // layer's preset.
    QCOMPARE(*w->preset, QDir::toNativeSeparators(w->presetLibrary().fileIn(layer, name)));
    if (between == "copy")
        QVERIFY(presetselector::indexOf(selector(), name, 0) >= 0);

    // Back to a personal preset: the layer is forgotten.
    choose("sample", 0);
    w->ui->close();
    const QSettings again(personalFolder() + "/tarvisk.ini", QSettings::IniFormat);
    QCOMPARE(again.value("MainWindow/preset").toString(), QStringLiteral("sample"));
    QVERIFY(!again.contains("MainWindow/preset_layer"));
}

void TestPresetLayers::withoutASearchPathNothingChanges_data()
{
    QTest::addColumn<std::optional<QString>>("path");
    QTest::newRow("unset") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
    // Two separators make three empty parts, and none of them may count as a layer.
    QTest::newRow("only separators") << std::optional<QString>(listSep() + listSep());
}

void TestPresetLayers::withoutASearchPathNothingChanges()
{
    QFETCH(std::optional<QString>, path);
    // Covers the path set by init. This test uses a window of its own and not start, so cleanup
    // has no layers to compare.
    const ScopedEnv searchPath("TARVISK_PRESET_PATH", path);
    // One session on a fresh preset root, as a user of one folder has it:
    // the samples seeded, a preset changed and saved, another saved as new.
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QString folder = shown->presetFolder();
    QComboBox* presets = window.widgets().presets;
    QCOMPARE(window.presetLibrary().layers().size(), 1);
    QCOMPARE(texts(presets), tvk::presetfolder::presetNames(folder));
    // With a single layer there is nothing to group, so the selector shows no headings.
    for (int i = 0; i < presets->count(); ++i)
        QVERIFY(presetselector::entryAt(presets, i)->kind != presetselector::Entry::Kind::Heading);
    QCOMPARE(presets->currentText(), QStringLiteral("sample"));
    QCOMPARE(window.iconFolders(), QStringList{folder});
    QCOMPARE(window.ui->windowTitle(), QStringLiteral("tarvisk"));
    const tvk::ItemRecord r = testenv::record("added");
    window.itemsModel->appendRow(window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                                   r.program_code, r.description));
    window.setModified(true);
    QCOMPARE(window.ui->windowTitle(), QStringLiteral("tarvisk *"));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    window.actionSave();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Overwrite?"));
    dialogs.texts.enqueue(QStringLiteral("other"));
    window.actionSaveAs();
    QCOMPARE(texts(presets), tvk::presetfolder::presetNames(folder));
    dialogs.answers.enqueue(QMessageBox::Yes);
    // Save As left "other" open, so this removes that one and not "sample".
    window.actionRemovePreset();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Remove"));
    QVERIFY(!QFileInfo::exists(folder + "/other.tvk"));
    window.ui->close();

    // The folder holds the samples, the saved preset in the product's own
    // bytes, and the settings with their four keys: nothing else.
    QStringList expected = QDir(window.resourceFolder() + "/sample preset/Standalone").entryList(QDir::Files);
    // Sorted because the settings file was appended behind the samples. The listing it is compared
    // with includes hidden and system files, so a leftover or a record of sources would be
    // noticed.
    expected.append("tarvisk.ini");
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    const QList<tvk::ItemRecord> saved = tvk::presetfile::read(folder + "/sample.tvk");
    QCOMPARE(saved.last().name, QStringLiteral("added"));
    QCOMPARE(testenv::readFile(folder + "/sample.tvk"), tvk::presetfile::serialize(saved));
    QSettings settings(folder + "/tarvisk.ini", QSettings::IniFormat);
    // The exact list also shows that no preset_layer key is written for a user without a search
    // path.
    QCOMPARE(settings.allKeys(), (QStringList{"MainWindow/display_mode", "MainWindow/geometry", "MainWindow/preset",
                                              "MainWindow/state"}));
    QCOMPARE(settings.value("MainWindow/preset").toString(), QString());
}

QTEST_MAIN(TestPresetLayers)
#include "tst_presetlayers.moc"
