// A preset that cannot be read, chosen in the real window or remembered
// from the last session: the window says so (name, reason, line, the way to
// its folder), nothing is open, the selector shows that, and the preset is
// marked in the selector until its file changes.

#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetSelector.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

const QByteArray item = "{\"description\": \"\", \"icon_path\": \"\", \"language\": \"python\", \"name\": \"%1\", "
                        "\"program_code\": \"pass\", \"program_path\": \"\", \"program_type\": \"code\"}";

QByteArray itemNamed(const char* name)
{
    return QByteArray(item).replace("%1", name);
}

// The notices of the window that mention `text`.
QList<tvk::Notice> noticesAbout(const tvk::tarvisk& window, const QString& text)
{
    QList<tvk::Notice> found;
    for (const tvk::PostedNotice& posted : window.notices().current()) {
        if (posted.notice.text.contains(text))
            found.append(posted.notice);
    }
    return found;
}

} // namespace

class TestUnreadablePresets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choosingItIsToldAndOpensNothing_data();
    void choosingItIsToldAndOpensNothing();
    void rememberedFromLastSessionIsToldAtStart();
    void markGoesWhenTheFileIsMended();
    void saveAfterwardsDoesNotTakeItsName();

private:
#ifndef Q_OS_WIN
    // Runs one test function (and row) of this program as the user nobody;
    // skips, naming why, where that cannot be done.
    static void runAsUnprivilegedUser(const QString& testAndRow)
    {
        QTemporaryDir scratch;
        QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadOther | QFile::WriteOther
                                                          | QFile::ExeOther));
        const QString self = QCoreApplication::applicationFilePath();
        const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                   QStringLiteral("--clear-groups")};
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
                    asNobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), self});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("running as root, and the user nobody cannot run this test program (no setpriv, or its "
                  "folder is closed to others), so file permissions cannot be tried");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(name), scratch.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("setpriv"), asNobody + QStringList{self, testAndRow});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // The row ran there, and passed.
        const QString passed = QStringLiteral("PASS   : TestUnreadablePresets::%1(%2)")
                                   .arg(testAndRow.section(QLatin1Char(':'), 0, 0),
                                        testAndRow.section(QLatin1Char(':'), 1));
        QVERIFY2(output.contains(passed), qPrintable(output));
    }
#endif

    static QString brokenPath(const testenv::ShownWindow& shown)
    {
        return shown.presetFolder() + QStringLiteral("/broken.tvk");
    }
    static void choose(tvk::tarvisk& window, const QString& name)
    {
        QComboBox* selector = window.widgets().presets;
        const int index = selector->findText(name);
        QVERIFY(index > 0);
        selector->setCurrentIndex(index);
    }
};

void TestUnreadablePresets::choosingItIsToldAndOpensNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable"); // false: the file's permissions forbid reading it
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line"); // 0: no line is named
    QTest::newRow("invalid JSON") << QByteArray("[\n") + itemNamed("a") + ",\n{\"name\": \n]\n" << true
                                  << QStringLiteral("invalid JSON") << 4;
    QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("invalid JSON") << 1;
    QTest::newRow("not an array") << QByteArray("\n\n") + itemNamed("a") << true
                                  << QStringLiteral("the top level is not an array") << 3;
    QTest::newRow("a missing key") << QByteArray("[\n") + itemNamed("a") + ",\n"
                                          + QByteArray(itemNamed("b")).replace("\"description\": \"\", ", "")
                                          + "\n]"
                                   << true << QStringLiteral("item 2 has no member \"description\"") << 3;
    QTest::newRow("no read permission") << QByteArray("[\n") + itemNamed("a") + "\n]" << false
                                        << QStringLiteral("ermission") << 0;
}

