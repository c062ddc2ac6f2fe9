#pragma once

#include "tarviskutil_export.h"

#include <QMessageBox>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tvk {

// Every modal question, message box, input dialog, file dialog and popup menu
// of the product goes through this gateway, so that tests can answer them
// without a person while the product passes exactly what it shows.
class TARVISKUTIL_EXPORT ModalDialogs {
public:
    virtual ~ModalDialogs();

    // The button clicked. Esc and the box's own close button give its
    // escape button: Cancel when the buttons hold one, else No; a box with
    // neither cannot be closed but by a button.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // The text typed, or nothing when the dialog was cancelled.
    virtual std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label);
    // The chosen file, or an empty text when the dialog was cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& directory);
    // The chosen action, or null when the menu was dismissed.
    virtual QAction* execMenu(QMenu* menu, const QPoint& globalPos);

    // The box that question shows, not yet shown.
    static std::unique_ptr<QMessageBox> questionBox(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons);

    static ModalDialogs& instance();
    // Replaces the gateway (tests); null restores the real dialogs. Not owned.
    static void install(ModalDialogs* dialogs);
};

} // namespace tvk
