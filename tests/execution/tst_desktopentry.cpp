/*
 * Checks how the text of a desktop entry becomes a command line, and which texts are turned down.
 * Table rows hold whole entry texts, many of them built by entry(), which go through
 * DesktopEntry::parse() and then command(). The result is compared with a list of arguments or has
 * to be a std::runtime_error. The paths given to parse() are plain text here: nothing is read from
 * disk.
 */
#include "common/DesktopEntry.h"

#include <QTest>

#include <stdexcept>

using tvk::DesktopEntry;

class TestDesktopEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void command_data();
    void command();
    void refused_data();
    void refused();
    void valueIsUnescaped();
};

namespace {

// `exec` is pasted in unchanged, so a caller writes both the value escapes and the quoting itself.
// `extra` lands after Exec in the same group and has to bring its own line end. The Name and Icon
// set here are what the %c and %i row expects back.
QByteArray entry(const QByteArray& exec, const QByteArray& extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=Paint It\nIcon=paint\nExec=" + exec + "\n" + extra;
}

} // namespace

void TestDesktopEntry::command_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("command");

    QTest::newRow("plain words") << entry("/usr/bin/paint --new  -v") << QStringList{"/usr/bin/paint", "--new", "-v"};
    // A word that is just a file code vanishes, while --open=%u keeps its fixed part and stays as
    // "--open=".
    QTest::newRow("file codes give no argument")
        << entry("paint %f %U --open=%u") << QStringList{"paint", "--open="};
    QTest::newRow("icon, name and file") << entry("paint %i --title=%c --from %k")
                                         << QStringList{"paint", "--icon", "paint", "--title=Paint It", "--from",
                                                        "/apps/paint.desktop"};
    QTest::newRow("literal percent") << entry("paint --zoom=50%%") << QStringList{"paint", "--zoom=50%"};
    // Two layers come off in turn: the value escapes turn \\" into \", then the quoting turns that
    // into a bare quote. In the same way \\$HOME ends as $HOME, and %f survives because it is
    // inside quotes.
    QTest::newRow("quoted argument keeps spaces and codes")
        << entry(R"(sh -c "echo \\"a  b\\" \\$HOME %f")") << QStringList{"sh", "-c", R"(echo "a  b" $HOME %f)"};
    // \s and \t become a blank and a tab before the value is split, so this gives three arguments,
    // not one.
    QTest::newRow("string escapes first") << entry(R"(paint\s--new\t-v)") << QStringList{"paint", "--new", "-v"};
    // Four backslashes become two as a value and one as a quoted argument.
    QTest::newRow("escaped backslash in quotes")
        << entry(R"(paint "C:\\\\x")") << QStringList{"paint", R"(C:\x)"};
    QTest::newRow("other groups ignored")
        << QByteArray("[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nType=Application\nExec=right\n"
                      "[Desktop Action Old]\nExec=also wrong\n")
        << QStringList{"right"};
    QTest::newRow("first key wins, comments skipped")
        << QByteArray("# Exec=comment\n[Desktop Entry]\nType=Application\nExec=one\nExec=two\n") << QStringList{"one"};
}

void TestDesktopEntry::command()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, command);
    QCOMPARE(DesktopEntry::parse(text, QStringLiteral("/apps/paint.desktop")).command(), command);
}

void TestDesktopEntry::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("link, not application") << QByteArray("[Desktop Entry]\nType=Link\nURL=https://x\n");
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\nName=x\n");
    QTest::newRow("only file codes") << entry("%F");
    QTest::newRow("unbalanced quote") << entry("\"paint --new");
    QTest::newRow("Exec outside the group") << QByteArray("Exec=paint\n[Desktop Entry]\nType=Application\n");
}

void TestDesktopEntry::refused()
{
    QFETCH(QByteArray, text);
    // Both calls are inside the check, so a row passes whichever of the two throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DesktopEntry::parse(text, QStringLiteral("/x.desktop")).command());
}

void TestDesktopEntry::valueIsUnescaped()
{
    // After the C++ literal is read, the value is /my\sfolder\\sub: \s gives a blank and the
    // double backslash a single one.
    const DesktopEntry e = DesktopEntry::parse(entry("x", "Path=/my\\sfolder\\\\sub\n"), QStringLiteral("/x.desktop"));
    QCOMPARE(e.value(QStringLiteral("Path")), QStringLiteral("/my folder\\sub"));
    QCOMPARE(e.value(QStringLiteral("Missing")), QString());
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
