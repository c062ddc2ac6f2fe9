/*
 * Looks up the dialog's widgets by object name and type and throws at the first one that fails, so
 * a returned EditorWidgets holds no null pointer.
 */
#include "EditorWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <stdexcept>
#include <string>

namespace tvk {

namespace {

template <typename T>
T* required(QDialog* ui, const char* name)
{
    // findChild searches the whole tree below the dialog, so a widget may sit inside nested
    // containers. It gives null for the right name on a wrong class, too.
    T* widget = ui->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        throw std::runtime_error(std::string("EntryEditorDlg.ui has no widget \"") + name + "\" of the right kind");
    return widget;
}

} // namespace

EditorWidgets EditorWidgets::find(QDialog* ui)
{
    EditorWidgets widgets;
    widgets.name = required<QLineEdit>(ui, "name");
    widgets.description = required<QLineEdit>(ui, "description");
    widgets.iconBtn = required<QAbstractButton>(ui, "iconBtn");
    widgets.language = required<QComboBox>(ui, "language");
    widgets.pathCheck = required<QAbstractButton>(ui, "pathCheck");
    widgets.codeCheck = required<QAbstractButton>(ui, "codeCheck");
    widgets.path = required<QLineEdit>(ui, "path");
    widgets.selectFileBtn = required<QAbstractButton>(ui, "selectFileBtn");
    widgets.code = required<QPlainTextEdit>(ui, "code");
    widgets.okBtn = required<QAbstractButton>(ui, "okBtn");
    widgets.cancelBtn = required<QAbstractButton>(ui, "cancelBtn");
    return widgets;
}

} // namespace tvk
