#include "TestEnvironment.h"
#include "app/GlobalHotKey.h"
#include "app/ResidentPalette.h"
#include "app/SummonKey.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace tvk;

// The summon key as an X server sees it: a passive grab on the root window,
// pressed through XTest on Xvfb while another program has the focus.
class TestSummonKeyX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void theKeyArrivesWithEveryLock_data();
    void theKeyArrivesWithEveryLock();
    void aHeldKeyIsOnePress();
    void aKeyHeldByAnotherProgramIsReported();
    void theKeyTogglesThePaletteOnThePointersScreen();

private:
    // Presses the summon key Ctrl+Alt+Space, with Caps Lock and Num Lock
    // on as asked, and lets go of it.
    void pressSummonKey(bool capsLock, bool numLock, bool release = true);
    void tap(KeySym keysym);
    Display* m_x = XOpenDisplay(nullptr);
};

void TestSummonKeyX11::init()
{
    QVERIFY(m_x);
}

void TestSummonKeyX11::cleanupTestCase()
{
    if (m_x)
        XCloseDisplay(m_x);
    m_x = nullptr;
}

void TestSummonKeyX11::tap(KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode(m_x, keysym);
    XTestFakeKeyEvent(m_x, code, True, CurrentTime);
    XTestFakeKeyEvent(m_x, code, False, CurrentTime);
}

void TestSummonKeyX11::pressSummonKey(bool capsLock, bool numLock, bool release)
{
    if (capsLock)
        tap(XK_Caps_Lock);
    if (numLock)
        tap(XK_Num_Lock);
    const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(m_x, XK_Alt_L);
    const KeyCode space = XKeysymToKeycode(m_x, XK_space);
    XTestFakeKeyEvent(m_x, control, True, CurrentTime);
    XTestFakeKeyEvent(m_x, alt, True, CurrentTime);
    XTestFakeKeyEvent(m_x, space, True, CurrentTime);
    if (release) {
        XTestFakeKeyEvent(m_x, space, False, CurrentTime);
        XTestFakeKeyEvent(m_x, alt, False, CurrentTime);
        XTestFakeKeyEvent(m_x, control, False, CurrentTime);
    }
    // The locks off again for the next press.
    if (capsLock)
        tap(XK_Caps_Lock);
    if (numLock)
        tap(XK_Num_Lock);
    XSync(m_x, False);
}

void TestSummonKeyX11::theKeyArrivesWithEveryLock_data()
{
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<bool>("numLock");
    QTest::newRow("no lock") << false << false;
    QTest::newRow("Caps Lock") << true << false;
    QTest::newRow("Num Lock") << false << true;
    QTest::newRow("both") << true << true;
}

void TestSummonKeyX11::theKeyArrivesWithEveryLock()
{
    QFETCH(bool, capsLock);
    QFETCH(bool, numLock);
    GlobalHotKey key;
    QCOMPARE(key.grab(*summonkey::parse(QStringLiteral("Ctrl+Alt+Space"))), GlobalHotKey::Grab::Grabbed);
    QSignalSpy pressed(&key, &GlobalHotKey::pressed);
    pressSummonKey(capsLock, numLock);
    QTRY_COMPARE(pressed.size(), 1);

    // Another key with the same modifiers is not it.
    const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L);
    XTestFakeKeyEvent(m_x, control, True, CurrentTime);
    tap(XK_Tab);
    XTestFakeKeyEvent(m_x, control, False, CurrentTime);
    XSync(m_x, False);
    QTest::qWait(100);
    QCOMPARE(pressed.size(), 1);
}

