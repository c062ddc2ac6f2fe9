/*
 * Checks the pure functions behind the summon key, from tables of input and expected result: text
 * is parsed into a key with modifiers, and that chord is translated into the numbers X11 and
 * Windows use. The placement function is tested apart from it, with plain rectangles. No key is
 * grabbed and no window is shown, so the results do not depend on the screen or keyboard at hand.
 */
#include "app/ScreenPlacement.h"
#include "app/SummonKey.h"

#include <QTest>

using namespace tvk;

// The summon key's text, the platforms' names for it, and where a summoned
// palette goes on its screen.
class TestSummonKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void platformNames_data();
    void platformNames();
    void everyLockCombinationIsGrabbed();
    void placedWhollyOnTheScreen_data();
    void placedWhollyOnTheScreen();
};

void TestSummonKey::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key"); // 0: no key
    QTest::addColumn<int>("modifiers");
    const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("default") << QStringLiteral("Ctrl+Alt+Space") << int(Qt::Key_Space) << ctrlAlt;
    QTest::newRow("spaces around") << QStringLiteral("  Ctrl+Alt+Space ") << int(Qt::Key_Space) << ctrlAlt;
    QTest::newRow("letter") << QStringLiteral("Meta+K") << int(Qt::Key_K) << int(Qt::MetaModifier);
    QTest::newRow("function key alone") << QStringLiteral("F12") << int(Qt::Key_F12) << 0;
    QTest::newRow("empty: off") << QString() << 0 << 0;
    // The text is a valid key sequence, but of two chords pressed in turn, and a summon key is a
    // single chord.
    QTest::newRow("two keys") << QStringLiteral("Ctrl+K, Ctrl+L") << 0 << 0;
    QTest::newRow("a modifier alone") << QStringLiteral("Ctrl") << 0 << 0;
    QTest::newRow("not a key") << QStringLiteral("Ctrl+Nothing") << 0 << 0;
}

void TestSummonKey::parse()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const std::optional<summonkey::KeyChord> chord = summonkey::parse(text);
    // Compared first: a mismatch ends the function here, so the values below are read only where a
    // key was expected. For rows with key 0 the modifiers are not looked at.
    QCOMPARE(chord.has_value(), key != 0);
    if (chord) {
        QCOMPARE(int(chord->key), key);
        QCOMPARE(int(chord->modifiers), modifiers);
    }
}

// The two platforms number the modifiers differently, so their masks must not be mixed: 4 | 8 is
// Ctrl+Alt for X11, but Shift+Meta for Windows.
void TestSummonKey::platformNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("x11Mask");
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<uint>("windowsModifiers");
    // Values of X11's keysymdef.h and X.h, and of Windows' winuser.h.
    QTest::newRow("Ctrl+Alt+Space") << QStringLiteral("Ctrl+Alt+Space") << 0x20u << (4u | 8u) << 0x20u << (2u | 1u);
    // X11 gets the small letter's keysym, 0x61, even with Shift in the chord, while the Windows
    // key code is that of the capital, 0x41.
    QTest::newRow("Shift+Meta+A") << QStringLiteral("Shift+Meta+A") << 0x61u << (1u | 64u) << 0x41u << (4u | 8u);
    QTest::newRow("Ctrl+F1") << QStringLiteral("Ctrl+F1") << 0xffbeu << 4u << 0x70u << 2u;
    QTest::newRow("Alt+7") << QStringLiteral("Alt+7") << 0x37u << 8u << 0x37u << 1u;
    QTest::newRow("Ctrl+Down") << QStringLiteral("Ctrl+Down") << 0xff54u << 4u << 0x28u << 2u;
}

void TestSummonKey::platformNames()
{
    QFETCH(QString, text);
    QFETCH(uint, keysym);
    QFETCH(uint, x11Mask);
    QFETCH(uint, virtualKey);
    QFETCH(uint, windowsModifiers);
    const std::optional<summonkey::KeyChord> chord = summonkey::parse(text);
    QVERIFY(chord);
    QCOMPARE(summonkey::x11Keysym(chord->key), std::optional<std::uint32_t>(keysym));
    QCOMPARE(uint(summonkey::x11Modifiers(chord->modifiers)), x11Mask);
    QCOMPARE(summonkey::windowsVirtualKey(chord->key), std::optional<unsigned>(virtualKey));
    QCOMPARE(summonkey::windowsModifiers(chord->modifiers), windowsModifiers);
}

// A passive X11 grab matches the modifier state exactly, so a lock that is on would hide the key
// unless that state is grabbed too. For Ctrl+Alt, 12, the four states are 12, 14, 28 and 30. The
// comparison also fixes their order.
void TestSummonKey::everyLockCombinationIsGrabbed()
{
    // Caps Lock is X11's Lock (2), Num Lock its Mod2 (16).
    const std::uint16_t ctrlAlt = 4 | 8;
    const QList<std::uint16_t> variants = summonkey::x11LockVariants(ctrlAlt);
    QCOMPARE(variants, (QList<std::uint16_t>{ctrlAlt, ctrlAlt | 2, ctrlAlt | 16, ctrlAlt | 2 | 16}));
    QCOMPARE(summonkey::x11LockMask(), std::uint16_t(2 | 16));
}

void TestSummonKey::placedWhollyOnTheScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    // Covers x from 1920 to 3199 and y from 0 to 999. A frame of 400 by 600 is centred at x = 1920
    // + (1280 - 400) / 2 = 2360 and y = (1000 - 600) / 2 = 200.
    const QRect right(1920, 0, 1280, 1000); // a second screen right of the first
    QTest::newRow("inside: stays") << QRect(2000, 100, 400, 600) << right << QRect(2000, 100, 400, 600);
    QTest::newRow("on the other screen: centred here") << QRect(100, 100, 400, 600) << right
                                                       << QRect(2360, 200, 400, 600);
    // The frame would reach x = 3399, past the last column 3199. It is centred, not pushed back to
    // the edge.
    QTest::newRow("half off the edge: centred") << QRect(3000, 100, 400, 600) << right
                                                << QRect(2360, 200, 400, 600);
    // Both sides are too long, 1500 against 1280 and 1200 against 1000, so the result is the whole
    // available area.
    QTest::newRow("larger than the screen: shrunk") << QRect(0, 0, 1500, 1200) << right << right;
}

void TestSummonKey::placedWhollyOnTheScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    const QRect result = screenplacement::placed(frame, available);
    QCOMPARE(result, placed);
    // Holds the table to the rule as well: a row whose expected rectangle left the screen would
    // fail here.
    QVERIFY(available.contains(result));
}

QTEST_MAIN(TestSummonKey)
#include "tst_summonkey.moc"
