// The host-mode decision from the modules a Python could import.

#include "host/HostDetection.h"

#include <QSet>
#include <QStringList>
#include <QTest>

class TestHostDetection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decide_data()
    {
        QTest::addColumn<QStringList>("importable");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("probed");

        const QStringList all{"pymxs", "MaxPlus", "maya"};
        QTest::newRow("nothing") << QStringList{} << QStringLiteral("Standalone") << QStringList{"pymxs", "maya"};
        QTest::newRow("maya") << QStringList{"maya"} << QStringLiteral("maya") << QStringList{"pymxs", "maya"};
        QTest::newRow("pymxs and MaxPlus") << QStringList{"pymxs", "MaxPlus"} << QStringLiteral("3dsmax") << all;
        // qtmax is asked for only after MaxPlus was not found; either one beside pymxs is enough
        // for 3dsmax.
        QTest::newRow("pymxs and qtmax") << QStringList{"pymxs", "qtmax"} << QStringLiteral("3dsmax")
                                         << QStringList{"pymxs", "MaxPlus", "qtmax", "maya"};
        QTest::newRow("pymxs alone") << QStringList{"pymxs"} << QStringLiteral("Standalone")
                                     << QStringList{"pymxs", "MaxPlus", "qtmax", "maya"};
        // Without pymxs the other two are not even asked for.
        QTest::newRow("MaxPlus and qtmax without pymxs")
            << QStringList{"MaxPlus", "qtmax"} << QStringLiteral("Standalone") << QStringList{"pymxs", "maya"};
        // maya is still probed after the 3dsmax modules were found, and it wins.
        QTest::newRow("both hosts") << QStringList{"pymxs", "MaxPlus", "maya"} << QStringLiteral("maya") << all;
    }

    void decide()
    {
        QFETCH(QStringList, importable);
        QFETCH(QString, mode);
        QFETCH(QStringList, probed);

        QStringList tried;
        const QString decided = tvk::HostDetection::decide([&](const char* name) {
            tried.append(QString::fromLatin1(name));
            return importable.contains(QString::fromLatin1(name));
        });
        QCOMPARE(decided, mode);
        // Comparing lists checks order and repeats too, so a module probed twice would fail.
        QCOMPARE(tried, probed);
    }
};

QTEST_GUILESS_MAIN(TestHostDetection)
#include "tst_hostdetection.moc"
