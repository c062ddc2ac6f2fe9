#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QMenu;

namespace tvk {

// The palette's icon in the desktop's system tray, as the palette uses it:
// a seam, so that tests put a stand-in where no tray exists.
class TARVISK_EXPORT TrayIcon : public QObject {
    Q_OBJECT
public:
    ~TrayIcon() override = default;

    // Sets the icon's menu (owned by the caller) and shows the icon.
    virtual void showWithMenu(QMenu* menu) = 0;
    // A passing message from the icon (a balloon where the tray has them).
    virtual void showMessage(const QString& title, const QString& text) = 0;

    // The desktop's own icon: nothing where the desktop has no tray.
    static std::unique_ptr<TrayIcon> system();

Q_SIGNALS:
    // The icon was clicked (not for its menu).
    void clicked();
};

} // namespace tvk
