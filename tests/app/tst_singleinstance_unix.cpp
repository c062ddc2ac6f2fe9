/*
 * Checks who may reach a running palette and what a second start does, using real sockets,
 * processes and signals. Most tests serve a palette inside this process and call it from outside,
 * so they must keep the event loop turning while they wait: a blocking wait would stop the very
 * palette that has to answer. Socket names are derived from the preset root's identity and the
 * runtime folder, which initTestCase sets once and started programs inherit. That is how the test
 * can work out the name another process listens on.
 */
#include "TestEnvironment.h"
#include "app/InstanceServer.h"
#include "app/ResidentPalette.h"
#include "app/SingleInstance.h"
#include "app/SummonMessage.h"
#include "mainwindow/tarvisk.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tvk;

// One palette per user and preset root: the standalone program started
// again, as a separate process, against a palette that this test runs (or
// another program that it started).
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondStartShowsTheRunningPaletteAndEnds();
    void anotherRootOpensAPaletteOfItsOwn();
    void aNameLeftByACrashedPaletteIsTakenOver();
    void aFrozenPaletteDoesNotHoldASecondStart();
    void theSocketIsPrivateToTheUser();
    void anotherUserCannotReachThePalette();
    void anotherUserIsDroppedEvenWhereTheSocketIsOpen();
    void hostileMessagesAreDropped_data();
    void hostileMessagesAreDropped();

private:
    // The order of the members matters: they are destroyed from the last to the first, so the
    // resident part goes before the window it refers to, and the window before the folder it was
    // opened on.
    struct Palette {
        QTemporaryDir root;
        std::unique_ptr<tarvisk> window;
        std::unique_ptr<ResidentPalette> resident;
        QString identity() const { return SingleInstance::identityOf(root.path()); }
        // The full path of the socket, worked out anew on each call. The reason for a failure is
        // dropped here, so a caller sees no more than the name.
        QString serverName() const
        {
            QString problem;
            return SingleInstance::serverNameOf(identity(), problem);
        }
    };
    // A palette of a fresh preset root, hidden and listening.
    static std::unique_ptr<Palette> servingPalette();
    static QString program();
    static QStringList socketsIn(const QString& folder);
    static QString serverNameOf(const QString& root);
    // Runs python3 as the user "nobody" with `script`; its output.
    static QByteArray runAsNobody(const QString& script, const QStringList& arguments);

    QTemporaryDir m_runtime;
    std::optional<ScopedEnv> m_runtimeEnv;
};

// The variable has to be set before any palette is made or program started, since both derive
// their socket's folder from it.
void TestSingleInstance::initTestCase()
{
    // The test's own runtime folder (private, as QTemporaryDir makes it):
    // its palettes and the programs it starts meet nobody else's.
    qRegisterMetaType<QLocalSocket*>();
    QVERIFY(m_runtime.isValid());
    m_runtimeEnv.emplace("XDG_RUNTIME_DIR", m_runtime.path());
}

// Builds the window, claims the name for its root and hands the claimed server to the resident
// part, which serves from then on. The window is prepared but not shown, so a test can take
// visibility as proof that a request got through.
std::unique_ptr<TestSingleInstance::Palette> TestSingleInstance::servingPalette()
{
    auto palette = std::make_unique<Palette>();
    palette->window = std::make_unique<tarvisk>(palette->root.path());
    palette->window->prepare();
    SingleInstance::Claim claim = SingleInstance::claim(palette->identity());
    // A QVERIFY cannot be used here, as it returns without a value; a palette that does not serve
    // would make the tests' results meaningless, so the run ends.
    if (claim.outcome != SingleInstance::Claim::Outcome::Serving)
        qFatal("the palette does not serve: %s", qPrintable(claim.problem));
    ResidentPalette::Parts parts;
    parts.server = std::move(claim.server);
    palette->resident = std::make_unique<ResidentPalette>(*palette->window, std::move(parts));
    return palette;
}

QString TestSingleInstance::program()
{
    return QStringLiteral(TARVISK_PACKAGE_DIR "/tarvisk");
}

