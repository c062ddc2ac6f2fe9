/*
 * Builds the tray menu and forwards its clicks to the callbacks in Actions, whose owner decides
 * what they do. The preset entries mirror the window's selector: choosing one moves the selector
 * to that row and then shows the palette.
 */
#include "app/PaletteTray.h"

#include "app/TrayIcon.h"
#include "execution/RecentRunsMenu.h"
#include "mainwindow/tarvisk.h"

#include <QAction>
#include <QComboBox>

namespace tvk {

PaletteTray::PaletteTray(std::unique_ptr<TrayIcon> icon, tarvisk& window, Actions actions)
    : m_icon(std::move(icon))
    , m_window(&window)
    , m_actions(std::move(actions))
{
    m_menu.addAction(QStringLiteral("Show"), this, [this] { m_actions.show(); });
    QMenu* presets = m_menu.addMenu(QStringLiteral("Presets"));
    // Filled as it opens: the preset folder may have changed since.
    connect(presets, &QMenu::aboutToShow, this, [this, presets] { fillPresets(presets); });
    fillPresets(presets);
    recentruns::addTo(m_menu, window.runLog(), this);
    QAction* session = m_menu.addAction(QStringLiteral("Start with the session"));
    session->setCheckable(true);
    session->setChecked(m_actions.startsWithSession());
    // The signal triggered comes from the user's click and not from setChecked, so correcting the
    // mark here starts no second round. The mark follows the returned state: a failed enabling
    // unticks it again.
    connect(session, &QAction::triggered, this,
            [this, session](bool checked) { session->setChecked(m_actions.setStartWithSession(checked)); });
    m_menu.addSeparator();
    m_menu.addAction(QStringLiteral("Quit"), this, [this] { m_actions.quit(); });

    connect(m_icon.get(), &TrayIcon::clicked, this, [this] { m_actions.toggle(); });
    m_icon->showWithMenu(&m_menu);
}

PaletteTray::~PaletteTray() = default;

void PaletteTray::fillPresets(QMenu* presets)
{
    // The old entries belong to the menu, so clearing deletes them with their connections.
    presets->clear();
    if (!m_window)
        return;
    const QComboBox* selector = m_window->widgets().presets;
    for (int index = 0; index < selector->count(); ++index) {
        const QString name = selector->itemText(index);
        // The empty entry stands for no preset; headings are not presets.
        if (name.isEmpty() || !(selector->model()->flags(selector->model()->index(index, 0)) & Qt::ItemIsSelectable))
            continue;
        // The entry carries the selector's row, skipped rows included: after an empty entry and a
        // heading, the first preset has index 2.
        QAction* entry = presets->addAction(name, this, [this, index] { openPreset(index); });
        entry->setCheckable(true);
        entry->setChecked(index == selector->currentIndex());
    }
}

void PaletteTray::openPreset(int index)
{
    if (!m_window)
        return;
    // Choosing the preset that is already current changes no index and just shows the palette.
    m_window->widgets().presets->setCurrentIndex(index);
    m_actions.show();
}

} // namespace tvk
