/*
 * Compares the text helpers behind script running with exact expected strings: Python code with
 * its coding comments blanked, the name it is compiled under, the MEL command that sources a file,
 * the folder cut from a path, and the line ends of a script file. No script is started. A slot
 * ending in _data fills a table, and Qt Test runs the slot of the same name once for each row,
 * where QFETCH reads the columns back by name and type. The slots share no state, and only
 * existingFolder needs the disk, through a temporary folder of its own.
 */
#include "execution/FolderPart.h"
#include "execution/MelCommand.h"
#include "execution/PythonSource.h"
#include "execution/TemporaryScript.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <stdexcept>

// The texts that the runners build before anything runs.
class TestScriptText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codingLines_data();
    void codingLines();
    void compileName();
    void melSource_data();
    void melSource();
    void folderPart_data();
    void folderPart();
    void existingFolder();
    void scriptLineEnds();
};

void TestScriptText::codingLines_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("compiled");

    QTest::newRow("emacs declaration") << "# -*- coding: latin-1 -*-\nx = 1\n" << "\nx = 1\n";
    QTest::newRow("indented, any line") << "x = 1\n   #vim: set fileencoding=utf-8\ny" << "x = 1\n\ny";
    // A dollar sign after the word is enough to leave the line as it is.
    QTest::newRow("dollar keeps the line") << "# coding $Id$\nx" << "# coding $Id$\nx";
    QTest::newRow("trailing comment on code") << "x = 1  # coding\n" << "x = 1  # coding\n";
    QTest::newRow("case counts") << "# CODING: utf-8\n" << "# CODING: utf-8\n";
    QTest::newRow("no word coding") << "# plain comment\n" << "# plain comment\n";
    QTest::newRow("encoding counts too") << "# vim: fileencoding=utf-8\n" << "\n";
    // Three line ends go in, one of each pair or single kind, and three LF come out; CR LF must
    // not count as two.
    QTest::newRow("CR LF and CR become LF, count kept") << "# coding: x\r\na\rb\r\n" << "\na\nb\n";
    // The text before the form feed is on the same line as the "#", so this is code with a
    // trailing comment and is kept.
    QTest::newRow("form feed is no line break") << "a\f# coding\nb" << "a\f# coding\nb";
}

void TestScriptText::codingLines()
{
    QFETCH(QString, code);
    QFETCH(QString, compiled);
    QCOMPARE(tvk::pythonsource::withoutCodingLines(code), compiled);
}

void TestScriptText::compileName()
{
    QCOMPARE(tvk::pythonsource::compileName(std::nullopt), QStringLiteral("tarvisk_call_PythonCode"));
    QCOMPARE(tvk::pythonsource::compileName(QStringLiteral("/work/tools/fix.py")), QStringLiteral("fix.py"));
    // Backslashes split the path on every platform here, not only on Windows.
    QCOMPARE(tvk::pythonsource::compileName(QStringLiteral("C:\\tools\\fix.py")), QStringLiteral("fix.py"));
}

void TestScriptText::melSource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");

    QTest::newRow("plain") << "/mel/a.mel" << R"(source "/mel/a.mel";)";
    // In a MEL string a backslash starts an escape, so the separators are turned into slashes.
    QTest::newRow("backslashes become slashes") << R"(C:\my scripts\a.mel)" << R"(source "C:/my scripts/a.mel";)";
    QTest::newRow("quotes stay inside the literal")
        << R"(/mel/it's "x".mel)" << R"(source "/mel/it's \"x\".mel";)";
    // The quote that would end the literal is escaped, which leaves the system call as mere
    // characters of a file name.
    QTest::newRow("no MEL gets in") << R"(/m/a.mel"; system("rm -rf ~"); ")"
                                    << R"(source "/m/a.mel\"; system(\"rm -rf ~\"); \"";)";
    // The path holds a real line break and a real tab; the raw string expects the two-character
    // escapes in their place.
    QTest::newRow("control characters") << "/m/a\nb\tc.mel" << R"(source "/m/a\nb\tc.mel";)";
}

void TestScriptText::melSource()
{
    QFETCH(QString, path);
    QFETCH(QString, command);
    QCOMPARE(tvk::melcommand::sourceFile(path), command);
}

void TestScriptText::folderPart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");

    QTest::newRow("bare name") << "job.sh" << "";
    QTest::newRow("absolute") << "/work/jobs/job.sh" << "/work/jobs";
    QTest::newRow("relative") << "jobs/job.sh" << "jobs";
    QTest::newRow("doubled separator") << "/work//job.sh" << "/work";
    // The separator stays here; without it the result would be empty, the same as for a bare name.
    QTest::newRow("root") << "/job.sh" << "/";
#ifdef Q_OS_WIN
    QTest::newRow("drive root") << "C:\\job.bat" << "C:\\";
    QTest::newRow("backslashes") << "C:\\jobs\\job.bat" << "C:\\jobs";
#else
    // Without a slash the whole text is one file name, so there is no folder part.
    QTest::newRow("backslash is a name character") << "C:\\jobs\\job.bat" << "";
#endif
}

void TestScriptText::folderPart()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(tvk::folderpart::of(path), folder);
}

void TestScriptText::existingFolder()
{
    QTemporaryDir dir;
    const QString inside = dir.filePath(QStringLiteral("job.sh"));
    // The file job.sh is never created: only its folder has to exist. Comparing QDir objects
    // leaves out differences in how the same folder is spelled.
    QCOMPARE(QDir(tvk::folderpart::existing(inside)), QDir(dir.path()));
    // A bare name has no folder to offer, and in the next check the folder "no" does not exist;
    // both must throw.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, tvk::folderpart::existing(QStringLiteral("job.sh")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, tvk::folderpart::existing(dir.filePath(QStringLiteral("no/job.sh"))));
}

void TestScriptText::scriptLineEnds()
{
#ifdef Q_OS_WIN
    const QString end = QStringLiteral("\r\n");
#else
    const QString end = QStringLiteral("\n");
#endif
    // The input mixes CR LF, LF and CR, and each becomes one platform line end, so four ends stay
    // four.
    QCOMPARE(tvk::temporaryscript::withScriptLineEnds(QStringLiteral("a\r\nb\nc\rd\n")),
             QStringLiteral("a") + end + "b" + end + "c" + end + "d" + end);
}

// These checks need no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestScriptText)
#include "tst_scripttext.moc"
