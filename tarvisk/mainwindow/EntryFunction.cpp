/*
 * Builds and shows the window, then either runs an event loop of its own or returns at once to the
 * host.
 */
#include "EntryFunction.h"

#include "tarvisk.h"

#include <QApplication>

#include <memory>

namespace tvk {

QString _mode = QStringLiteral("Standalone");
tarvisk* _tarviskWndInst = nullptr;

int main(const std::optional<QString>& tarvisk_preset, int& argc, char** argv)
{
    // Declared before the window, so that it is destroyed after it if building the window throws.
    std::unique_ptr<QApplication> ownApplication;
    if (!QApplication::instance())
        ownApplication = std::make_unique<QApplication>(argc, argv);
    QWidget* parent = nullptr;

    auto window = std::make_unique<tarvisk>(tarvisk_preset);
    _tarviskWndInst = window.get();
    window->show(parent);

    if (_mode == QLatin1String("Standalone") && ownApplication) {
        const int exitCode = QApplication::exec();
        _tarviskWndInst = nullptr;
        window.reset();
        return exitCode;
    }
    // The window lives on after the return, reachable through _tarviskWndInst.
    window.release();
    return 1;
}

} // namespace tvk
