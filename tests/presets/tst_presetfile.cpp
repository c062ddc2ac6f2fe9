/*
 * Checks the text format of preset files and how the window behaves when it opens and saves them,
 * including real failures of the file system. The first tests pass bytes directly to serialize()
 * and parse(); the later ones create a window of their own and compare its model, open preset and
 * modified flag with what is on disk. Failures are expected as PresetFileError, and a failed save
 * must also show one error box. Some tests need POSIX calls and are skipped on Windows; the one
 * that changes process limits has to restore them before it ends.
 */
#include "RecordingDialogs.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "roles.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using tvk::ItemRecord;

class TestPresetFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serializeMatchesTheFormatByteForByte();
    void serializeEmptyPresetIsTwoCharacters();
    void parseAcceptsOtherOrderExtraMembersAndWhiteSpace();
    void parseRejects_data();
    void parseRejects();
    void openFailureLeavesListEmptyAndPresetUnset_data();
    void openFailureLeavesListEmptyAndPresetUnset();
    void saveThenOpenRoundTripsNonAsciiAndNulls();
    void savedItemsFollowModelOrderEvenWhenFiltered();
    void failedSaveKeepsOldFileAndShowsError_data();
    void failedSaveKeepsOldFileAndShowsError();
    void presetWithTheLongestFileNameSavesAgain_data();
    void presetWithTheLongestFileNameSavesAgain();
    void saveKeepsLinksAndPermissions();
    void fifosNeitherBlockNorShow();
    void saveIntoMissingFolderKeepsPresetAndModifiedFlag();
};

void TestPresetFile::serializeMatchesTheFormatByteForByte()
{
    ItemRecord first;
    first.name = QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c");
    first.icon_path = QStringLiteral(".\\icon.png");
    first.description = QStringLiteral("say \"hi\"");
    first.language = QStringLiteral("python");
    first.program_type = QStringLiteral("code");
    first.program_path = QStringLiteral("C:\\tools\\run.py");
    first.program_code = QStringLiteral("a\tb\nc\x01");
    ItemRecord second;
    second.name = QStringLiteral("B");
    second.language = QStringLiteral("bat");
    second.program_type = QStringLiteral("file");
    // Empty but not null. It has to be written as "", while the members never set are written as
    // null.
    second.program_path = QStringLiteral("");
    // description, icon_path and program_code stay null

    const QByteArray expected = QByteArray(
        "[\n"
        "    {\n"
        "        \"description\": \"say \\\"hi\\\"\", \n"
        "        \"icon_path\": \".\\\\icon.png\", \n"
        "        \"language\": \"python\", \n"
        "        \"name\": \"Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac\", \n"
        "        \"program_code\": \"a\\tb\\nc\\u0001\", \n"
        "        \"program_path\": \"C:\\\\tools\\\\run.py\", \n"
        "        \"program_type\": \"code\"\n"
        "    }, \n"
        "    {\n"
        "        \"description\": null, \n"
        "        \"icon_path\": null, \n"
        "        \"language\": \"bat\", \n"
        "        \"name\": \"B\", \n"
        "        \"program_code\": null, \n"
        "        \"program_path\": \"\", \n"
        "        \"program_type\": \"file\"\n"
        "    }\n"
        "]");
    // The expected text fixes details a JSON parser would not notice: members in alphabetical
    // order, a space after each comma before the line break, no newline at the end, and letters
    // outside ASCII as plain UTF-8. Its literal is split after \x9f because the "e" that follows
    // would otherwise be read as another hexadecimal digit.
    QCOMPARE(tvk::presetfile::serialize({first, second}), expected);
}

void TestPresetFile::serializeEmptyPresetIsTwoCharacters()
{
    // No line break between the brackets, unlike a list with items.
    QCOMPARE(tvk::presetfile::serialize({}), QByteArray("[]"));
}

