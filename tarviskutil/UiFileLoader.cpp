/*
 * Builds widgets from a Designer form, with the library paths emptied while the base loader is
 * constructed. loadFile hands the form to QUiLoader::load, which calls createWidget back for the
 * widgets it needs; a registered factory goes first there, and Qt's own creation is the fallback.
 * Custom classes must therefore be registered before loadFile runs.
 */
#include "UiFileLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

namespace tvk {

namespace {

// QUiLoader's constructor scans the library paths for Designer plugins.
struct EmptyLibraryPaths {
    // Member initialisers run before the constructor body, so the old paths are saved before they
    // are cleared.
    QStringList saved = QCoreApplication::libraryPaths();
    EmptyLibraryPaths() { QCoreApplication::setLibraryPaths({}); }
    ~EmptyLibraryPaths() { QCoreApplication::setLibraryPaths(saved); }
};

} // namespace

// The temporary lives until the base constructor has returned.
UiFileLoader::UiFileLoader()
    : QUiLoader((EmptyLibraryPaths(), nullptr))
{
}

void UiFileLoader::registerClass(const QString& className, Factory factory)
{
    // A second factory for the same class name replaces the first.
    m_factories.insert(className, std::move(factory));
}

QWidget* UiFileLoader::loadFile(const QString& path, QWidget* parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read UI file %1: %2").arg(path, file.errorString()).toStdString());
    QWidget* widget = load(&file, parent);
    if (!widget)
        throw std::runtime_error(QStringLiteral("cannot load UI file %1: %2").arg(path, errorString()).toStdString());
    return widget;
}

QWidget* UiFileLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto factory = m_factories.constFind(className);
    if (factory == m_factories.constEnd())
        return QUiLoader::createWidget(className, parent, name);
    QWidget* widget = (*factory)(parent);
    // The factory receives only the parent, so the form's object name is set here.
    widget->setObjectName(name);
    return widget;
}

} // namespace tvk
