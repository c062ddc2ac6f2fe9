// A test-only Python module that gives the host tests what a host's Qt would:
// an application object, a main window to hand over as the host's, and a look
// at the widgets that the product made. Not part of the product.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "ModalDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QMainWindow>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <deque>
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

QComboBox* presetSelector(std::uintptr_t window)
{
    auto* selector = widgetAt(window)->findChild<QComboBox*>(QStringLiteral("presets"));
    if (!selector)
        throw std::runtime_error("the window has no presets selector");
    return selector;
}

// The preset selector's entries: text, whether it can be chosen, tooltip.
py::list selectorEntries(std::uintptr_t window)
{
    QComboBox* selector = presetSelector(window);
    const QAbstractItemModel* model = selector->model();
    py::list entries;
    for (int row = 0; row < selector->count(); ++row) {
        const QModelIndex index = model->index(row, 0);
        py::dict entry;
        entry["text"] = selector->itemText(row).toStdString();
        entry["enabled"] = bool(model->flags(index) & Qt::ItemIsEnabled);
        entry["tooltip"] = index.data(Qt::ToolTipRole).toString().toStdString();
        entries.append(entry);
    }
    return entries;
}

int currentPreset(std::uintptr_t window)
{
    return presetSelector(window)->currentIndex();
}

// As the user picks an entry of the selector.
void choosePreset(std::uintptr_t window, int index)
{
    presetSelector(window)->setCurrentIndex(index);
}