void TestPresetFile::parseAcceptsOtherOrderExtraMembersAndWhiteSpace()
{
    // The members are in another order than serialize() writes, "extra" is unknown and not even
    // text, and CR, LF and a tab stand before the closing bracket. None of this may make the
    // preset unreadable.
    const QByteArray text = "[{\"program_type\":\"code\",\"name\":\"X\",\"extra\":1,\"language\":\"python\","
                            "\"program_path\":\"\",\"program_code\":\"pass\",\"icon_path\":null,"
                            "\"description\":\"d\"}\r\n\t]";
    const QList<ItemRecord> records = tvk::presetfile::parse(text, QStringLiteral("mem"));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].name, QStringLiteral("X"));
    QCOMPARE(records[0].program_code, QStringLiteral("pass"));
    // Null and empty text stay distinct when read, so saving the record again can write null and
    // "" where they stood before.
    QVERIFY(records[0].icon_path.isNull());
    QVERIFY(!records[0].program_path.isNull());
}

void TestPresetFile::parseRejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // A complete, valid item. Most rows break one thing in a copy of it, so the parser has a
    // single reason to refuse the text.
    const QByteArray item = "{\"description\":\"\",\"icon_path\":\"\",\"language\":\"\",\"name\":\"n\","
                            "\"program_code\":\"\",\"program_path\":\"\",\"program_type\":\"file\"}";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[") + item + "]" << "byte-order mark";
    QTest::newRow("missing description")
        << QByteArray("[") + QByteArray(item).replace("\"description\":\"\",", "") + "]" << "description";
    // A valid object, but without the array around it.
    QTest::newRow("not an array") << item << "not an array";
    QTest::newRow("invalid JSON") << QByteArray("[{\"name\": ") << "invalid JSON";
    QTest::newRow("element not an object") << QByteArray("[1]") << "not an object";
    // The byte 0xFF cannot occur anywhere in UTF-8, so the text has to be refused before the name
    // can be used.
    QTest::newRow("not UTF-8") << QByteArray("[") + QByteArray(item).replace("\"n\"", "\"\xff\"") + "]"
                               << "UTF-8";
    QTest::newRow("member not text") << QByteArray("[") + QByteArray(item).replace("\"n\"", "5") + "]"
                                     << "not text";
}

void TestPresetFile::parseRejects()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION, because the message is checked as
    // well: it has to name the file and the reason.
    try {
        tvk::presetfile::parse(text, QStringLiteral("/p/broken.tvk"));
        QFAIL("the text was accepted");
    } catch (const tvk::PresetFileError& error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(QStringLiteral("/p/broken.tvk")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
}

void TestPresetFile::openFailureLeavesListEmptyAndPresetUnset_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("exists");
    const QByteArray item = "{\"description\":\"\",\"icon_path\":\"\",\"language\":\"\",\"name\":\"n\","
                            "\"program_code\":\"\",\"program_path\":\"\",\"program_type\":\"file\"}";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[") + item + "]" << true;
    // The second item lacks a key: the first must not be added either.
    QTest::newRow("missing key in second item")
        << QByteArray("[") + item + "," + QByteArray(item).replace("\"name\":\"n\",", "") + "]" << true;
    QTest::newRow("not an array") << item << true;
    QTest::newRow("invalid JSON") << QByteArray("[") + item << true;
    // With "exists" false the test does not write the file, so the path leads nowhere and the text
    // is unused.
    QTest::newRow("unreadable (missing) file") << QByteArray() << false;
}

void TestPresetFile::openFailureLeavesListEmptyAndPresetUnset()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, exists);
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    QVERIFY(window.preset.has_value()); // the sample preset is open
    const QString path = shown->presetFolder() + QStringLiteral("/broken.tvk");
    if (exists)
        testenv::writeFile(path, text);
    // Opening throws, but the preset that was open before does not come back: the window ends up
    // empty, unmodified and with no preset. Callers that catch the error have to expect that
    // state.
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.openPreset(path));
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.preset.has_value());
    QVERIFY(!window.modified);
}

