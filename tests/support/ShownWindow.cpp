// The parts of the test environment that need the window: kept apart so that
// tests of the pieces below it build where the window cannot (Windows without
// QtUiTools).
#include "TestEnvironment.h"

#include "mainwindow/tarvisk.h"
#include "roles.h"

#include <QStandardItemModel>

namespace testenv {

QString ShownWindow::presetFolder() const
{
    return window->getPresetPath();
}

std::unique_ptr<ShownWindow> showWindow()
{
    auto shown = std::make_unique<ShownWindow>();
    shown->window = std::make_unique<tvk::tarvisk>(shown->root.path());
    shown->window->show();
    return shown;
}

QStringList itemNames(const tvk::tarvisk& window)
{
    QStringList names;
    for (int row = 0; row < window.itemsModel->rowCount(); ++row)
        names.append(window.itemsModel->item(row)->data(tvk::roles::name_role).toString());
    return names;
}

} // namespace testenv
