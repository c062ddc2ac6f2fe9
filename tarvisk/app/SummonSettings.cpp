/*
 * Loads the summon settings from one INI group and records there that the tray notice was shown.
 */
#include "app/SummonSettings.h"

#include <QSettings>

namespace tvk {

namespace {

const QString group = QStringLiteral("Summon");

} // namespace

SummonSettings SummonSettings::read(const QString& path)
{
    // A fresh object supplies the defaults. An absent summonKey gives the default key, while one
    // present but empty stays empty.
    SummonSettings read;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    read.summonKey = settings.value(QStringLiteral("summonKey"), read.summonKey).toString().trimmed();
    read.hideAfterRun = settings.value(QStringLiteral("hideAfterRun"), read.hideAfterRun).toBool();
    read.closeToTray = settings.value(QStringLiteral("closeToTray"), read.closeToTray).toBool();
    read.trayNoticeShown = settings.value(QStringLiteral("trayNoticeShown"), read.trayNoticeShown).toBool();
    return read;
}

void SummonSettings::noteTrayNoticeShown(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    // Sets this one key and leaves the group's others alone.
    settings.setValue(group + QStringLiteral("/trayNoticeShown"), true);
}

} // namespace tvk
