/*
 * Puts the tray interface on Qt's tray icon: the factory yields null without a tray, and
 * activations are narrowed to one click signal.
 */
#include "app/SystemTrayIcon.h"

#include <QApplication>

namespace tvk {

std::unique_ptr<TrayIcon> TrayIcon::system()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<SystemTrayIcon>(QApplication::windowIcon());
}

SystemTrayIcon::SystemTrayIcon(const QIcon& icon)
    : m_icon(icon)
{
    m_icon.setToolTip(QStringLiteral("tarvisk"));
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Double clicks, middle clicks and menu requests are ignored.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
    });
}

void SystemTrayIcon::showWithMenu(QMenu* menu)
{
    // Qt does not take ownership, so the menu must outlive its use here.
    m_icon.setContextMenu(menu);
    m_icon.show();
}

void SystemTrayIcon::showMessage(const QString& title, const QString& text)
{
    m_icon.showMessage(title, text, QSystemTrayIcon::Information);
}

} // namespace tvk
