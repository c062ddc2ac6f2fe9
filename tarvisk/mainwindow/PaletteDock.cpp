/*
 * Puts a palette main window into a container widget, finds it there again and closes it along
 * with the container. A dynamic property on the palette marks it as docked: embed sets it, and
 * paletteIn reads it through isDocked. A palette that refuses to close either stops its container
 * from closing, through the guard, or is moved out by closeIn into a window of its own.
 */
#include "mainwindow/PaletteDock.h"

#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QVBoxLayout>

namespace tvk {

namespace {

const char* const dockedProperty = "tarviskDocked";
const char* const guardName = "tarviskDockCloseGuard";

// Watches a container's close requests for the palette inside it.
class ContainerCloseGuard : public QObject {
public:
    // Owned by the container, so it goes away with it.
    explicit ContainerCloseGuard(QWidget& container)
        : QObject(&container)
    {
        setObjectName(QLatin1String(guardName));
        container.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || watched != parent())
            return false;
        QMainWindow* palette = PaletteDock::paletteIn(static_cast<QWidget*>(watched));
        // close() returns false when the palette ignores its close event; the container's event is
        // then ignored and goes no further.
        if (palette && !palette->close()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void PaletteDock::embed(QMainWindow& ui, QWidget& container)
{
    ui.setProperty(dockedProperty, true);
    // Loaded with a parent, a main window is still a window of its own.
    ui.setWindowFlags(Qt::Widget);
    if (auto* dock = qobject_cast<QDockWidget*>(&container)) {
        dock->setWidget(&ui);
        dock->setWindowTitle(ui.windowTitle());
        QObject::connect(&ui, &QWidget::windowTitleChanged, dock, &QWidget::setWindowTitle);
        return;
    }
    QLayout* layout = container.layout();
    if (!layout) {
        layout = new QVBoxLayout(&container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(&ui);
}

bool PaletteDock::isDocked(const QWidget& ui)
{
    // The property alone is not enough: a palette that has become a window again no longer counts.
    return ui.property(dockedProperty).toBool() && !ui.isWindow();
}

QMainWindow* PaletteDock::paletteIn(const QWidget* container)
{
    if (!container)
        return nullptr;
    const QList<QMainWindow*> palettes = container->findChildren<QMainWindow*>();
    for (QMainWindow* palette : palettes) {
        // isHidden, not isVisible: a palette in a hidden container is still found, while a closed
        // one is skipped.
        if (isDocked(*palette) && !palette->isHidden())
            return palette;
    }
    return nullptr;
}

bool PaletteDock::closeIn(QWidget* container, QWidget* floatingParent)
{
    QMainWindow* palette = paletteIn(container);
    if (!palette || palette->close())
        return true;
    // Out of the container before the host deletes it, with the unsaved
    // preset still open.
    palette->setProperty(dockedProperty, false);
    // setParent hides the widget, hence the show() after it.
    palette->setParent(floatingParent, Qt::Window);
    palette->show();
    return false;
}

void PaletteDock::closeWithContainer(QWidget& container)
{
    // A repeated call finds the existing guard by name; only direct children count, as a nested
    // container may have its own.
    if (!container.findChild<QObject*>(QLatin1String(guardName), Qt::FindDirectChildrenOnly))
        new ContainerCloseGuard(container);
}

} // namespace tvk