// Sockets are listed only with QDir::System. The name pattern alone would also let a lock file
// through, such as tarvisk-ab12.lock; the expression accepts nothing after the hexadecimal digits.
QStringList TestSingleInstance::socketsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("tarvisk-*")}, QDir::System | QDir::Files).filter(
        QRegularExpression(QStringLiteral("^tarvisk-[0-9a-f]+$")));
}

QString TestSingleInstance::serverNameOf(const QString& root)
{
    QString problem;
    return SingleInstance::serverNameOf(SingleInstance::identityOf(root), problem);
}

QByteArray TestSingleInstance::runAsNobody(const QString& script, const QStringList& arguments)
{
    QProcess python;
    // Runs in the child between fork and exec. The groups and the group id are changed first,
    // because after setuid the process no longer has the right to change them. With _exit the
    // child leaves without running the exit handlers it copied from this process.
    python.setChildProcessModifier([] {
        // 65534: "nobody" on Debian; any user but this one will do.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    // A folder that user may enter.
    python.setWorkingDirectory(QStringLiteral("/"));
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForStarted())
        return "not started: " + python.errorString().toUtf8();
    // Waits by turning the event loop, not with waitForFinished: the server that the script talks
    // to lives in this thread.
    while (python.state() != QProcess::NotRunning)
        QTest::qWait(20);
    // Error output is appended, so a Python traceback shows up in the compared text. A child that
    // could not change its user prints nothing, which matches neither "refused" nor "dropped".
    return python.readAllStandardOutput().trimmed() + python.readAllStandardError().trimmed();
}

void TestSingleInstance::secondStartShowsTheRunningPaletteAndEnds()
{
    const std::unique_ptr<Palette> palette = servingPalette();
    QLineEdit* filter = palette->window->widgets().filter;
    // Text put in beforehand, so that the selection checked below shows that a summons selects the
    // old filter for overtyping.
    filter->setText(QStringLiteral("render"));
    QVERIFY(!palette->window->ui->isVisible());

    QProcess second;
    second.start(program(), {palette->root.path()});
    QVERIFY(second.waitForStarted());
    // The palette answers from this test's event loop.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());

    QVERIFY(palette->window->ui->isVisible());
    QTRY_VERIFY(palette->window->ui->isActiveWindow());
    QVERIFY(filter->hasFocus());
    QCOMPARE(filter->selectedText(), QStringLiteral("render"));
    // It opened no palette of its own: only the running one's socket.
    QCOMPARE(socketsIn(m_runtime.path()), QStringList{QFileInfo(palette->serverName()).fileName()});
}

// The identity includes the preset root, so a start with another root must neither summon the
// first palette nor end. The socket's appearance is the sign that the other program got as far as
// listening.
void TestSingleInstance::anotherRootOpensAPaletteOfItsOwn()
{
    const std::unique_ptr<Palette> palette = servingPalette();
    QTemporaryDir otherRoot;
    QProcess other;
    other.start(program(), {otherRoot.path()});
    QVERIFY(other.waitForStarted());
    // Its own palette listens beside the first one.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(serverNameOf(otherRoot.path())), 30000);
    QCOMPARE(other.state(), QProcess::Running);
    QVERIFY(!palette->window->ui->isVisible());
    other.kill();
    other.waitForFinished();
}

void TestSingleInstance::aNameLeftByACrashedPaletteIsTakenOver()
{
    QTemporaryDir root;
    const QString identity = SingleInstance::identityOf(root.path());
    QString problem;
    const QString name = SingleInstance::serverNameOf(identity, problem);
    QVERIFY2(!name.isEmpty(), qPrintable(problem));
    // A socket bound and never closed by its program: what a crash leaves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // Strictly less, so that the zero-filled address keeps a terminating null after the path.
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // bind creates the file, and closing the descriptor does not remove it. What stays is a name
    // that exists with nobody listening, so a claim that looked only for the file would take it
    // for a live palette.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(name));

    SingleInstance::Claim claim = SingleInstance::claim(identity);
    QCOMPARE(claim.outcome, SingleInstance::Claim::Outcome::Serving);
    QVERIFY(claim.problem.isEmpty());
    QLocalSocket client;
    // The claim is still in scope and holds the server, so the connection shows that the name now
    // leads to a real listener.
    client.connectToServer(name);
    QVERIFY(client.waitForConnected(5000));
}

// A stopped process keeps its listening socket, so the second start can connect but gets no reply.
// It has to give up waiting, say so in one line and open its own palette instead of hanging or
// ending.
void TestSingleInstance::aFrozenPaletteDoesNotHoldASecondStart()
{
    QTemporaryDir root;
    QProcess first;
    first.start(program(), {root.path()});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(serverNameOf(root.path())), 30000);
    // Listening, and done with the start's lock.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(serverNameOf(root.path()) + QStringLiteral(".lock")), 30000);
    // Frozen: it holds its name and takes no calls.
    QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);

    QProcess second;
    second.start(program(), {root.path()});
    QVERIFY(second.waitForStarted());
    QByteArray errors;
    // Each read empties the buffer and the condition is evaluated again and again, so the pieces
    // are added up; the text may arrive in parts.
    QTRY_VERIFY_WITH_TIMEOUT((errors += second.readAllStandardError()).contains("tarvisk: "), 30000);
    QTRY_VERIFY(errors.indexOf('\n', errors.indexOf("tarvisk: ")) > 0);
    // One line of its own, and a palette of its own that stays open.
    QList<QByteArray> lines;
    // Other libraries may write to the error output too, so only lines that begin with the
    // program's name are counted.
    for (const QByteArray& line : errors.trimmed().split('\n')) {
        if (line.startsWith("tarvisk"))
            lines.append(line);
    }
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("tarvisk: ") && lines[0].contains("does not answer"), lines[0].constData());
    // Gives a program that reports and then exits the time to do so, before it is taken as still
    // running.
    QTest::qWait(200);
    QCOMPARE(second.state(), QProcess::Running);

    second.kill();
    second.waitForFinished();
    ::kill(pid_t(first.processId()), SIGCONT);
    first.kill();
    first.waitForFinished();
}

