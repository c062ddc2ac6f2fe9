#include "keyboard/PaletteKeyboard.h"

#include "DroppableListView.h"
#include "keyboard/CurrentItem.h"
#include "keyboard/PaletteCommands.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QShortcut>

namespace tvk {

namespace {

// No modifier but the keypad's own.
bool plain(const QKeyEvent* event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain(event);
}

bool isNavigation(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return plain(event);
    default:
        return false;
    }
}

// Text that belongs in the filter: a printable character typed without a
// command modifier. Space is not one: in the list it runs the item.
bool isFilterText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
}

} // namespace

PaletteKeyboard::PaletteKeyboard(const WindowWidgets& widgets, QWidget* window, ItemListDelegate* delegate,
                                 std::unique_ptr<PaletteCommands> commands)
    : m_presets(widgets.presets)
    , m_filter(widgets.filter)
    , m_matchModeBtn(widgets.matchModeBtn)
    , m_displayIconBtn(widgets.displayIconBtn)
    , m_displayListBtn(widgets.displayListBtn)
    , m_list(widgets.itemList)
    , m_commands(std::move(commands))
    , m_current(std::make_unique<CurrentItem>(widgets.itemList, delegate))
    , m_window(window)
{
    m_filter->installEventFilter(this);
    m_list->installEventFilter(this);
    setTabOrder();
    keepBothDisplayButtonsInTabOrder();
    createShortcuts(window);
    // After the window's own handler, so the proxy has filtered already.
    connect(m_filter, &QLineEdit::textChanged, m_current.get(), &CurrentItem::firstRowCurrent);
}

PaletteKeyboard::~PaletteKeyboard()
{
    for (const QPointer<QShortcut>& shortcut : std::as_const(m_shortcuts))
        delete shortcut.data();
}

void PaletteKeyboard::focusFilter()
{
    if (m_filter)
        m_filter->setFocus(Qt::OtherFocusReason);
}

void PaletteKeyboard::paletteOpened()
{
    focusFilter();
    if (m_filter)
        m_filter->selectAll();
    m_current->firstRowCurrent();
}

void PaletteKeyboard::setEscapeHidesWindow(bool hides)
{
    m_escapeHides = hides;
    if (m_hideShortcut)
        m_hideShortcut->setEnabled(hides);
}

void PaletteKeyboard::hideWindow()
{
    if (m_window)
        m_window->hide();
}

// Top to bottom, left to right, as the window shows them.
void PaletteKeyboard::setTabOrder()
{
    QWidget::setTabOrder(m_presets, m_filter);
    QWidget::setTabOrder(m_filter, m_matchModeBtn);
    QWidget::setTabOrder(m_matchModeBtn, m_displayIconBtn);
    QWidget::setTabOrder(m_displayIconBtn, m_displayListBtn);
    QWidget::setTabOrder(m_displayListBtn, m_list);
}

// Buttons of an exclusive group leave only one of them in the tab chain (the
// one last focused) and take turns with the arrow keys; each display button
// is reached by Tab of its own here.
void PaletteKeyboard::keepBothDisplayButtonsInTabOrder()
{
    const auto restore = [this](QWidget*, QWidget* now) {
        // Not while a widget goes away or the window loses the focus.
        if (!now)
            return;
        for (QAbstractButton* button : {m_displayIconBtn.data(), m_displayListBtn.data()}) {
            if (button && !(button->focusPolicy() & Qt::TabFocus))
                button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus));
        }
    };
    restore(nullptr, m_filter);
    connect(qApp, &QApplication::focusChanged, this, restore);
}