void TestPresetFile::saveThenOpenRoundTripsNonAsciiAndNulls()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    // Empties the model first, so the row count of 1 below stands for the added item alone.
    window.actionClose();
    ItemRecord r = testenv::record(QStringLiteral("\u00c5ngstr\u00f6m \u2603"));
    // Replaced with a null string, to be told apart from an empty one after the round trip.
    r.description = QString();
    // Holds a quote, a line break and two backslashes in a row. Each backslash is escaped in the
    // file, so the pair becomes four there and has to come back as two.
    r.program_code = QStringLiteral("print('\u00e9')\nprint(\"\\\\\")");
    window.itemsModel->appendRow(window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                                   r.program_code, r.description));
    const QString path = shown->presetFolder() + QStringLiteral("/roundtrip.tvk");
    window.savePreset(path);

    QCOMPARE(window.preset, std::optional<QString>(path));
    QVERIFY(!window.modified);
    // Saving to a new path also adds the preset to the selector and selects it.
    QCOMPARE(window.widgets().presets->currentText(), QStringLiteral("roundtrip"));
    QCOMPARE(window.itemsModel->rowCount(), 1);
    const QStandardItem* item = window.itemsModel->item(0);
    QCOMPARE(item->data(tvk::roles::name_role).toString(), r.name);
    QCOMPARE(item->data(tvk::roles::program_code_role).toString(), r.program_code);
    // isNull() and not isEmpty(), as an empty string would pass the latter and the difference
    // would be lost in the next save.
    QVERIFY(item->data(tvk::roles::description_role).toString().isNull());
    QVERIFY(testenv::readFile(path).contains("\"description\": null"));
    QVERIFY(testenv::readFile(path).contains(r.name.toUtf8()));
}

void TestPresetFile::savedItemsFollowModelOrderEvenWhenFiltered()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    window.actionClose();
    // Neither in ascending nor in descending order, so a save that sorted the items would show.
    for (const char* name : {"zeta", "alpha", "mid"}) {
        const ItemRecord r = testenv::record(QString::fromLatin1(name));
        window.itemsModel->appendRow(window.createItem(r.name, r.icon_path, r.language, r.program_type,
                                                       r.program_path, r.program_code, r.description));
    }
    // The pattern leaves only "alpha" visible. If the save read the filtered view instead of the
    // model behind it, the other two items would be lost from the file.
    window.itemsProxyModel->setFilterPattern(QStringLiteral("^a"));
    QCOMPARE(window.itemsProxyModel->rowCount(), 1);
    const QString path = shown->presetFolder() + QStringLiteral("/order.tvk");
    window.savePreset(path);
    const QList<ItemRecord> saved = tvk::presetfile::read(path);
    QCOMPARE(saved.size(), 3);
    QCOMPARE(saved[0].name, QStringLiteral("zeta"));
    QCOMPARE(saved[1].name, QStringLiteral("alpha"));
    QCOMPARE(saved[2].name, QStringLiteral("mid"));
}

void TestPresetFile::failedSaveKeepsOldFileAndShowsError_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("reason"); // the system's error number
#ifndef Q_OS_WIN
    // The expected number is the one the system sets for each cause, EFBIG for a file over the
    // limit and EACCES for a folder that may not be written to.
    QTest::newRow("file size limit") << "size limit" << int(EFBIG);
    QTest::newRow("read-only folder") << "read-only folder" << int(EACCES);
#endif
}

