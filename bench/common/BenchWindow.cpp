#include "BenchWindow.h"

#include "DroppableListView.h"
#include "PresetGenerator.h"
#include "tarvisk.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>

#include <stdexcept>

BenchWindow::BenchWindow(const QString& root)
{
    if (root.isEmpty() && !m_ownRoot.isValid())
        throw std::runtime_error("cannot make a temporary preset root");
    m_window = std::make_unique<tvk::tarvisk>(root.isEmpty() ? m_ownRoot.path() : root);
    m_window->show();
    if (!QFileInfo::exists(presetgen::iconFolder(presetFolder())))
        presetgen::writeIcons(presetFolder());
    settle();
}

BenchWindow::~BenchWindow() = default;

QListView& BenchWindow::list()
{
    return *m_window->widgets().itemList;
}

QString BenchWindow::presetFolder() const
{
    return m_window->getPresetPath();
}

QString BenchWindow::presetPath(int count)
{
    auto found = m_presets.constFind(count);
    if (found != m_presets.constEnd())
        return *found;
    QString path = presetgen::presetPath(presetFolder(), count);
    if (!QFileInfo::exists(path))
        path = presetgen::writePreset(presetFolder(), count);
    m_presets.insert(count, path);
    return path;
}

void BenchWindow::ensureOpen(int count)
{
    const QString path = presetPath(count);
    m_window->widgets().filter->clear();
    if (m_window->preset != path)
        m_window->openPreset(path);
    settle();
}

void BenchWindow::settle()
{
    // Three passes: the layout's timer, then the update request it posts,
    // then anything that painting queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