// For focus anywhere else in the window (the preset selector, the buttons);
// the filter field and the list handle these keys themselves.
void PaletteKeyboard::createShortcuts(QWidget* window)
{
    const auto add = [this, window](const QList<QKeySequence>& keys, auto action) {
        auto* shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        // Only while the focus is in this window, also when a host docks it.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, action);
        m_shortcuts.append(shortcut);
    };
    for (PaletteCommand command :
         {PaletteCommand::Find, PaletteCommand::SavePreset, PaletteCommand::SavePresetAs, PaletteCommand::AddItem,
          PaletteCommand::EditItem, PaletteCommand::ItemMenu, PaletteCommand::ToggleMatching,
          PaletteCommand::ToggleScope, PaletteCommand::PinItem, PaletteCommand::OpenInPreset})
        add(palettekeys::keysOf(command), [this, command] { run(command); });
    for (const QKeySequence& key : palettekeys::keysOf(PaletteCommand::RunShown)) {
        const int row = palettekeys::shownRowOf(key);
        add({key}, [this, row] { runShown(row); });
    }
    add({QKeySequence(Qt::Key_Escape)}, [this] { hideWindow(); });
    m_hideShortcut = m_shortcuts.last();
    m_hideShortcut->setEnabled(m_escapeHides);
}

PaletteKeyboard::KeyAction PaletteKeyboard::filterAction(const QKeyEvent* event) const
{
    if (isNavigation(event))
        return KeyAction::Navigate;
    if (isEnter(event))
        return KeyAction::Run;
    if (event->key() == Qt::Key_Escape && plain(event))
        return m_escapeHides ? KeyAction::HideWindow : KeyAction::ClearFilter;
    if (palettekeys::windowCommandOf(event) != PaletteCommand::None)
        return KeyAction::WindowCommand;
    return KeyAction::None;
}

PaletteKeyboard::KeyAction PaletteKeyboard::listAction(const QKeyEvent* event) const
{
    if (isEnter(event) || (event->key() == Qt::Key_Space && plain(event)))
        return KeyAction::Run;
    if (event->key() == Qt::Key_Escape && plain(event) && m_escapeHides)
        return KeyAction::HideWindow;
    if (palettekeys::matches(event, PaletteCommand::RemoveItem))
        return KeyAction::Remove;
    if (palettekeys::windowCommandOf(event) != PaletteCommand::None)
        return KeyAction::WindowCommand;
    if (isFilterText(event))
        return KeyAction::TypeIntoFilter;
    return KeyAction::None;
}

PaletteKeyboard::KeyAction PaletteKeyboard::actionFor(const QObject* watched, const QKeyEvent* event) const
{
    if (m_filter && watched == m_filter.data())
        return filterAction(event);
    if (m_list && watched == m_list.data())
        return listAction(event);
    return KeyAction::None;
}

bool PaletteKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Claimed as plain key presses: no shortcut, the host's included,
        // takes a key that the field or the list uses.
        if (actionFor(watched, static_cast<QKeyEvent*>(event)) == KeyAction::None)
            break;
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const KeyAction action = actionFor(watched, key);
        if (action == KeyAction::None)
            break;
        perform(action, key);
        event->accept();
        return true;
    }
    case QEvent::ContextMenu:
        // The platform's menu key (or Shift+F10) in the field or the list:
        // the item menu, never the field's text menu. The mouse's right
        // button keeps its menus.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
            break;
        openItemMenu();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PaletteKeyboard::perform(KeyAction action, QKeyEvent* event)
{
    // Held keys repeat the moves and the typing, never a command: one run
    // (or one question) per press.
    const bool once = action != KeyAction::Navigate && action != KeyAction::TypeIntoFilter;
    if (once && event->isAutoRepeat())
        return;
    switch (action) {
    case KeyAction::Navigate:
        navigate(event);
        break;
    case KeyAction::Run:
        runCurrent();
        break;
    case KeyAction::ClearFilter:
        clearFilter();
        break;
    case KeyAction::HideWindow:
        hideWindow();
        break;
    case KeyAction::Remove:
        removeCurrent();
        break;
    case KeyAction::TypeIntoFilter:
        typeIntoFilter(event);
        break;
    case KeyAction::WindowCommand:
        run(palettekeys::windowCommandOf(event), palettekeys::shownRowOf(event));
        break;
    case KeyAction::None:
        break;
    }
}

