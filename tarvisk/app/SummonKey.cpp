/*
 * Turns the summon key's text into a chord and the chord into the codes that X11 and Windows use.
 * Parsing yields a Qt key and its modifiers, which separate functions then translate for each
 * platform. Letters, digits and function keys are computed from contiguous ranges; other keys come
 * from one shared table. The functions keep no state, and a key outside both gives no code.
 */
#include "app/SummonKey.h"

#include <QKeySequence>

namespace tvk::summonkey {

namespace {

// X11's modifier bits (X.h), fixed by the protocol.
constexpr std::uint16_t xShift = 1 << 0;
constexpr std::uint16_t xLock = 1 << 1; // Caps Lock
constexpr std::uint16_t xControl = 1 << 2;
constexpr std::uint16_t xMod1 = 1 << 3; // Alt
constexpr std::uint16_t xMod2 = 1 << 4; // Num Lock on every common layout
constexpr std::uint16_t xMod4 = 1 << 6; // Super

// Windows' MOD_* flags (winuser.h).
constexpr unsigned modAlt = 0x1;
constexpr unsigned modControl = 0x2;
constexpr unsigned modShift = 0x4;
constexpr unsigned modWin = 0x8;

// One row serves both platforms, so a new key needs both codes. Return and Enter have different
// keysyms but share virtual key 0x0d, so Windows cannot tell them apart by this code.
struct Named {
    Qt::Key key;
    std::uint32_t keysym;
    unsigned virtualKey;
};

// Keys beyond letters, digits and function keys.
constexpr Named named[] = {
    {Qt::Key_Space, 0x0020, 0x20},     {Qt::Key_Escape, 0xff1b, 0x1b},   {Qt::Key_Tab, 0xff09, 0x09},
    {Qt::Key_Return, 0xff0d, 0x0d},    {Qt::Key_Enter, 0xff8d, 0x0d},    {Qt::Key_Backspace, 0xff08, 0x08},
    {Qt::Key_Insert, 0xff63, 0x2d},    {Qt::Key_Delete, 0xffff, 0x2e},   {Qt::Key_Home, 0xff50, 0x24},
    {Qt::Key_End, 0xff57, 0x23},       {Qt::Key_PageUp, 0xff55, 0x21},   {Qt::Key_PageDown, 0xff56, 0x22},
    {Qt::Key_Left, 0xff51, 0x25},      {Qt::Key_Up, 0xff52, 0x26},       {Qt::Key_Right, 0xff53, 0x27},
    {Qt::Key_Down, 0xff54, 0x28},      {Qt::Key_Pause, 0xff13, 0x13},    {Qt::Key_Print, 0xff61, 0x2c},
    {Qt::Key_ScrollLock, 0xff14, 0x91}, {Qt::Key_Comma, 0x002c, 0xbc},  {Qt::Key_Period, 0x002e, 0xbe},
    {Qt::Key_Minus, 0x002d, 0xbd},     {Qt::Key_Slash, 0x002f, 0xbf},    {Qt::Key_Semicolon, 0x003b, 0xba},
};

// The result points into the constant table and stays valid; null means the key has no row.
const Named* find(Qt::Key key)
{
    for (const Named& entry : named) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

} // namespace

std::optional<KeyChord> parse(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // Qt's text form can hold a sequence: "Ctrl+A, Ctrl+B" counts two and is refused.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    if (key == Qt::Key_unknown || key == 0 || isModifier(key))
        return std::nullopt;
    return KeyChord{Qt::Key(key), combination.keyboardModifiers()};
}

std::optional<std::uint32_t> x11Keysym(Qt::Key key)
{
    // Qt numbers letters by their capitals, while the unshifted keysym is the small letter: Key_B,
    // 0x42, becomes 0x62.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t(key);
    // F12 lies 11 after F1, giving 0xffbe + 11 = 0xffc9.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::uint32_t(0xffbe + (key - Qt::Key_F1));
    if (const Named* entry = find(key))
        return entry->keysym;
    return std::nullopt;
}

std::uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    // Modifiers without a bit here, such as the keypad flag, are dropped silently.
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= xShift;
    if (modifiers & Qt::ControlModifier)
        mask |= xControl;
    if (modifiers & Qt::AltModifier)
        mask |= xMod1;
    if (modifiers & Qt::MetaModifier)
        mask |= xMod4;
    return mask;
}

std::uint16_t x11LockMask()
{
    return xLock | xMod2;
}

QList<std::uint16_t> x11LockVariants(std::uint16_t mask)
{
    // X11 matches a grab's modifiers exactly, so each lock state needs its own mask. Ctrl+Alt,
    // 0x0c, gives 0x0c, 0x0e, 0x1c and 0x1e. The four differ as long as the given mask has no lock
    // bit, which holds for x11Modifiers.
    return {mask, std::uint16_t(mask | xLock), std::uint16_t(mask | xMod2), std::uint16_t(mask | xLock | xMod2)};
}

std::optional<unsigned> windowsVirtualKey(Qt::Key key)
{
    // Virtual keys for letters and digits equal Qt's codes, so no shift to small letters is
    // needed.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return unsigned(key);
    // F12 becomes 0x70 + 11 = 0x7b.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return unsigned(0x70 + (key - Qt::Key_F1));
    if (const Named* entry = find(key))
        return entry->virtualKey;
    return std::nullopt;
}

unsigned windowsModifiers(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Alt gives 0x2 | 0x1 = 0x3; the bit order differs from X11's, so the two masks are not
    // interchangeable.
    unsigned flags = 0;
    if (modifiers & Qt::AltModifier)
        flags |= modAlt;
    if (modifiers & Qt::ControlModifier)
        flags |= modControl;
    if (modifiers & Qt::ShiftModifier)
        flags |= modShift;
    if (modifiers & Qt::MetaModifier)
        flags |= modWin;
    return flags;
}

} // namespace tvk::summonkey
