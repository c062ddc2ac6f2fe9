// The error output: stderr of the process unless a writer (a host's script
// console) has taken it over.

#include "common/FailureReport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// What the block writes on file descriptor 2.
template <typename Block>
QByteArray processStderrOf(Block&& block)
{
#ifdef Q_OS_UNIX
    QTemporaryFile capture;
    if (!capture.open())
        throw std::runtime_error("no temporary file");
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    block();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile written(capture.fileName());
    written.open(QIODevice::ReadOnly);
    return written.readAll();
#else
    block();
    return QByteArray();
#endif
}

} // namespace

class TestFailureReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
#ifndef Q_OS_UNIX
        QSKIP("reads file descriptor 2 back through POSIX calls");
#endif
    }
    void cleanup() { tvk::setErrorOutput({}); }

    void standaloneGoesToProcessStderr_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("one line") << QStringLiteral("boom")
                                  << QByteArray("tarvisk: running the item failed: boom\n");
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
        const std::runtime_error failure(message.toStdString());
        QCOMPARE(processStderrOf([&] { tvk::reportFailure("running the item", failure); }), written);
    }

    void writerTakesOverTheErrorOutput()
    {
        QStringList console;
        tvk::setErrorOutput([&console](const QString& text) {
            console << text;
            return true;
        });
        const QByteArray hidden = processStderrOf([] {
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
        QCOMPARE(attempts, 1);
    }

    void emptyWriterGivesStderrBack()
    {
        QStringList console;
        tvk::setErrorOutput([&console](const QString& text) {
            console << text;
            return true;
        });
        tvk::setErrorOutput({});
        QCOMPARE(processStderrOf([] { tvk::writeErrorOutput(QStringLiteral("back\n")); }), QByteArray("back\n"));
        QVERIFY(console.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFailureReport)
#include "tst_failurereport.moc"
