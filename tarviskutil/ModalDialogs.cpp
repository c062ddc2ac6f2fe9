/*
 * Forwards modal prompts to Qt's dialogs through virtual methods that a substitute can override.
 * Callers reach them through instance(), which picks the installed object at each call, or else
 * one built-in default.
 */
#include "ModalDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>

namespace tvk {

namespace {
// Not owned: whoever installs an object must install null before destroying it.
ModalDialogs* installed = nullptr;
}

ModalDialogs::~ModalDialogs() = default;

std::unique_ptr<QMessageBox> ModalDialogs::questionBox(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons)
{
    return std::make_unique<QMessageBox>(QMessageBox::Question, title, text, buttons, parent);
}

QMessageBox::StandardButton ModalDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons)
{
    // Guarded: a parent that goes while the box is open takes it along.
    const QPointer<QMessageBox> box = questionBox(parent, title, text, buttons).release();
    // Runs a nested event loop in which the parent may be deleted, and the box with it. The box
    // was released from its unique_ptr so that it is not deleted twice; the QPointer then reads
    // null.
    box->exec();
    if (!box)
        return QMessageBox::NoButton;
    const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
    delete box.data();
    return answer;
}

void ModalDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

std::optional<QString> ModalDialogs::getText(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    // An empty text confirmed with OK is returned as a text, unlike a cancel.
    if (!ok)
        return std::nullopt;
    return text;
}

QString ModalDialogs::getOpenFileName(QWidget* parent, const QString& directory)
{
    return QFileDialog::getOpenFileName(parent, QString(), directory);
}

QAction* ModalDialogs::execMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu->exec(globalPos);
}

ModalDialogs& ModalDialogs::instance()
{
    static ModalDialogs real;
    return installed ? *installed : real;
}

void ModalDialogs::install(ModalDialogs* dialogs)
{
    installed = dialogs;
}

} // namespace tvk
