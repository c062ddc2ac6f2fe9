#pragma once

#include "common/WindowWidgets.h"
#include "keyboard/PaletteKeys.h"
#include "tarvisk_export.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QKeyEvent;
class QShortcut;
class QWidget;

namespace tvk {

class DroppableListView;
class ItemListDelegate;
class CurrentItem;
class PaletteCommands;

// Keyboard use of the palette. Typing goes to the filter field, whose
// arrows, page keys, Home and End move the current item of the list while
// the focus stays in the field; Enter (and Space in the list) runs the
// current item as a click does; Esc clears the filter; the window-wide keys
// of PaletteKeys reach the context menu's commands; the current item is
// always framed, and the first shown one whenever the palette opens or the
// filter text changes; Tab visits the widgets
// from top to bottom. The keys the filter field and the list use are claimed
// before any shortcut of a host application can take them.
class TARVISK_EXPORT PaletteKeyboard : public QObject {
    Q_OBJECT
public:
    PaletteKeyboard(const WindowWidgets& widgets, QWidget* window, ItemListDelegate* delegate,
                    std::unique_ptr<PaletteCommands> commands);
    ~PaletteKeyboard() override;

    // Puts the focus in the filter field, where the window opens with it.
    void focusFilter();
    // The palette has just been shown: the filter takes the focus with its
    // text selected, so that typing replaces it, and the first shown item is
    // current, so that Enter runs it.
    void paletteOpened();
    // Esc hides the window (a palette summoned to the front and sent away
    // again) instead of clearing the filter.
    void setEscapeHidesWindow(bool hides);
    // The item list shows another model: its current item is followed anew.
    void listModelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class KeyAction { None, Navigate, Run, ClearFilter, HideWindow, Remove, TypeIntoFilter, WindowCommand };

    KeyAction filterAction(const QKeyEvent* event) const;
    KeyAction listAction(const QKeyEvent* event) const;
    KeyAction actionFor(const QObject* watched, const QKeyEvent* event) const;
    void perform(KeyAction action, QKeyEvent* event);

    void setTabOrder();
    void keepBothDisplayButtonsInTabOrder();
    void createShortcuts(QWidget* window);
    void hideWindow();
    // `shownRow`: the row a RunShown key asks for.
    void run(PaletteCommand command, int shownRow = -1);
    void runShown(int row);

    void navigate(const QKeyEvent* event);
    void runCurrent();
    void removeCurrent();
    void clearFilter();
    void typeIntoFilter(const QKeyEvent* event);
    void find();
    void openItemMenu();
    QModelIndex current() const;

    // Guarded: inside a host the window may go before this object does.
    QPointer<QComboBox> m_presets;
    QPointer<QLineEdit> m_filter;
    QPointer<QAbstractButton> m_matchModeBtn;
    QPointer<QAbstractButton> m_displayIconBtn;
    QPointer<QAbstractButton> m_displayListBtn;
    QPointer<DroppableListView> m_list;
    std::unique_ptr<PaletteCommands> m_commands;
    std::unique_ptr<CurrentItem> m_current;
    QList<QPointer<QShortcut>> m_shortcuts;
    QPointer<QWidget> m_window;
    // Esc elsewhere in the window, while it hides the window.
    QPointer<QShortcut> m_hideShortcut;
    bool m_escapeHides = false;
};

} // namespace tvk
