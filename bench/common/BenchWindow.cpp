#include "BenchWindow.h"

#include "DroppableListView.h"
#include "items/PictureService.h"
#include "mainwindow/tarvisk.h"
#include "roles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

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

QString BenchWindow::presetPath(int count, presetgen::Icons icons)
{
    const QString name = presetgen::presetPath(QString(), count, icons);
    auto found = m_presets.constFind(name);
    if (found != m_presets.constEnd())
        return *found;
    QString path = presetgen::presetPath(presetFolder(), count, icons);
    if (!QFileInfo::exists(path))
        path = presetgen::writePreset(presetFolder(), count, icons);
    m_presets.insert(name, path);
    return path;
}

void BenchWindow::ensureOpen(int count, presetgen::Icons icons)
{
    const QString path = presetPath(count, icons);
    m_window->widgets().filter->clear();
    if (m_window->preset != path)
        m_window->openPreset(path);
    settle();
    if (!waitForShownPictures())
        throw std::runtime_error("the shown pictures did not come in");
}

void BenchWindow::settle()
{
    // Three passes: the layout's timer, then the update request it posts,
    // then anything that painting queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QModelIndexList BenchWindow::shownRows()
{
    // Rows are laid out in their order, so the shown ones are one run: the
    // first whose rectangle reaches into the viewport, and those after it
    // until one starts below it.
    QListView& view = list();
    const QAbstractItemModel* model = view.model();
    const int height = view.viewport()->height();
    int low = 0;
    int high = model->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (view.visualRect(model->index(middle, 0)).bottom() >= 0)
            high = middle;
        else
            low = middle + 1;
    }
    QModelIndexList shown;
    for (int row = low; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (view.visualRect(index).top() >= height)
            break;
        shown.append(index);
    }
    return shown;
}

bool BenchWindow::shownPicturesIn()
{
    tvk::PictureService& pictures = m_window->pictures();
    for (const QModelIndex& index : shownRows()) {
        if (!pictures.atHand(index.data(tvk::roles::icon_path_role).toString()))
            return false;
    }
    return true;
}

bool BenchWindow::waitForShownPictures(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the waiting event loop now and then, should no picture arrive.
    QTimer wake;
    wake.start(10);
    settle();
    while (!shownPicturesIn()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The repaint that the arrived pictures asked for.
    settle();
    return true;
}
