#include "TestEnvironment.h"
#include "execution/BatchCommand.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// How a batch file's command line is formed from its first line.
class TestBatchCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandOfFile_data();
    void commandOfFile();
    void unreadableFilesGoToTheShell();
};

void TestBatchCommand::commandOfFile_data()
{
    // Expected: the command with <file> for the batch file and <dir>/ for its folder.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    const QString file = QStringLiteral("<file>");
    QTest::newRow("no #! line") << QByteArray("echo hi\n") << QStringList{"/bin/sh", file};
    QTest::newRow("empty file") << QByteArray() << QStringList{"/bin/sh", file};
    QTest::newRow("#! not at the start") << QByteArray(" #!/bin/bash\n") << QStringList{"/bin/sh", file};
    QTest::newRow("#! naming nothing") << QByteArray("#!  \t\necho hi\n") << QStringList{"/bin/sh", file};
    QTest::newRow("interpreter") << QByteArray("#!/bin/bash\necho hi\n") << QStringList{"/bin/bash", file};
    QTest::newRow("blanks around it") << QByteArray("#! \t/bin/bash \t\n") << QStringList{"/bin/bash", file};
    QTest::newRow("one argument") << QByteArray("#!/usr/bin/env python3\n")
                                  << QStringList{"/usr/bin/env", "python3", file};
    QTest::newRow("the rest is one argument")
        << QByteArray("#!/usr/bin/env -S bash -e  \nx\n") << QStringList{"/usr/bin/env", "-S bash -e", file};
    QTest::newRow("CR LF line end") << QByteArray("#!/bin/bash -e\r\necho\r\n")
                                    << QStringList{"/bin/bash", "-e", file};
    QTest::newRow("no line end") << QByteArray("#!/bin/bash") << QStringList{"/bin/bash", file};
    QTest::newRow("relative interpreter") << QByteArray("#!tools/run it\n")
                                          << QStringList{"<dir>/tools/run", "it", file};
    // To Qt, a path that starts with ':' names a resource; to the kernel it
    // is a file in the working folder.
    QTest::newRow("relative interpreter with a colon") << QByteArray("#!:run it\n")
                                                       << QStringList{"<dir>/:run", "it", file};
    QTest::newRow("shell characters stay text")
        << QByteArray("#!/bin/echo $(touch x); `id` \"a b\"\n")
        << QStringList{"/bin/echo", "$(touch x); `id` \"a b\"", file};
}

void TestBatchCommand::commandOfFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // A name a shell would split and expand: it must arrive whole.
    const QString path = dir.filePath(QStringLiteral("my jobs/it's $HOME; a*.sh"));
    testenv::writeFile(path, content);
    for (QString& part : expected) {
        part.replace(QStringLiteral("<file>"), path);
        part.replace(QStringLiteral("<dir>"), dir.filePath(QStringLiteral("my jobs")));
    }
    QCOMPARE(tvk::batchcommand::forFile(path), expected);
}

void TestBatchCommand::unreadableFilesGoToTheShell()
{
    // The shell then reports what is wrong, as it did before "#!" was read.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.sh"));
    QCOMPARE(tvk::batchcommand::forFile(missing), (QStringList{"/bin/sh", missing}));
    QCOMPARE(tvk::batchcommand::forFile(dir.path()), (QStringList{"/bin/sh", dir.path()}));
}

QTEST_GUILESS_MAIN(TestBatchCommand)
#include "tst_batchcommand.moc"
