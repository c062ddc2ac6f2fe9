/*
 * Builds a submenu from the newest run records at the moment addTo is called, so later runs do not
 * show up in it. Each entry gets its text from entryText, and clicking it passes the run's log
 * path to open, which leaves the viewing to the desktop. The click handlers hold copies of the
 * paths and do not use the run log again.
 */
#include "execution/RecentRunsMenu.h"

#include "common/FailureReport.h"
#include "execution/RunLog.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>


namespace tvk::recentruns {

QString entryText(const RunRecord& run, const QDate& today)
{
    // Compared in local time, as addTo's `today` is: a run from 23:59 shows its date once midnight
    // has passed.
    const QDateTime started = run.started.toLocalTime();
    const QString when = started.date() == today ? started.toString(QStringLiteral("HH:mm:ss"))
                                                 : started.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // "&" would mark a mnemonic in a menu entry.
    QString item = run.item;
    item.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString text = when + QStringLiteral("  ") + item + QStringLiteral(" \u2014 ") + run.result();
    // One line: a record's item or reason may hold line breaks, and a tab
    // would start the entry's shortcut column.
    for (QChar& c : text) {
        // U+2028 and U+2029 are not control characters, so their categories are tested separately.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return text;
}

bool open(const QString& path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    writeErrorOutput(QStringLiteral("tarvisk: cannot open \"%1\"\n").arg(QDir::toNativeSeparators(path)));
    return false;
}

QAction* addTo(QMenu& menu, const RunLog& runs, QObject* owner)
{
    auto* submenu = new QMenu(QStringLiteral("Recent runs"), &menu);
    const QList<RunRecord> recent = runs.recent(menuSize);
    const QDate today = QDate::currentDate();
    for (const RunRecord& run : recent) {
        QAction* entry = submenu->addAction(entryText(run, today));
        entry->setToolTip(run.command);
        const QString log = run.logPath;
        QObject::connect(entry, &QAction::triggered, entry, [log] { open(log); });
    }
    if (recent.isEmpty())
        submenu->addAction(QStringLiteral("No runs yet"))->setEnabled(false);
    // Qt menus do not show the tooltips of their actions by default, and the command is in one.
    submenu->setToolTipsVisible(true);
    const QString folder = runs.folder();
    // The folder is made when a run is first recorded; before that there is nothing to open.
    if (QFileInfo(folder).isDir()) {
        submenu->addSeparator();
        QObject::connect(submenu->addAction(QStringLiteral("Open Log Folder")), &QAction::triggered, submenu,
                         [folder] { open(folder); });
    }

    auto* entry = new QAction(QStringLiteral("Recent runs"), owner);
    entry->setMenu(submenu);
    menu.addAction(entry);
    return entry;
}

} // namespace tvk::recentruns
