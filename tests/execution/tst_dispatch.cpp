#include "DroppableListView.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "tarvisk.h"

#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

// Items whose Python code writes its item's name into a marker file show
// which item a click ran, and whether one ran at all.
class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void unknownKeyShowsErrorAndRunsNothing_data();
    void unknownKeyShowsErrorAndRunsNothing();
    void filteredRowRunsTheItemShown();
    void programTypeChoosesTheArgument_data();
    void programTypeChoosesTheArgument();
    void hostLanguageFailsWithoutBox();
    void clickFailureLeavesWindowWorking();

private:
    QString marker() const { return m_dir->filePath(QStringLiteral("marker.txt")); }
    QString markerCode(const QString& text) const
    {
        return QStringLiteral("open(r'%1', 'w').write('%2')").arg(marker(), text);
    }
    // Appends an item and returns its index in the filtered view.
    QModelIndex addItem(const QString& name, const QString& language, const QString& type, const QString& path,
                        const QString& code);

    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDispatch::init()
{
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_shown = testenv::showWindow();
    m_window = m_shown->window.get();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestDispatch::cleanup()
{
    m_shown.reset();
    m_dialogs.reset();
}

QModelIndex TestDispatch::addItem(const QString& name, const QString& language, const QString& type,
                                  const QString& path, const QString& code)
{
    m_window->itemsModel->appendRow(
        m_window->createItem(name, QString(), language, type, path, code, QStringLiteral("about ") + name));
    const QModelIndex source = m_window->itemsModel->index(m_window->itemsModel->rowCount() - 1, 0);
    return m_window->itemsProxyModel->mapFromSource(source);
}

void TestDispatch::unknownKeyShowsErrorAndRunsNothing_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("type");
    QTest::newRow("exe_code") << QStringLiteral("exe") << QStringLiteral("code");
    QTest::newRow("_file") << QString() << QStringLiteral("file");
    QTest::newRow("Python_code") << QStringLiteral("Python") << QStringLiteral("code");
    QTest::newRow("python_Code") << QStringLiteral("python") << QStringLiteral("Code");
    QTest::newRow("python_") << QStringLiteral("python") << QString();
}

void TestDispatch::unknownKeyShowsErrorAndRunsNothing()
{
    QFETCH(QString, language);
    QFETCH(QString, type);
    const QString script = m_dir->filePath(QStringLiteral("item.py"));
    testenv::writeFile(script, markerCode(QStringLiteral("file")).toUtf8());
    m_window->itemClicked(addItem(QStringLiteral("odd"), language, type, script, markerCode(QStringLiteral("code"))));

    const QList<RecordingDialogs::Shown> boxes = m_dialogs->ofKind(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().parent.data(), static_cast<QWidget*>(m_window->ui.data()));
    QCOMPARE(boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(boxes.first().text, QStringLiteral("unknown program type: %1_%2").arg(language, type));
    QVERIFY(!QFile::exists(marker()));
}

void TestDispatch::filteredRowRunsTheItemShown()
{
    for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")})
        addItem(name, QStringLiteral("python"), QStringLiteral("code"), QString(), markerCode(name));
    m_window->widgets().filter->setText(QStringLiteral("gamma"));
    QCOMPARE(m_window->itemsProxyModel->rowCount(), 1);

    m_window->itemClicked(m_window->itemsProxyModel->index(0, 0));
    QCOMPARE(testenv::readFile(marker()), QByteArray("gamma"));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestDispatch::programTypeChoosesTheArgument_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("file gets the path") << QStringLiteral("file");
    QTest::newRow("code gets the code") << QStringLiteral("code");
}

void TestDispatch::programTypeChoosesTheArgument()
{
    QFETCH(QString, type);
    const QString script = m_dir->filePath(QStringLiteral("item.py"));
    testenv::writeFile(script, markerCode(QStringLiteral("file")).toUtf8());
    m_window->itemClicked(addItem(QStringLiteral("both"), QStringLiteral("python"), type, script,
                                  markerCode(QStringLiteral("code"))));
    QCOMPARE(QString::fromUtf8(testenv::readFile(marker())), type);
}

void TestDispatch::hostLanguageFailsWithoutBox()
{
    // Standalone has no 3ds Max: the runner is reached and its failure is
    // left to the click's caller.
    const QModelIndex index =
        addItem(QStringLiteral("max"), QStringLiteral("MaxScript"), QStringLiteral("code"), QString(), "box()");
    QVERIFY_THROWS_EXCEPTION(std::exception, m_window->itemClicked(index));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestDispatch::clickFailureLeavesWindowWorking()
{
    const QModelIndex failing = addItem(QStringLiteral("max"), QStringLiteral("MaxScript"), QStringLiteral("file"),
                                        QStringLiteral("/x.ms"), QString());
    const QModelIndex working = addItem(QStringLiteral("ok"), QStringLiteral("python"), QStringLiteral("code"),
                                        QString(), markerCode(QStringLiteral("ok")));
    // As the list view delivers a click: the failure ends there.
    Q_EMIT m_window->widgets().itemList->clicked(failing);
    Q_EMIT m_window->widgets().itemList->clicked(working);
    QCOMPARE(testenv::readFile(marker()), QByteArray("ok"));
    QVERIFY(m_dialogs->shown.isEmpty());
}

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
