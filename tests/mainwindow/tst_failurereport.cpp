// The error output: stderr of the process unless a writer (a host's script
// console) has taken it over.

#include "common/FailureReport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <QDir>

#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// What the block writes on file descriptor 2.
template <typename Block>
QByteArray processStderrOf(Block&& block)
{
    QTemporaryFile capture;
    if (!capture.open())
        throw std::runtime_error("no temporary file");
    // Text buffered before the swap must still go to the old target, not into the capture.
    std::fflush(stderr);
#ifdef Q_OS_WIN
    // _dup2() needs a descriptor of the C runtime, so the file is opened a second time by its
    // name.
    const int target = _wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(capture.fileName()).utf16()),
                              _O_WRONLY | _O_BINARY);
    if (target < 0)
        throw std::runtime_error("cannot write the temporary file");
    const int saved = _dup(2);
    _dup2(target, 2);
    // Descriptor 2 now refers to the file by itself, so this one is no longer needed.
    _close(target);
    block();
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
#else
    const int saved = dup(2);
    // Swapping the descriptor, not the stream, also catches output that does not pass through
    // `stderr`.
    dup2(capture.handle(), 2);
    block();
    // Must come before descriptor 2 is put back, or text still in the buffer would land on the
    // real error output and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
#endif
    // Read through a new QFile, which begins at the start; the descriptor of `capture` shares its
    // position with descriptor 2, and the writes have moved that to the end.
    QFile written(capture.fileName());
    written.open(QIODevice::ReadOnly);
    QByteArray bytes = written.readAll();
#ifdef Q_OS_WIN
    // The error output is a text stream there: its lines end in CR LF.
    bytes.replace("\r\n", "\n");
#endif
    return bytes;
}

} // namespace

// The tests compare the exact bytes that reach descriptor 2 with what a writer was handed. The
// writer set by tvk::setErrorOutput() outlives the test function that set it, so cleanup() has to
// undo it.
class TestFailureReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and data row, also a failed one. The writers below hold
    // references to local variables, which are gone by then.
    void cleanup() { tvk::setErrorOutput({}); }

    void standaloneGoesToProcessStderr_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("one line") << QStringLiteral("boom")
                                  << QByteArray("tarvisk: running the item failed: boom\n");
        // The message brings its own newline and gets no second one, while "boom" above has one
        // added.
        QTest::newRow("a trace ends its own line")
            << QStringLiteral("Traceback:\n  here\nRuntimeError: x\n")
            << QByteArray("tarvisk: running the item failed: Traceback:\n  here\nRuntimeError: x\n");
        QTest::newRow("non-ASCII") << QStringLiteral("kein Ordner »Ü«")
                                     << QStringLiteral("tarvisk: running the item failed: kein Ordner »Ü«\n").toUtf8();
    }

    void standaloneGoesToProcessStderr()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, written);
        // toStdString() gives UTF-8, so the "Ü" row goes in with the same encoding its expected
        // bytes have.
        const std::runtime_error failure(message.toStdString());
        QCOMPARE(processStderrOf([&] { tvk::reportFailure("running the item", failure); }), written);
    }

    void writerTakesOverTheErrorOutput()
    {
        QStringList console;
        // Returning true tells that the text was taken; `hidden` stays empty because of it.
        tvk::setErrorOutput([&console](const QString& text) {
            console << text;
            return true;
        });
        const QByteArray hidden = processStderrOf([] {
            // The exception is reported and goes no further, so the next line still runs and the
            // console gets both texts in order.
            tvk::runReported("the item menu", [] { throw std::runtime_error("no menu"); });
            tvk::writeErrorOutput(QStringLiteral("tarvisk: a line of its own\n"));
        });
        QCOMPARE(console, QStringList({QStringLiteral("tarvisk: the item menu failed: no menu\n"),
                                       QStringLiteral("tarvisk: a line of its own\n")}));
        QCOMPARE(hidden, QByteArray());
    }

    void writerThatCannotWriteFallsBackToStderr()
    {
        int attempts = 0;
        tvk::setErrorOutput([&attempts](const QString&) {
            ++attempts;
            return false;
        });
        QCOMPARE(processStderrOf([] { tvk::writeErrorOutput(QStringLiteral("still seen\n")); }),
                 QByteArray("still seen\n"));
        // The writer is asked once for the text and not tried again before stderr gets it.
        QCOMPARE(attempts, 1);
    }

    void emptyWriterGivesStderrBack()
    {
        QStringList console;
        tvk::setErrorOutput([&console](const QString& text) {
            console << text;
            return true;
        });
        // Nothing has been written so far, so an empty `console` at the end shows that the first
        // writer was not called after being replaced.
        tvk::setErrorOutput({});
        QCOMPARE(processStderrOf([] { tvk::writeErrorOutput(QStringLiteral("back\n")); }), QByteArray("back\n"));
        QVERIFY(console.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFailureReport)
#include "tst_failurereport.moc"