// Runs the window's shortcut of a key sequence ("Ctrl+S") as the key would.
void triggerShortcut(std::uintptr_t window, const std::string& keys)
{
    const QKeySequence sequence(QString::fromStdString(keys));
    for (QShortcut* shortcut : widgetAt(window)->findChildren<QShortcut*>()) {
        if (shortcut->key() == sequence && shortcut->isEnabled()) {
            Q_EMIT shortcut->activated();
            return;
        }
    }
    throw std::runtime_error("the window has no shortcut " + keys);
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

// The host's event loop for a while, between its scripts (without the
// interpreter lock): timers fire, file change notices arrive.
void processEvents(int milliseconds)
{
    py::gil_scoped_release released;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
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

// What a host's docking container looks like from Qt: a dock panel of the
// host main window holding a plain widget with a layout (Maya's workspace
// control, found by its name).
py::tuple makeWorkspaceControl(std::uintptr_t host, const std::string& name)
{
    auto* window = qobject_cast<QMainWindow*>(widgetAt(host));
    if (!window)
        throw std::runtime_error("the host window is no main window");
    auto* panel = new QDockWidget(window);
    panel->setObjectName(QString::fromStdString(name) + QStringLiteral("Panel"));
    auto* control = new QWidget;
    control->setObjectName(QString::fromStdString(name));
    new QVBoxLayout(control);
    panel->setWidget(control);
    window->addDockWidget(Qt::LeftDockWidgetArea, panel);
    panel->show();
    return py::make_tuple(addressOf(panel), addressOf(control));
}

void deleteWidget(std::uintptr_t address)
{
    delete widgetAt(address);
}

// Whether `child` is `ancestor` or lies inside it, windows included.
bool isInside(std::uintptr_t child, std::uintptr_t ancestor)
{
    for (QObject* object = widgetAt(child); object; object = object->parent())
        if (addressOf(object) == ancestor)
            return true;
    return false;
}

py::dict describe(std::uintptr_t address)
{
    QWidget* widget = widgetAt(address);
    py::dict entry;
    entry["window"] = widget->isWindow();
    entry["hidden"] = widget->isHidden();
    entry["visible"] = widget->isVisible();
    entry["title"] = widget->windowTitle().toStdString();
    entry["parent"] = addressOf(widget->parentWidget());
    return entry;
}

// The host main window's dock widgets with the object name.
std::vector<std::uintptr_t> dockWidgets(std::uintptr_t host, const std::string& objectName)
{
    std::vector<std::uintptr_t> found;
    for (QDockWidget* dock : widgetAt(host)->findChildren<QDockWidget*>(QString::fromStdString(objectName)))
        found.push_back(addressOf(dock));
    return found;
}

QMainWindow* mainWindowAt(std::uintptr_t address)
{
    auto* window = qobject_cast<QMainWindow*>(widgetAt(address));
    if (!window)
        throw std::runtime_error("no main window at that address");
    return window;
}

QDockWidget* dockAt(std::uintptr_t address)
{
    auto* dock = qobject_cast<QDockWidget*>(widgetAt(address));
    if (!dock)
        throw std::runtime_error("no dock widget at that address");
    return dock;
}

int dockArea(std::uintptr_t host, std::uintptr_t dock)
{
    return int(mainWindowAt(host)->dockWidgetArea(dockAt(dock)));
}

void moveDock(std::uintptr_t host, std::uintptr_t dock, int area)
{
    mainWindowAt(host)->addDockWidget(Qt::DockWidgetArea(area), dockAt(dock));
}

py::bytes saveState(std::uintptr_t host)
{
    const QByteArray state = mainWindowAt(host)->saveState();
    return py::bytes(state.constData(), size_t(state.size()));
}

bool restoreState(std::uintptr_t host, const py::bytes& state)
{
    const std::string bytes = state;
    return mainWindowAt(host)->restoreState(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// INI settings as texts (byte arrays in hexadecimal).
py::dict readSettings(const std::string& path)
{
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    py::dict values;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        if (value.typeId() == QMetaType::QByteArray)
            values[py::str(key.toStdString())] = value.toByteArray().toHex().toStdString();
        else
            values[py::str(key.toStdString())] = value.toString().toStdString();
    }
    return values;
}

// Answers the product's modal questions (No, unless a Yes is queued) and
// records them, so that a scenario never waits for a click.
class AnsweringDialogs : public tvk::ModalDialogs {
public:
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        shown.push_back({"question", title.toStdString(), text.toStdString()});
        if (yesQueued > 0) {
            --yesQueued;
            return QMessageBox::Yes;
        }
        return QMessageBox::No;
    }
    void critical(QWidget* parent, const QString& title, const QString& text, const QString& = QString()) override
    {
        shown.push_back({"critical", title.toStdString(), text.toStdString()});
        criticalParents.push_back(addressOf(parent));
    }
    std::vector<std::vector<std::string>> shown;
    int yesQueued = 0;
    // The window each critical box was shown over (0: none), in order.
    std::vector<std::uintptr_t> criticalParents;
};

AnsweringDialogs& answeringDialogs()
{
    static auto* dialogs = new AnsweringDialogs;
    tvk::ModalDialogs::install(dialogs);
    return *dialogs;
}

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
    module.def("make_workspace_control", &makeWorkspaceControl);
    module.def("delete_widget", &deleteWidget);
    module.def("is_inside", &isInside);
    module.def("describe", &describe);
    module.def("dock_widgets", &dockWidgets);
    module.def("dock_area", &dockArea);
    module.def("move_dock", &moveDock);
    module.def("save_state", &saveState);
    module.def("restore_state", &restoreState);
    module.def("read_settings", &readSettings);
    module.def("answer_dialogs", [] { answeringDialogs(); });
    module.def("dialogs_shown", [] { return answeringDialogs().shown; });
    module.def("answer_yes", [](int times) { answeringDialogs().yesQueued += times; }, py::arg("times") = 1);
    module.def("selector_entries", &selectorEntries);
    module.def("current_preset", &currentPreset);
    module.def("choose_preset", &choosePreset);
    module.def("trigger_shortcut", &triggerShortcut);
    module.def("critical_parents", [] { return answeringDialogs().criticalParents; });
    module.def("process_events", &processEvents, py::arg("milliseconds"));
}