void TestSingleInstance::theSocketIsPrivateToTheUser()
{
    const std::unique_ptr<Palette> palette = servingPalette();
    struct stat folder = {};
    QCOMPARE(::stat(QFile::encodeName(QFileInfo(palette->serverName()).absolutePath()).constData(), &folder), 0);
    QCOMPARE(folder.st_uid, ::geteuid());
    // The mask covers the six bits for group and others: 0700 leaves 0, whereas 0750 would leave
    // 050.
    QCOMPARE(folder.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
    struct stat socket = {};
    QCOMPARE(::stat(QFile::encodeName(palette->serverName()).constData(), &socket), 0);
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_uid, ::geteuid());
    QCOMPARE(socket.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));

    // A runtime folder that others may enter is refused: no socket there.
    QTemporaryDir open;
    // One hexadecimal digit each for owner, user, group and others, which makes the mode 0777.
    QVERIFY(QFile::setPermissions(open.path(), QFile::Permissions(0x7777)));
    // From here on a name is derived from the open folder, so palette->serverName() would no
    // longer give the running palette's socket.
    ScopedEnv runtime("XDG_RUNTIME_DIR", open.path());
    QString problem;
    const QString name = SingleInstance::serverNameOf(QStringLiteral("/r"), problem);
    // Two results are accepted: no name at all, or a name in some other folder that is closed to
    // group and others.
    if (!name.isEmpty()) {
        struct stat chosen = {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &chosen), 0);
        QCOMPARE(chosen.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
    }
}

// Takes the socket's path and the message, and prints one word for what happened. An empty read
// means that the other end closed; a reset counts the same, since closing with unread data can
// cause one. The newline is added here, which is why callers chop the last one off their message.
const char nobodyClient[] = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
try:
    s.connect(sys.argv[1])
except OSError as e:
    print("refused", e.errno)
    sys.exit(0)
s.sendall(sys.argv[2].encode() + b"\n")
try:
    print("dropped" if s.recv(64) == b"" else "answered")
except ConnectionResetError:
    print("dropped")
)";

