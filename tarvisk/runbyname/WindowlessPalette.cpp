/*
 * Gives code that expects a palette something to work with when no window exists. It owns empty
 * models and a notice board, and answers folder questions from one settable path. The filter model
 * reads the item model, while the picture service calls back into this object for its folders.
 */
#include "runbyname/WindowlessPalette.h"

#include "Paths.h"
#include "common/PackageFolder.h"
#include "items/ItemFactory.h"
#include "items/ItemFilterProxy.h"
#include "items/PictureService.h"
#include "notices/NoticeBoard.h"

#include <QFileInfo>
#include <QStandardItemModel>

namespace tvk {

WindowlessPalette::WindowlessPalette(std::function<QWidget*()> dialogParent)
    : m_dialogParent(std::move(dialogParent))
    , m_items(std::make_unique<QStandardItemModel>())
    , m_shown(std::make_unique<ItemFilterProxy>())
    , m_notices(std::make_unique<NoticeBoard>())
{
    m_shown->setSourceModel(m_items.get());
    // The folder is read when the callback runs, so a later setPresetFolder still takes effect.
    m_pictures = std::make_shared<PictureService>(PictureService::Sources{
        [this] { return m_presetFolder; },
        [this] { return paths::join(resourceFolder(), QStringLiteral("unknown-document.png")); }});
}

WindowlessPalette::~WindowlessPalette()
{
    // Items may outlive the context; their pictures cannot.
    m_pictures->detach();
}

QString WindowlessPalette::resourceFolder() const
{
    return paths::join(tarvisk_path(), QStringLiteral("resource"));
}

QString WindowlessPalette::getImgPath(const QString& name) const
{
    // An empty result means no such picture exists.
    const QString path = paths::join(resourceFolder(), name + QStringLiteral(".png"));
    return QFileInfo::exists(path) ? path : QString();
}

QPixmap WindowlessPalette::programIcon(const QString& path) const
{
    return itemfactory::platformProgramIcon(path, getImgPath(QStringLiteral("unknown-document")));
}

QWidget* WindowlessPalette::dialogParent() const
{
    // Calling an empty std::function throws, hence the test.
    return m_dialogParent ? m_dialogParent() : nullptr;
}

} // namespace tvk