void PaletteKeyboard::run(PaletteCommand command, int shownRow)
{
    switch (command) {
    case PaletteCommand::Find:
        find();
        break;
    case PaletteCommand::SavePreset:
        m_commands->savePreset();
        break;
    case PaletteCommand::SavePresetAs:
        m_commands->savePresetAs();
        break;
    case PaletteCommand::AddItem:
        m_commands->addItem();
        break;
    case PaletteCommand::EditItem:
        if (current().isValid())
            m_commands->editItem(current());
        break;
    case PaletteCommand::ItemMenu:
        openItemMenu();
        break;
    case PaletteCommand::ToggleMatching:
        m_commands->toggleMatching();
        break;
    case PaletteCommand::ToggleScope:
        m_commands->toggleScope();
        break;
    case PaletteCommand::PinItem:
        if (current().isValid())
            m_commands->pinItem(current());
        break;
    case PaletteCommand::OpenInPreset:
        if (current().isValid())
            m_commands->openInPreset(current());
        break;
    case PaletteCommand::RunShown:
        runShown(shownRow);
        break;
    case PaletteCommand::RemoveItem:
    case PaletteCommand::None:
        break;
    }
}

// The row as the list shows it now, whichever model it shows.
void PaletteKeyboard::runShown(int row)
{
    if (!m_list || !m_list->model() || row < 0)
        return;
    const QModelIndex index = m_list->model()->index(row, 0);
    if (index.isValid())
        m_commands->runItem(index);
}

void PaletteKeyboard::listModelChanged()
{
    m_current->followModel();
}

QModelIndex PaletteKeyboard::current() const
{
    return m_list ? m_list->currentIndex() : QModelIndex();
}

// The list moves its current item as if it had the key itself: rows or
// tiles, page sizes and ends all as the list knows them. Without a current
// item the list would take any key to the first one; End and Page Down go on
// from there.
void PaletteKeyboard::navigate(const QKeyEvent* event)
{
    if (!m_list || !m_list->model())
        return;
    bool moveOn = true;
    if (!current().isValid()) {
        const QModelIndex first = m_list->model()->index(0, 0);
        if (first.isValid())
            m_list->setCurrentIndex(first);
        moveOn = event->key() == Qt::Key_End || event->key() == Qt::Key_PageDown;
    }
    if (moveOn) {
        QKeyEvent move(QEvent::KeyPress, event->key(), event->modifiers());
        QCoreApplication::sendEvent(m_list, &move);
    }
}

// The item that followed the removed one becomes current (the last one when
// the removed one was last), so that Delete can go on down the list.
void PaletteKeyboard::removeCurrent()
{
    const QPersistentModelIndex removed = current();
    if (!removed.isValid())
        return;
    const int row = removed.row();
    m_commands->removeItem(removed);
    if (!m_list || !m_list->model() || removed.isValid())
        return;
    const int rows = m_list->model()->rowCount();
    if (rows > 0)
        m_list->setCurrentIndex(m_list->model()->index(qMin(row, rows - 1), 0));
}

void PaletteKeyboard::runCurrent()
{
    const QModelIndex index = current();
    if (index.isValid())
        m_commands->runItem(index);
}

// Esc never goes further: with an empty filter it does nothing at all, so it
// cannot close a window or reach a host.
void PaletteKeyboard::clearFilter()
{
    if (m_filter && !m_filter->text().isEmpty())
        m_filter->clear();
}

// Letters typed in the list go on the end of the filter text, where the
// focus then stays.
void PaletteKeyboard::typeIntoFilter(const QKeyEvent* event)
{
    if (!m_filter)
        return;
    m_filter->setFocus(Qt::OtherFocusReason);
    m_filter->end(false);
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
    QCoreApplication::sendEvent(m_filter, &typed);
}

void PaletteKeyboard::find()
{
    if (!m_filter)
        return;
    m_filter->setFocus(Qt::ShortcutFocusReason);
    m_filter->selectAll();
}

// At the current item, brought into view first; without one, at the list's
// top left corner with the entries of empty space.
void PaletteKeyboard::openItemMenu()
{
    if (!m_list)
        return;
    const QModelIndex index = current();
    QPoint where;
    if (index.isValid()) {
        m_list->scrollTo(index);
        where = m_list->visualRect(index).center();
    }
    m_commands->itemMenu(index, m_list->viewport()->mapToGlobal(where));
}

} // namespace tvk
