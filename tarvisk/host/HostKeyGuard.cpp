#include "host/HostKeyGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace tvk {

namespace {

const char* const guardName = "tarviskHostKeyGuard";

// The key as a shortcut sees it; a keypad key also matches without the keypad.
QList<QKeySequence> sequencesOf(const QKeyEvent& key)
{
    const QKeyCombination combination = key.keyCombination();
    QList<QKeySequence> sequences{QKeySequence(combination)};
    if (combination.keyboardModifiers() & Qt::KeypadModifier)
        sequences << QKeySequence(
            QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier, combination.key()));
    return sequences;
}

bool matches(const QList<QKeySequence>& keys, const QList<QKeySequence>& pressed)
{
    for (const QKeySequence& key : keys) {
        for (const QKeySequence& sequence : pressed) {
            if (key.matches(sequence) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

bool within(const QWidget* widget, const QWidget* ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// Qt's rule for where a shortcut of `owner` with `context` applies.
bool contextHolds(Qt::ShortcutContext context, const QWidget* owner, const QWidget* focus)
{
    switch (context) {
    case Qt::WidgetShortcut:
        return owner == focus;
    case Qt::WidgetWithChildrenShortcut:
        return within(focus, owner);
    case Qt::WindowShortcut:
    case Qt::ApplicationShortcut:
        return owner && owner->isVisible();
    }
    return false;
}

bool actionApplies(const QAction& action, const QWidget* focus)
{
    // Only where the action is put on a widget; an action that a menu
    // alone shows has no shortcut while the menu is closed.
    for (QObject* object : action.associatedObjects()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget && !qobject_cast<const QMenu*>(widget) && contextHolds(action.shortcutContext(), widget, focus))
            return true;
    }
    return false;
}

} // namespace

HostKeyGuard::HostKeyGuard(QWidget& palette)
    : QObject(&palette)
    , m_palette(&palette)
{
    setObjectName(QLatin1String(guardName));
    // Shortcut overrides go to the focus widget: only the application sees
    // them all, whichever widget of the palette has the focus.
    qApp->installEventFilter(this);
}

void HostKeyGuard::install(QWidget& palette)
{
    if (!palette.findChild<QObject*>(QLatin1String(guardName), Qt::FindDirectChildrenOnly))
        new HostKeyGuard(palette);
}

bool HostKeyGuard::inPalette(const QObject* object) const
{
    return object->isWidgetType() && within(static_cast<const QWidget*>(object), m_palette);
}

bool HostKeyGuard::focusWidgetClaims(QObject* focus, const QKeyEvent& key)
{
    QKeyEvent question(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                       ushort(key.count()));
    question.ignore();
    m_asking = true;
    QCoreApplication::sendEvent(focus, &question);
    m_asking = false;
    return question.isAccepted();
}

QObject* HostKeyGuard::ownShortcutFor(const QWidget* focus, const QKeyEvent& key) const
{
    const QList<QKeySequence> pressed = sequencesOf(key);
    for (QShortcut* shortcut : m_palette->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && matches(shortcut->keys(), pressed) &&
            contextHolds(shortcut->context(), qobject_cast<QWidget*>(shortcut->parent()), focus))
            return shortcut;
    }
    QList<QAction*> actions = m_palette->findChildren<QAction*>();
    for (const QWidget* widget = focus; widget && widget != m_palette->parentWidget(); widget = widget->parentWidget())
        actions += widget->actions();
    for (QAction* action : actions) {
        if (action->isEnabled() && matches(action->shortcuts(), pressed) && actionApplies(*action, focus))
            return action;
    }
    return nullptr;
}

void HostKeyGuard::activate(QObject* shortcut, bool autoRepeated)
{
    // A held key repeats only what is meant to repeat, as Qt's shortcuts do.
    if (auto* action = qobject_cast<QAction*>(shortcut)) {
        if (!autoRepeated || action->autoRepeat())
            action->trigger();
    } else if (auto* own = qobject_cast<QShortcut*>(shortcut)) {
        if (!autoRepeated || own->autoRepeat())
            Q_EMIT own->activated();
    }
}

bool HostKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_asking || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
        !inPalette(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    if (type == QEvent::ShortcutOverride) {
        // Claimed for the palette whatever happens next: no host shortcut
        // runs on it. The palette's own shortcut runs on the key press,
        // unless the focus widget takes the key itself.
        m_pending = focusWidgetClaims(watched, *key) ? nullptr : ownShortcutFor(static_cast<QWidget*>(watched), *key);
        m_pendingKey = QKeySequence(key->keyCombination());
        key->accept();
        return true;
    }
    if (type == QEvent::KeyPress && m_pending && m_pendingKey == QKeySequence(key->keyCombination())) {
        QObject* shortcut = m_pending;
        m_pending = nullptr;
        key->accept();
        activate(shortcut, key->isAutoRepeat());
        return true;
    }
    // A key that nothing in the palette took stops at its edge instead of
    // reaching the host's main window.
    if (watched == m_palette) {
        key->accept();
        return true;
    }
    return false;
}

} // namespace tvk
