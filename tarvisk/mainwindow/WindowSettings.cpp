#include "mainwindow/WindowSettings.h"

#include "Paths.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSettings>

namespace tvk {

namespace {

const QString group = QStringLiteral("MainWindow");
// A docked palette's layout is kept apart from the window's: the host places
// and sizes the dock, and the floating window keeps its own place.
const QString dockedGroup = QStringLiteral("DockedWindow");

} // namespace

QString WindowSettings::filePath(const tarvisk& window)
{
    return paths::join(window.getPresetPath(), QStringLiteral("tarvisk.ini"));
}

void WindowSettings::restore(tarvisk& window)
{
    QSettings settings(filePath(window), QSettings::IniFormat);
    if (PaletteDock::isDocked(*window.ui)) {
        window.ui->restoreState(settings.value(dockedGroup + QStringLiteral("/state")).toByteArray());
        settings.beginGroup(group);
    } else {
        settings.beginGroup(group);
        window.ui->restoreState(settings.value(QStringLiteral("state")).toByteArray());
        window.ui->restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    }

    QString preset = settings.value(QStringLiteral("preset")).toString();
    if (preset.isEmpty())
        preset = QStringLiteral("sample");
    QComboBox* selector = window.widgets().presets;
    selector->setCurrentIndex(selector->findText(preset, Qt::MatchExactly | Qt::MatchCaseSensitive));

    if (settings.value(QStringLiteral("display_mode")).toString() == QLatin1String("Icon"))
        window.widgets().displayIconBtn->setChecked(true);
    else
        window.widgets().displayListBtn->setChecked(true);
}

void WindowSettings::save(const tarvisk& window)
{
    const QString displayMode =
        window.widgets().displayListBtn->isChecked() ? QStringLiteral("List") : QStringLiteral("Icon");
    QSettings settings(filePath(window), QSettings::IniFormat);
    if (PaletteDock::isDocked(*window.ui)) {
        settings.setValue(dockedGroup + QStringLiteral("/state"), window.ui->saveState());
        settings.beginGroup(group);
    } else {
        settings.beginGroup(group);
        settings.setValue(QStringLiteral("state"), window.ui->saveState());
        settings.setValue(QStringLiteral("geometry"), window.ui->saveGeometry());
    }
    settings.setValue(QStringLiteral("preset"), window.widgets().presets->currentText());
    settings.setValue(QStringLiteral("display_mode"), displayMode);
    settings.endGroup();
}

} // namespace tvk