// A real failure of the system, for every user (root included where the
// cause allows): the old file stays byte for byte, the box names the reason.
void TestPresetFile::failedSaveKeepsOldFileAndShowsError()
{
#ifdef Q_OS_WIN
    QSKIP("the causes are made with POSIX calls");
#else
    QFETCH(QString, cause);
    QFETCH(int, reason);
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QString folder = shown->presetFolder();
    const QString path = folder + QStringLiteral("/kept.tvk");
    const QByteArray old = tvk::presetfile::serialize({testenv::record(QStringLiteral("old"))});
    testenv::writeFile(path, old);
    window.openPreset(path);
    // The code alone makes 200 times 100, or 20000 characters, well over the limit of 4096 bytes
    // set below. With the one old item the model then holds 201 rows.
    for (int i = 0; i < 200; ++i)
        window.itemsModel->appendRow(window.createItem(QStringLiteral("new %1").arg(i), QString(),
                                                       QStringLiteral("python"), QStringLiteral("code"), QString(),
                                                       QString(100, QLatin1Char('c')), QString()));
    window.setModified(true);
    // Hidden files are included, so a temporary file left behind by the failed save shows up in
    // the comparison.
    const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    RecordingDialogs dialogs;
    struct rlimit oldLimit;
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    // By default this signal ends the process when a write goes past the limit. Ignored, it lets
    // the write fail with EFBIG, which the program can report.
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    // The check macros leave the function early, so the limit, the signal handler and the folder's
    // permissions are restored by a guard. Limit and handler belong to the whole process and would
    // otherwise affect later tests. The guard is declared after the window's environment and so
    // runs before that is destroyed.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        ::signal(SIGXFSZ, oldSignal);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (cause == QLatin1String("size limit")) {
        struct rlimit limit = oldLimit;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        limit.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
    } else {
        // Permission bits do not stop root, so the save would succeed and there would be no
        // failure to check.
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // The limit is lifted directly after the failed save, so the checks that follow do not run
    // under it.
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.savePreset(path));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);

    QCOMPARE(testenv::readFile(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), filesBefore);
    // After a failed save the window keeps its path, its changes and its items, so the user can
    // try again.
    QCOMPARE(window.preset, std::optional<QString>(path));
    QVERIFY(window.modified);
    QCOMPARE(window.itemsModel->rowCount(), 201);
    const auto boxes = dialogs.ofKind(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(window.ui.data()));
    QVERIFY2(boxes[0].text.contains(path), qPrintable(boxes[0].text));
    // The box must carry the system's own text for the error number, which shows that the cause
    // was not lost between the failed call and the message.
    QVERIFY2(boxes[0].text.contains(qt_error_string(reason)), qPrintable(boxes[0].text));
    QVERIFY2(!boxes[0].text.contains(QStringLiteral("Unknown error")), qPrintable(boxes[0].text));
#endif
}

void TestPresetFile::presetWithTheLongestFileNameSavesAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes"); // of the file name, with ".tvk"
    // The extension ".tvk" takes 4 bytes, so 251 letters make a file name of 255.
    QTest::newRow("255 bytes") << QString(255 - 4, QLatin1Char('p')) << 255;
    QTest::newRow("254 bytes") << QString(254 - 4, QLatin1Char('p')) << 254;
    QTest::newRow("249 bytes") << QString(249 - 4, QLatin1Char('p')) << 249;
    // The letter takes two bytes in UTF-8: 125 times 2, plus 1 for the "p" and 4 for the
    // extension, is 255. A limit counted in characters would see only 130.
    QTest::newRow("255 bytes, two to a letter") << QString(125, QChar(0xe9)) + QLatin1Char('p') << 255;
}

// The longest file names the system allows (up to 255 bytes): Save As could
// make them, so Save must manage them too, still replacing the file whole.
void TestPresetFile::presetWithTheLongestFileNameSavesAgain()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    // Confirms the row's arithmetic with the encoding in use here; under another one the name
    // might not have the length the row is about.
    QCOMPARE(QFile::encodeName(name + QStringLiteral(".tvk")).size(), qsizetype(bytes));
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QString folder = shown->presetFolder();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tvk");
    testenv::writePreset(path, {testenv::record(QStringLiteral("old"))});
    window.buildPresetList();
    QComboBox* selector = window.widgets().presets;
    // Opens the preset through the selector, so the later save runs as it would for a user, with
    // its overwrite question.
    selector->setCurrentIndex(selector->findText(name));
    QCOMPARE(window.preset, std::optional<QString>(path));
    window.itemsModel->appendRow(window.createItem(QStringLiteral("new"), QString(), QStringLiteral("python"),
                                                   QStringLiteral("code"), QString(), QString(), QString()));
    window.setModified(true);
    const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    window.actionSave();
    QVERIFY(dialogs.ofKind(QStringLiteral("critical")).isEmpty());
    QCOMPARE(testenv::itemNames(window), (QStringList{QStringLiteral("old"), QStringLiteral("new")}));
    QCOMPARE(tvk::presetfile::read(path).size(), 2);
    QCOMPARE(selector->currentText(), name);
    QVERIFY(!window.modified);
    // The folder has the same names as before: no temporary file is left, and the long name was
    // not shortened.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), filesBefore);
}