void TestSummonKeyX11::aHeldKeyIsOnePress()
{
    GlobalHotKey key;
    QCOMPARE(key.grab(*summonkey::parse(QStringLiteral("Ctrl+Alt+Space"))), GlobalHotKey::Grab::Grabbed);
    QSignalSpy pressed(&key, &GlobalHotKey::pressed);
    pressSummonKey(false, false, false);
    // The key repeats while held.
    const KeyCode space = XKeysymToKeycode(m_x, XK_space);
    for (int i = 0; i < 3; ++i)
        XTestFakeKeyEvent(m_x, space, True, CurrentTime);
    XSync(m_x, False);
    QTRY_COMPARE(pressed.size(), 1);
    QTest::qWait(100);
    QCOMPARE(pressed.size(), 1);
    XTestFakeKeyEvent(m_x, space, False, CurrentTime);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_Alt_L), False, CurrentTime);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_Control_L), False, CurrentTime);
    XSync(m_x, False);
    pressSummonKey(false, false);
    QTRY_COMPARE(pressed.size(), 2);
}

void TestSummonKeyX11::aKeyHeldByAnotherProgramIsReported()
{
    // Another client holds Ctrl+Alt+Space with Num Lock on.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const KeyCode space = XKeysymToKeycode(m_x, XK_space);
    QVERIFY(!xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, 4 | 8 | 16, space, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

    GlobalHotKey key;
    QCOMPARE(key.grab(*summonkey::parse(QStringLiteral("Ctrl+Alt+Space"))), GlobalHotKey::Grab::HeldElsewhere);

    // Nothing of it is kept: once the other lets go, the key can be had.
    xcb_disconnect(other);
    QCOMPARE(key.grab(*summonkey::parse(QStringLiteral("Ctrl+Alt+Space"))), GlobalHotKey::Grab::Grabbed);

    // The palette reports it once, on its error output and in a notice.
    key.release();
    xcb_connection_t* holder = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_request_check(
        holder, xcb_grab_key_checked(holder, 1, root, 4 | 8, space, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    QTemporaryDir root2;
    tarvisk window(root2.path());
    window.prepare();
    ResidentPalette::Parts parts;
    ResidentPalette resident(window, std::move(parts));
    QCOMPARE(resident.summonKeyGrab(), GlobalHotKey::Grab::HeldElsewhere);
    QCOMPARE(window.notices().current().size(), 1);
    QVERIFY(window.notices().current()[0].notice.text.contains(QStringLiteral("held by another program")));
    xcb_disconnect(holder);
}

void TestSummonKeyX11::theKeyTogglesThePaletteOnThePointersScreen()
{
    QTemporaryDir root;
    tarvisk window(root.path());
    window.prepare();
    // Left half off the screen, where it was last.
    window.ui->setGeometry(-300, 50, 400, 500);
    window.widgets().filter->setText(QStringLiteral("maya"));
    ResidentPalette::Parts parts;
    ResidentPalette resident(window, std::move(parts));
    QCOMPARE(resident.summonKeyGrab(), GlobalHotKey::Grab::Grabbed);

    // Another program's window has the focus.
    QWidget other;
    other.setGeometry(600, 600, 200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    pressSummonKey(false, false);
    QTRY_VERIFY(window.ui->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window.ui));
    QVERIFY(window.widgets().filter->hasFocus());
    QCOMPARE(window.widgets().filter->selectedText(), QStringLiteral("maya"));
    QTRY_VERIFY(window.ui->screen()->availableGeometry().contains(window.ui->frameGeometry()));

    // Typing goes to the palette, not to the window behind.
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_x), True, CurrentTime);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, XK_x), False, CurrentTime);
    XSync(m_x, False);
    QTRY_COMPARE(window.widgets().filter->text(), QStringLiteral("x"));

    // Pressed again while it is the active window: it goes.
    pressSummonKey(false, false);
    QTRY_VERIFY(!window.ui->isVisible());
}

int main(int argc, char** argv)
{
    // An X server of the test's own: Xvfb picks a free display and says
    // which once it is ready.
    QTemporaryDir work;
    QProcess xvfb;
    xvfb.setProgram(QStringLiteral("Xvfb"));
    xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24")});
    xvfb.start();
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(20000)) {
        std::puts("SKIP: Xvfb is not there");
        return 0;
    }
    const QByteArray display = ":" + xvfb.readAllStandardOutput().trimmed();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(work.path()));
    int result = 0;
    {
        QApplication application(argc, argv);
        TestSummonKeyX11 test;
        result = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished();
    return result;
}

#include "tst_summonkeyx11_unix.moc"