void TestUnreadablePresets::choosingItIsToldAndOpensNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(QString, reason);
    QFETCH(int, line);
    if (!readable) {
#ifdef Q_OS_WIN
        QSKIP("a Windows file cannot be made unreadable through its permission bits");
#else
        // Root reads whatever the bits say: the row runs again as a user
        // whom they stop.
        if (geteuid() == 0) {
            runAsUnprivilegedUser(QStringLiteral("choosingItIsToldAndOpensNothing:no read permission"));
            return;
        }
#endif
    }
    RecordingDialogs dialogs;
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    testenv::writeFile(brokenPath(*shown), text);
    if (!readable)
        QVERIFY(QFile::setPermissions(brokenPath(*shown), QFile::WriteOwner));
    window.buildPresetList();
    choose(window, QStringLiteral("sample"));
    QVERIFY(window.itemsModel->rowCount() > 0);

    choose(window, QStringLiteral("broken"));
    if (!readable)
        QFile::setPermissions(brokenPath(*shown), QFile::ReadOwner | QFile::WriteOwner);

    // Nothing is open, and the selector says so.
    QVERIFY(!window.preset);
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.modified);
    QComboBox* selector = window.widgets().presets;
    QCOMPARE(selector->currentIndex(), 0);
    QCOMPARE(selector->currentText(), QString());

    // Told in the window: the preset, the reason, the line, the folder.
    const QList<tvk::Notice> told = noticesAbout(window, QStringLiteral("\"broken\""));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(reason), qPrintable(told[0].text));
    if (line > 0)
        QVERIFY2(told[0].text.contains(QStringLiteral("line %1:").arg(line)), qPrintable(told[0].text));
    else
        QVERIFY2(!told[0].text.contains(QStringLiteral("line ")), qPrintable(told[0].text));
    QVERIFY(told[0].details.contains(QDir::toNativeSeparators(brokenPath(*shown))));
    QCOMPARE(told[0].actions.size(), 1);
    QCOMPARE(told[0].actions[0].text, QStringLiteral("Open Folder"));
    QVERIFY(dialogs.shown.isEmpty());

    // Marked in the selector, with the reason.
    const std::optional<tvk::presetselector::Entry> entry =
        tvk::presetselector::entryAt(selector, selector->findText(QStringLiteral("broken")));
    QVERIFY(entry);
    QVERIFY(entry->problem.contains(reason));
    const int index = selector->findText(QStringLiteral("broken"));
    QVERIFY(!selector->itemIcon(index).isNull());
    QVERIFY(selector->itemData(index, Qt::ToolTipRole).toString().contains(reason));
    QVERIFY(selector->itemIcon(selector->findText(QStringLiteral("sample"))).isNull());
}

void TestUnreadablePresets::rememberedFromLastSessionIsToldAtStart()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Standalone"));
    testenv::writeFile(folder + QStringLiteral("/broken.tvk"), QByteArray("[\n") + itemNamed("a"));
    QSettings(folder + QStringLiteral("/tarvisk.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("MainWindow/preset"), QStringLiteral("broken"));
    tvk::tarvisk window(root.path());
    window.show();
    QVERIFY(!window.preset);
    QCOMPARE(window.widgets().presets->currentText(), QString());
    const QList<tvk::Notice> told = noticesAbout(window, QStringLiteral("\"broken\""));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(QStringLiteral("line 2:")), qPrintable(told[0].text));
}

void TestUnreadablePresets::markGoesWhenTheFileIsMended()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    testenv::writeFile(brokenPath(*shown), QByteArray("[}"));
    window.buildPresetList();
    choose(window, QStringLiteral("broken"));
    QComboBox* selector = window.widgets().presets;
    QVERIFY(!selector->itemIcon(selector->findText(QStringLiteral("broken"))).isNull());

    testenv::writeFile(brokenPath(*shown), QByteArray("[\n") + itemNamed("mended") + "\n]");
    choose(window, QStringLiteral("broken"));
    QCOMPARE(testenv::itemNames(window), QStringList{QStringLiteral("mended")});
    QCOMPARE(selector->currentText(), QStringLiteral("broken"));
    QVERIFY(selector->itemIcon(selector->findText(QStringLiteral("broken"))).isNull());
    QVERIFY(tvk::presetselector::entryAt(selector, selector->currentIndex())->problem.isEmpty());
    QVERIFY(noticesAbout(window, QStringLiteral("\"broken\"")).isEmpty());
}

// After a failed open nothing is open: a save asks for a name, and the
// name of the broken preset is only taken after the overwrite question.
void TestUnreadablePresets::saveAfterwardsDoesNotTakeItsName()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    const QByteArray broken("[}");
    testenv::writeFile(brokenPath(*shown), broken);
    window.buildPresetList();
    choose(window, QStringLiteral("broken"));
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("broken"));
    window.actionSave();
    QCOMPARE(dialogs.ofKind(QStringLiteral("getText")).size(), 1);
    const QList<RecordingDialogs::Shown> asked = dialogs.ofKind(QStringLiteral("question"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Overwrite?"));
    QCOMPARE(testenv::readFile(brokenPath(*shown)), broken);
}

QTEST_MAIN(TestUnreadablePresets)
#include "tst_unreadablepresets.moc"