// Saving replaces the file, yet what the user set up around it stays: a
// link to a shared preset stays a link, and the file keeps its permissions.
void TestPresetFile::saveKeepsLinksAndPermissions()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    // The real file lies in another folder than the link, so a save that replaced the link itself
    // would leave this one with its old single item.
    const QString shared = shown->root.filePath(QStringLiteral("studio/shared.tvk"));
    testenv::writePreset(shared, {testenv::record(QStringLiteral("old"))});
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(shared, permissions));
    const QString link = shown->presetFolder() + QStringLiteral("/shared.tvk");
    if (!QFile::link(shared, link))
        QSKIP("this system cannot make links");
    window.openPreset(link);
    window.itemsModel->appendRow(window.createItem(QStringLiteral("new"), QString(), QStringLiteral("python"),
                                                   QStringLiteral("code"), QString(), QString(), QString()));
    // Writes without asking, since the overwrite question belongs to actionSave() and
    // actionSaveAs(). It also writes although the modified flag was not set here.
    window.savePreset(link);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(tvk::presetfile::read(shared).size(), 2);
    // Qt reports the rights of the current user in bits of their own, beside those of owner, group
    // and others. They depend on who runs the test and were not part of the value set, so they are
    // masked out.
    const QFile::Permissions ofEveryone = QFileInfo(shared).permissions()
        & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(ofEveryone, permissions);
    // Looks in the folder of the real file, where a temporary file of the save might have been
    // left.
    QCOMPARE(QDir(shown->root.filePath(QStringLiteral("studio"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("shared.tvk")});
}

// A FIFO where a preset is expected is refused at once, as a missing file
// is; so is a picture that is a FIFO, which shows as a missing picture.
void TestPresetFile::fifosNeitherBlockNorShow()
{
#ifdef Q_OS_WIN
    QSKIP("no FIFOs in a Windows folder");
#else
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QString fifoPreset = shown->presetFolder() + QStringLiteral("/fifo.tvk");
    QVERIFY(specialfiles::makeFifo(fifoPreset));
    {
        // Opening a FIFO for reading normally waits for a writer, and there is none here. The
        // rescue keeps a blocked open from hanging the test, and rescued() then tells whether it
        // had to step in.
        specialfiles::FifoRescue rescue(fifoPreset);
        QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.openPreset(fifoPreset));
        rescue.finished();
        QVERIFY2(!rescue.rescued(), "opening the FIFO blocked");
    }
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.preset);

    const QString fifoPicture = shown->presetFolder() + QStringLiteral("/fifo.png");
    QVERIFY(specialfiles::makeFifo(fifoPicture));
    ItemRecord r = testenv::record(QStringLiteral("with a FIFO for a picture"));
    r.icon_path = QStringLiteral("./fifo.png");
    const QString path = shown->presetFolder() + QStringLiteral("/pictures.tvk");
    testenv::writePreset(path, {r});
    {
        specialfiles::FifoRescue rescue(fifoPicture);
        // The preset is an ordinary file and has to open normally; only the picture its item names
        // is a FIFO.
        window.openPreset(path);
        rescue.finished();
        QVERIFY2(!rescue.rescued(), "reading the picture blocked");
    }
    QCOMPARE(testenv::itemNames(window), QStringList{r.name});
    // Compared with the icon for a path that does not exist, so the test need not know what a
    // missing picture looks like. The pixmaps are turned into images because QPixmap has no
    // comparison by content.
    QCOMPARE(window.getIcon(r.icon_path).toImage(),
             window.getIcon(QStringLiteral("./no such picture.png")).toImage());
#endif
}

void TestPresetFile::saveIntoMissingFolderKeepsPresetAndModifiedFlag()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    // A copy of the preset open at the start, as the failed save must not put the new path in its
    // place.
    const std::optional<QString> before = window.preset;
    window.setModified(true);
    RecordingDialogs dialogs;
    const QString path = shown->presetFolder() + QStringLiteral("/no/such/folder/x.tvk");
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.savePreset(path));
    QCOMPARE(window.preset, before);
    QVERIFY(window.modified);
    // The folders on the way are not created for the user; the save fails instead.
    QVERIFY(!QFile::exists(path));
    // The error is shown once, by savePreset() itself, and then also thrown. A caller that catches
    // it need not show a second box.
    QCOMPARE(dialogs.ofKind(QStringLiteral("critical")).size(), 1);
}

QTEST_MAIN(TestPresetFile)
#include "tst_presetfile.moc"
