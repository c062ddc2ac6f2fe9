#include "ModalDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>

namespace tvk {

namespace {
ModalDialogs* installed = nullptr;
}

ModalDialogs::~ModalDialogs() = default;

QMessageBox::StandardButton ModalDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title, text, buttons);
}

void ModalDialogs::critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

std::optional<QString> ModalDialogs::getText(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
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