void TestSingleInstance::anotherUserCannotReachThePalette()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    const std::unique_ptr<Palette> palette = servingPalette();
    const QByteArray message = summonmessage::show(palette->identity()).chopped(1);
    const QByteArray said = runAsNobody(QString::fromLatin1(nobodyClient),
                                        {palette->serverName(), QString::fromUtf8(message)});
    QVERIFY2(said.startsWith("refused"), said.constData());
    // Time for a request to take effect, had one arrived after all.
    QTest::qWait(100);
    QVERIFY(!palette->window->ui->isVisible());
}

void TestSingleInstance::anotherUserIsDroppedEvenWhereTheSocketIsOpen()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    // A socket that anybody may reach, in a folder anybody may enter: only
    // the palette's own check of who is calling stands in the way.
    QTemporaryDir open;
    QVERIFY(QFile::setPermissions(open.path(), QFile::Permissions(0x7777)));
    auto listening = std::make_unique<QLocalServer>();
    // Has to be set before listen, which applies it to the socket it creates.
    listening->setSocketOptions(QLocalServer::WorldAccessOption);
    QVERIFY(listening->listen(open.filePath(QStringLiteral("palette"))));
    const QString name = listening->fullServerName();
    InstanceServer server(std::move(listening), QStringLiteral("/r"));
    QSignalSpy shows(&server, &InstanceServer::showRequested);
    // Plays the palette's part by answering each accepted request at once. Without it, a call that
    // got through would wait for its answer.
    connect(&server, &InstanceServer::showRequested, &server, &InstanceServer::answerShown);

    const QString message = QString::fromUtf8(summonmessage::show(QStringLiteral("/r")).chopped(1));
    // The exact word matters: "refused" would mean that the client never connected and the check
    // of the caller was not reached.
    QCOMPARE(runAsNobody(QString::fromLatin1(nobodyClient), {name, message}), QByteArray("dropped"));
    QCOMPARE(shows.size(), 0);

    // The same message from this user is answered: the check is what
    // stopped the other.
    QLocalSocket own;
    own.connectToServer(name);
    QVERIFY(own.waitForConnected(5000));
    own.write(summonmessage::show(QStringLiteral("/r")));
    QTRY_COMPARE(shows.size(), 1);
}

// The placeholders stand for values that exist only once the palette is made; the test function
// fills them in. Apart from the last two, the rows carry the proper header, so they get past it
// and are judged by what follows.
void TestSingleInstance::hostileMessagesAreDropped_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray header("tarvisk-summon 1\n");
    QTest::newRow("run an item") << header + "run\nsample\nTerminal\n";
    // Names the right root, so the extra line alone is the reason to drop it: the whole message
    // must go, not just the surplus.
    QTest::newRow("a command after the show") << header + "show\n<root>\ntouch <marker>\n";
    QTest::newRow("another root") << header + "show\n/elsewhere\n";
    QTest::newRow("oversized") << header + "show\n" + QByteArray(1 << 20, 'a') + "\n";
    // The length is given because the first byte is null; without it the array would be empty.
    QTest::newRow("garbage") << QByteArray("\x00\x01\x02\xff", 4);
    QTest::newRow("shell text") << QByteArray("$(touch <marker>)\n");
}

void TestSingleInstance::hostileMessagesAreDropped()
{
    QFETCH(QByteArray, message);
    const std::unique_ptr<Palette> palette = servingPalette();
    const QString marker = palette->root.filePath(QStringLiteral("marker"));
    message.replace("<root>", palette->identity().toUtf8()).replace("<marker>", QFile::encodeName(marker));

    QLocalSocket client;
    client.connectToServer(palette->serverName());
    QVERIFY(client.waitForConnected(5000));
    client.write(message);
    // The palette hangs up without an answer.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 10000);
    // Data received before the hang-up can still be read after it, so an answer would show here.
    QCOMPARE(client.readAll(), QByteArray());
    QVERIFY(!palette->window->ui->isVisible());
    QVERIFY(!QFileInfo::exists(marker));
}

// The application comes first, because widgets need it, and so it outlives the test object.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance_unix.moc"
