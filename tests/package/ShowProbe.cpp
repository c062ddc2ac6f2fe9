/*
 * Waits for the first paint of a top-level window that has a "presets" combo box, prints what that
 * window shows to standard output, and ends the application. The event filter covers the whole
 * application and remembers the window it finds. The report then runs from the event loop and
 * writes one tab-separated line each for the title, the preset and the items.
 */
#include "ShowProbe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

ShowProbe::ShowProbe()
{
    // The application object must exist before the probe is created.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ShowProbe::eventFilter(QObject* watched, QEvent* event)
{
    // Once m_window is set, later paints are ignored, so the report is queued only once.
    if (!m_window && event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->findChild<QComboBox*>(QStringLiteral("presets"))) {
            m_window = widget;
            // Queued: runs once the whole window has painted.
            QMetaObject::invokeMethod(this, &ShowProbe::report, Qt::QueuedConnection);
        }
    }
    // The probe only watches: false lets the event go on to its receiver.
    return false;
}

void ShowProbe::report()
{
    QTextStream out(stdout);
    out << "title\t" << m_window->windowTitle() << '\n';
    out << "preset\t" << m_window->findChild<QComboBox*>(QStringLiteral("presets"))->currentText() << '\n';
    if (auto* list = m_window->findChild<QAbstractItemView*>(QStringLiteral("itemList"))) {
        const QAbstractItemModel* model = list->model();
        // An item's name is its tooltip.
        for (int row = 0; model && row < model->rowCount(); ++row)
            out << "item\t" << model->index(row, 0).data(Qt::ToolTipRole).toString() << '\n';
    }
    out.flush();
    const QString grab = qEnvironmentVariable("TVK_SHOWPROBE_GRAB");
    // The picture is optional, and failing to save it gives only a message: the exit code is still
    // 0.
    if (!grab.isEmpty() && !m_window->grab().save(grab, "PNG"))
        QTextStream(stderr) << "tvkshowprobe: cannot save " << grab << '\n';
    QCoreApplication::exit(0);
}
