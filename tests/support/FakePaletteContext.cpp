/*
 * Builds the shared palette state that tests hand to the pieces under test: an item model, a
 * filtered view over it, and a preset folder in a temporary root. Items enter through append(),
 * which fills the model but answers in terms of the view.
 */
#include "FakePaletteContext.h"

#include "items/ItemFactory.h"
#include "items/ItemFilterProxy.h"
#include "items/PictureService.h"
#include "notices/NoticeBoard.h"
#include "roles.h"

#include <QDir>
#include <QFileInfo>

FakePaletteContext::FakePaletteContext()
    : m_presetFolder(QDir::toNativeSeparators(m_root.filePath(QStringLiteral("tarvisk/Standalone"))))
    , m_items(std::make_unique<QStandardItemModel>())
    , m_shown(std::make_unique<tvk::ItemFilterProxy>())
    , m_parent(std::make_unique<QWidget>())
    , m_notices(std::make_unique<tvk::NoticeBoard>())
{
    QDir().mkpath(m_presetFolder);
    m_shown->setDynamicSortFilter(true);
    m_shown->setFilterRole(tvk::roles::name_role);
    m_shown->setSourceModel(m_items.get());
    // Both lambdas hold this, and pictureService() shares ownership, so the service may outlive
    // the context; the destructor detaches it for that reason.
    m_pictures = std::make_shared<tvk::PictureService>(tvk::PictureService::Sources{
        [this] { return getPresetPath(); },
        [this] { return QDir(resourceFolder()).filePath(QStringLiteral("unknown-document.png")); }});
}

FakePaletteContext::~FakePaletteContext()
{
    m_pictures->detach();
}

QString FakePaletteContext::resourceFolder() const
{
    return QDir::toNativeSeparators(QStringLiteral(TARVISK_PACKAGE_DIR "/resource"));
}

QString FakePaletteContext::getImgPath(const QString& name) const
{
    const QString path = QDir(resourceFolder()).filePath(name + QStringLiteral(".png"));
    return QFileInfo::exists(path) ? QDir::toNativeSeparators(path) : QString();
}

QModelIndex FakePaletteContext::append(const tvk::ItemRecord& record)
{
    m_items->appendRow(tvk::itemfactory::create(record, m_pictures));
    // The index is invalid if the filter in force hides the new item.
    return m_shown->mapFromSource(m_items->index(m_items->rowCount() - 1, 0));
}
