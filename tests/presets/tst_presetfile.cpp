#include "PresetFile.h"
#include "RecordingDialogs.h"
#include "SpecialFiles.h"
#include "TestEnvironment.h"
#include "roles.h"
#include "tarvisk.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTest>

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
    void failedSaveKeepsOldFileAndShowsError();
    void saveIntoMissingFolderKeepsPresetAndModifiedFlag();
    void fifosNeitherBlockNorShow();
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
    QCOMPARE(tvk::presetfile::serialize({first, second}), expected);
}

void TestPresetFile::serializeEmptyPresetIsTwoCharacters()
{
    QCOMPARE(tvk::presetfile::serialize({}), QByteArray("[]"));
}

void TestPresetFile::parseAcceptsOtherOrderExtraMembersAndWhiteSpace()
{
    const QByteArray text = "[{\"program_type\":\"code\",\"name\":\"X\",\"extra\":1,\"language\":\"python\","
                            "\"program_path\":\"\",\"program_code\":\"pass\",\"icon_path\":null,"
                            "\"description\":\"d\"}\r\n\t]";
    const QList<ItemRecord> records = tvk::presetfile::parse(text, QStringLiteral("mem"));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].name, QStringLiteral("X"));
    QCOMPARE(records[0].program_code, QStringLiteral("pass"));
    QVERIFY(records[0].icon_path.isNull());
    QVERIFY(!records[0].program_path.isNull());
}

void TestPresetFile::parseRejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    const QByteArray item = "{\"description\":\"\",\"icon_path\":\"\",\"language\":\"\",\"name\":\"n\","
                            "\"program_code\":\"\",\"program_path\":\"\",\"program_type\":\"file\"}";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[") + item + "]" << "byte-order mark";
    QTest::newRow("missing description")
        << QByteArray("[") + QByteArray(item).replace("\"description\":\"\",", "") + "]" << "description";
    QTest::newRow("not an array") << item << "not an array";
    QTest::newRow("invalid JSON") << QByteArray("[{\"name\": ") << "invalid JSON";
    QTest::newRow("element not an object") << QByteArray("[1]") << "not an object";
    QTest::newRow("not UTF-8") << QByteArray("[") + QByteArray(item).replace("\"n\"", "\"\xff\"") + "]"
                               << "UTF-8";
    QTest::newRow("member not text") << QByteArray("[") + QByteArray(item).replace("\"n\"", "5") + "]"
                                     << "not text";
}

void TestPresetFile::parseRejects()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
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
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.openPreset(path));
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.preset.has_value());
    QVERIFY(!window.modified);
}

void TestPresetFile::saveThenOpenRoundTripsNonAsciiAndNulls()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    window.actionClose();
    ItemRecord r = testenv::record(QStringLiteral("\u00c5ngstr\u00f6m \u2603"));
    r.description = QString();
    r.program_code = QStringLiteral("print('\u00e9')\nprint(\"\\\\\")");
    window.itemsModel->appendRow(window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                                   r.program_code, r.description));
    const QString path = shown->presetFolder() + QStringLiteral("/roundtrip.tvk");
    window.savePreset(path);

    QCOMPARE(window.preset, std::optional<QString>(path));
    QVERIFY(!window.modified);
    QCOMPARE(window.widgets().presets->currentText(), QStringLiteral("roundtrip"));
    QCOMPARE(window.itemsModel->rowCount(), 1);
    const QStandardItem* item = window.itemsModel->item(0);
    QCOMPARE(item->data(tvk::roles::name_role).toString(), r.name);
    QCOMPARE(item->data(tvk::roles::program_code_role).toString(), r.program_code);
    QVERIFY(item->data(tvk::roles::description_role).toString().isNull());
    QVERIFY(testenv::readFile(path).contains("\"description\": null"));
    QVERIFY(testenv::readFile(path).contains(r.name.toUtf8()));
}

void TestPresetFile::savedItemsFollowModelOrderEvenWhenFiltered()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    window.actionClose();
    for (const char* name : {"zeta", "alpha", "mid"}) {
        const ItemRecord r = testenv::record(QString::fromLatin1(name));
        window.itemsModel->appendRow(window.createItem(r.name, r.icon_path, r.language, r.program_type,
                                                       r.program_path, r.program_code, r.description));
    }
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

void TestPresetFile::failedSaveKeepsOldFileAndShowsError()
{
    // The atomic save writes a temporary file beside the target first; a name
    // that leaves no room for the temporary name's suffix makes that fail
    // the same way for every user, root included.
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QString name(250, QLatin1Char('p'));
    const QString path = shown->presetFolder() + QLatin1Char('/') + name + QStringLiteral(".tvk");
    const QByteArray old = tvk::presetfile::serialize({testenv::record(QStringLiteral("old"))});
    testenv::writeFile(path, old);
    window.openPreset(path);
    window.itemsModel->appendRow(window.createItem(QStringLiteral("new"), QString(), QStringLiteral("python"),
                                                   QStringLiteral("code"), QString(), QString(), QString()));
    window.setModified(true);

    RecordingDialogs dialogs;
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.savePreset(path));
    QCOMPARE(testenv::readFile(path), old);
    QCOMPARE(window.preset, std::optional<QString>(path));
    QVERIFY(window.modified);
    QCOMPARE(window.itemsModel->rowCount(), 2);
    const auto boxes = dialogs.ofKind(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(window.ui.data()));
    QVERIFY(boxes[0].text.contains(path));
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
        window.openPreset(path);
        rescue.finished();
        QVERIFY2(!rescue.rescued(), "reading the picture blocked");
    }
    QCOMPARE(testenv::itemNames(window), QStringList{r.name});
    QCOMPARE(window.getIcon(r.icon_path).toImage(),
             window.getIcon(QStringLiteral("./no such picture.png")).toImage());
#endif
}

void TestPresetFile::saveIntoMissingFolderKeepsPresetAndModifiedFlag()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const std::optional<QString> before = window.preset;
    window.setModified(true);
    RecordingDialogs dialogs;
    const QString path = shown->presetFolder() + QStringLiteral("/no/such/folder/x.tvk");
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, window.savePreset(path));
    QCOMPARE(window.preset, before);
    QVERIFY(window.modified);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(dialogs.ofKind(QStringLiteral("critical")).size(), 1);
}

QTEST_MAIN(TestPresetFile)
#include "tst_presetfile.moc"
