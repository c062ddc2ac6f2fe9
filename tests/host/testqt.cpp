// A test-only Python module that gives the host tests what a host's Qt would:
// an application object, a main window to hand over as the host's, and a look
// at the widgets that the product made. Not part of the product.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

std::uintptr_t addressOf(const QObject* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
}

// Only addresses of live widgets are followed.
QWidget* widgetAt(std::uintptr_t address)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (addressOf(widget) == address)
            return widget;
    throw std::runtime_error("no live widget at that address");
}

bool makeApplication()
{
    if (QApplication::instance())
        return false;
    static int argc = 1;
    static char name[] = "host";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return true;
}

// A host without its user interface may run a core application object only.
bool makeCoreApplication()
{
    if (QCoreApplication::instance())
        return false;
    static int argc = 1;
    static char name[] = "batch host";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    return true;
}

std::uintptr_t makeMainWindow(const std::string& title)
{
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("hostMainWindow"));
    window->setWindowTitle(QString::fromStdString(title));
    window->show();
    return addressOf(window);
}

// Every widget with the object name, as dicts of what the tests look at.
py::list widgetsNamed(const std::string& objectName)
{
    py::list found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName().toStdString() != objectName)
            continue;
        py::dict entry;
        entry["address"] = addressOf(widget);
        entry["parent"] = addressOf(widget->parentWidget());
        entry["visible"] = widget->isVisible();
        entry["hidden"] = widget->isHidden();
        entry["title"] = widget->windowTitle().toStdString();
        found.append(entry);
    }
    return found;
}

QAbstractItemView* itemList(std::uintptr_t window)
{
    auto* list = widgetAt(window)->findChild<QAbstractItemView*>(QStringLiteral("itemList"));
    if (!list)
        throw std::runtime_error("the window has no itemList");
    return list;
}

std::vector<std::string> itemNames(std::uintptr_t window)
{
    std::vector<std::string> names;
    QAbstractItemModel* model = itemList(window)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.push_back(model->index(row, 0).data(Qt::ToolTipRole).toString().toStdString());
    return names;
}

// What the list view reports for a click on a row. A click from the host's
// event loop comes without the interpreter lock: with `unlocked` the lock is
// let go for the click, as it is between the host's scripts.
void clickItem(std::uintptr_t window, int row, bool unlocked)
{
    QAbstractItemView* list = itemList(window);
    const QModelIndex index = list->model()->index(row, 0);
    if (!index.isValid())
        throw std::runtime_error("no such row");
    if (!unlocked) {
        Q_EMIT list->clicked(index);
        return;
    }
    py::gil_scoped_release released;
    Q_EMIT list->clicked(index);
}

bool closeWidget(std::uintptr_t address)
{
    return widgetAt(address)->close();
}

bool widgetExists(std::uintptr_t address)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (addressOf(widget) == address)
            return true;
    return false;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// For a main() that will create the application object and run its loop:
// once the loop runs, close every window so that it ends.
void closeWindowsOnceLoopRuns()
{
    qAddPreRoutine([] {
        QTimer::singleShot(0, [] { QApplication::closeAllWindows(); });
    });
}

} // namespace

PYBIND11_MODULE(tarvisk_testqt, module)
{
    module.def("make_application", &makeApplication);
    module.def("make_core_application", &makeCoreApplication);
    module.def("has_application", [] { return QApplication::instance() != nullptr; });
    module.def("make_main_window", &makeMainWindow, py::arg("title") = "host");
    module.def("widgets_named", &widgetsNamed);
    module.def("item_names", &itemNames);
    module.def("click_item", &clickItem, py::arg("window"), py::arg("row"), py::arg("unlocked") = false);
    module.def("close_widget", &closeWidget);
    module.def("widget_exists", &widgetExists);
    module.def("flush_deletes", &flushDeletes);
    module.def("close_windows_once_loop_runs", &closeWindowsOnceLoopRuns);
}
