/*
 * Implements the tray interface by forwarding menu and messages to a Qt icon it holds by value,
 * which disappears with it.
 */
#pragma once

#include "app/TrayIcon.h"

#include <QSystemTrayIcon>

namespace tvk {

// TrayIcon on QSystemTrayIcon.
class SystemTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(const QIcon& icon);

    void showWithMenu(QMenu* menu) override;
    void showMessage(const QString& title, const QString& text) override;

private:
    QSystemTrayIcon m_icon;
};

} // namespace tvk
