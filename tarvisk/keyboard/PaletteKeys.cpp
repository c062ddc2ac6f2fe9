/*
 * Ties commands to key sequences and turns key presses back into commands. A press becomes a
 * one-key sequence that is looked up in the lists keysOf returns, so a key changed there changes
 * the shortcuts, the handling of presses and the shown key together. Nothing is stored between
 * calls; the lists are built anew each time.
 */
#include "keyboard/PaletteKeys.h"

#include <QKeyEvent>

#include <array>

namespace tvk::palettekeys {

namespace {

// RemoveItem is left out, so windowCommandOf never reports Delete and the filter field keeps it as
// an editing key. The search follows this order, and the first command that matches wins.
const std::array<PaletteCommand, 11> windowCommands{
    PaletteCommand::Find,           PaletteCommand::SavePreset,  PaletteCommand::SavePresetAs,
    PaletteCommand::AddItem,        PaletteCommand::EditItem,    PaletteCommand::ItemMenu,
    PaletteCommand::ToggleMatching, PaletteCommand::ToggleScope, PaletteCommand::PinItem,
    PaletteCommand::OpenInPreset,   PaletteCommand::RunShown};

// Bounded by the digit keys: rows 0 to 8 map to Key_1 to Key_9.
constexpr int shownRows = 9;

// The key as a one-key sequence; the keypad's own modifier is left out, so
// that the keypad's Enter or Delete count as the main ones.
QKeySequence sequenceOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key())));
}

QList<QKeySequence> findKeys()
{
    // The platform's Find first, then what every keyboard can type.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Find);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_Find)}) {
        // The platform's bindings may already contain one of these; the check keeps each key in
        // the list once.
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

} // namespace

QList<QKeySequence> keysOf(PaletteCommand command)
{
    switch (command) {
    case PaletteCommand::Find:
        return findKeys();
    case PaletteCommand::SavePreset:
        return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case PaletteCommand::SavePresetAs:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    case PaletteCommand::AddItem:
        return {QKeySequence(Qt::CTRL | Qt::Key_N)};
    case PaletteCommand::EditItem:
        return {QKeySequence(Qt::Key_F2)};
    case PaletteCommand::RemoveItem:
        return {QKeySequence(Qt::Key_Delete)};
    case PaletteCommand::ItemMenu:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)};
    case PaletteCommand::ToggleMatching:
        // As code editors toggle regular expressions in their search fields.
        return {QKeySequence(Qt::ALT | Qt::Key_R)};
    case PaletteCommand::ToggleScope:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)};
    case PaletteCommand::PinItem:
        return {QKeySequence(Qt::CTRL | Qt::Key_D)};
    case PaletteCommand::OpenInPreset:
        // Both are needed: Return and the keypad's Enter have different key codes, and sequenceOf
        // drops only the keypad modifier.
        return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
    case PaletteCommand::RunShown: {
        QList<QKeySequence> keys;
        // The position in the list is the row, which shownRowOf relies on: row 0 gets Ctrl+1, row
        // 8 gets Ctrl+9.
        for (int row = 0; row < shownRows; ++row)
            keys.append(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + row))));
        return keys;
    }
    case PaletteCommand::None:
        break;
    }
    return {};
}

QKeySequence shownKeyOf(PaletteCommand command)
{
    const QList<QKeySequence> keys = keysOf(command);
    return keys.isEmpty() ? QKeySequence() : keys.first();
}

bool matches(const QKeyEvent* event, PaletteCommand command)
{
    // Modifiers must match exactly: Ctrl+Shift+S is found for SavePresetAs, not for SavePreset.
    return keysOf(command).contains(sequenceOf(event));
}

int shownRowOf(const QKeySequence& key)
{
    // indexOf gives the row directly, and its -1 for an absent key is passed on: Ctrl+3 gives 2.
    return static_cast<int>(keysOf(PaletteCommand::RunShown).indexOf(key));
}

int shownRowOf(const QKeyEvent* event)
{
    return shownRowOf(sequenceOf(event));
}

PaletteCommand windowCommandOf(const QKeyEvent* event)
{
    for (PaletteCommand command : windowCommands) {
        if (matches(event, command))
            return command;
    }
    return PaletteCommand::None;
}

} // namespace tvk::palettekeys
